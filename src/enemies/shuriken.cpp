/*
 * Moves a thrown star and settles what it strikes. FixedUpdate advances pos and casts a ray over
 * the step just made, so a fast star cannot skip a thin target. A hit goes to StuckAndFade, whose
 * isHit flag stops flight and spin and lets LateUpdate carry the star along with what it struck.
 * The fade's completion returns it to the pool, and Restart must run before it flies again.
 */
#include "enemies/shuriken.h"

#include "combat/part.h"
#include "combat/player_manager.h"
#include "enemies/pool_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/shapes.h"
#include "platform/time.h"

using namespace platform;

void Shuriken::Restart() {
    // A fade still running would make the reused star transparent and send it back to the pool in
    // mid-flight.
    fadeTween.Kill();
    if (sr) sr->color = Color::White();
    isColliding = true;
    isHit = false;
    stuckIn = nullptr;
    // The flight starts from the transform, so the star must be placed before this call.
    Vector3 p = transform().position();
    pos = previousPos = {p.x, p.y};
}

void Shuriken::Update() {
    if (isHit) return;
    transform().SetRotation(transform().rotation() + rotateSpeed * Time::deltaTime);
}

void Shuriken::LateUpdate() {
    if (!isHit || !stuckIn) return;
    if (!stuckIn->gameObject()->activeInHierarchy()) {
        // Hidden with what it struck, as a child would be; the fade still sends it home.
        if (sr) sr->color.a = 0;
        return;
    }
    transform().SetPosition(stuckIn->TransformPoint(stuckLocalPoint));
    transform().SetRotation(stuckIn->rotation() + stuckLocalRotation);
}

void Shuriken::FixedUpdate() {
    if (isHit) return;
    previousPos = pos;
    pos += velocity * Time::FIXED_DELTA_TIME;
    transform().SetPosition({pos.x, pos.y, 0});
    PhysicsWorld* world = Engine::Current().physics.get();
    if (!world) return;
    const auto& layers = world->Layers();
    // After a dodge only obstacles count, so the same star cannot roll against the archer again on
    // its next step.
    uint32_t mask = isColliding ? layers.GetMask({"Player", "Obstacle"}) : layers.GetMask({"Obstacle"});
    Vector2 moved = pos - previousPos;
    float length = moved.Magnitude();
    RaycastHit hit;
    // The length test comes first, so a star that did not move never divides by zero.
    if (length <= 0 || !world->Raycast(previousPos, moved / length, length, mask, hit)) return;
    GameObject* obj = Collider2D::ObjectOf(hit);
    if (!obj) return;
    if (obj->tag == "Part") {
        PlayerManager* player = PlayerManager::instance;
        if (!player) return;
        if (player->RollDodgeChance()) {
            isColliding = false;
            return;
        }
        // A whole number of degrees in [120, 180], as the shield-bearers' strikes bleed.
        float angle = static_cast<float>(Random::Range(120, 181));
        // The blame applies to the next hit, so it has to precede GotHit.
        player->BlameNextHit(EnemyType::NINJA);  // only ninjas throw stars
        player->GotHit(damage, obj->transform.position(), angle, DamageType::NORMAL, true, Color(0, 0, 0, 0));
        StuckAndFade(hit.point, &obj->transform);
    } else if (obj->tag == "Obstacle") {
        StuckAndFade(hit.point, &obj->transform);
    }
}

void Shuriken::StuckAndFade(Vector2 point, Transform* hitTransform) {
    fadeTween.Kill();
    Renderer* picture = sr;
    fadeTween = TweenTo([picture] { return picture ? picture->color.a : 0.0f; },
                        [picture](float a) {
                            if (picture) picture->color.a = a;
                        },
                        0, FADE_SECONDS);
    // The star goes home 3 s after sticking: 2 s of delay, then 1 s of fade.
    fadeTween.SetDelay(STUCK_SECONDS).OnComplete([this] {
        if (PoolManager::instance) PoolManager::instance->DestroyShuriken(this);
    });
    transform().SetPosition({point.x, point.y, 0});
    isHit = true;
    stuckIn = hitTransform;
    if (stuckIn) {
        // Needs the star already placed at the hit point, as above.
        stuckLocalPoint = stuckIn->InverseTransformPoint(transform().position());
        // A star at 200° in a thing at 30° keeps 170°; when the thing turns to 50°, LateUpdate
        // sets the star to 220°.
        stuckLocalRotation = transform().rotation() - stuckIn->rotation();
    }
}

Shuriken* CreateShurikenObject(Vector3 position, float rotation) {
    GameObject* obj = GameObject::Create("Shuriken");
    // Stays inactive until TakeProjectile switches it on.
    obj->SetActive(false);
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    auto* picture = obj->AddComponent<ShapeRenderer>();
    shapes::Star(picture->mesh, {}, 0.17f, 0.06f, 4, Color::Hex(0x2B2F36));
    shapes::Star(picture->mesh, {}, 0.12f, 0.045f, 4, Color::Hex(0x8D96A3), 45);
    shapes::Circle(picture->mesh, {}, 0.03f, Color::Hex(0xD8DDE4), 10);
    picture->SetSortingLayer("Effects");
    return obj->AddComponentWith<Shuriken>([&](Shuriken& s) { s.sr = picture; });
}
