/*
 * Flies a pooled fireball in fixed steps until it reaches the player, sinks below the ground
 * height, is struck by an arrow or finds the boss defeated. Each of these endings goes through
 * Explode, which detaches the effects, hides the ball and schedules its return to the pool.
 * DelayedPool then gathers the effects and hands the ball back, and Restart readies it for another
 * flight. CreateFireballObject at the end builds the inactive object with its collider, drawing
 * and effects.
 */
#include "enemies/fireball.h"

#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void Fireball::Start() {
    Vector3 p = transform().position();
    pos = previousFbPos = {p.x, p.y};
}

// Undoes the detaching done in Explode: the effect becomes a child again and sits at the ball's
// centre. A null effect is skipped, so callers need not check.
void Fireball::Reattach(Component* effect) {
    if (!effect) return;
    effect->transform().SetParent(&transform());
    effect->transform().localPosition = {0, 0, 0};
}

// The flight starts from the transform's current position, so the ball must be placed before this
// is called.
void Fireball::Restart() {
    Vector3 p = transform().position();
    pos = previousFbPos = {p.x, p.y};
    isColliding = true;
    gameObject->SetActive(true);
    Reattach(hitExplosion);
    Reattach(destroyedExplosion);
    for (EffectBase* fx : pSystem) {
        if (!fx) continue;
        Reattach(fx);
        fx->gameObject->SetActive(true);
        if (auto* particles = dynamic_cast<ParticleEffect*>(fx)) {
            particles->system.Clear();
            particles->Play();
        } else if (auto* trail = dynamic_cast<TrailEffect*>(fx)) {
            // Cleared after the trail has moved back to the ball, so no points from the last
            // flight remain to be joined to the new start.
            trail->trail.Clear();
            trail->SetEmitting(true);
        }
    }
    // Drops a return still pending from the previous burst, which would otherwise pool the ball in
    // mid-flight. The name must match the one given to Invoke in Explode.
    CancelInvoke("DelayedPool");
}

void Fireball::FixedUpdate() {
    // The boss has fallen: a ball still in flight bursts harmlessly where it is.
    if (RunState::Current().isBossDefeated) {
        Explode(false);
        return;
    }
    previousFbPos = pos;
    pos += velocity * Time::FIXED_DELTA_TIME;
    transform().SetPosition({pos.x, pos.y, 0});
    // The player is hit by distance to its centre point, or to its own position if it has none,
    // not through the ball's collider.
    if (PlayerManager* player = PlayerManager::instance; player && isColliding) {
        Vector3 c = player->centerPoint ? player->centerPoint->position() : player->transform().position();
        if (Vector2::Distance(pos, {c.x, c.y}) < HIT_DISTANCE) {
            // The dodge is rolled once per flight: clearing isColliding skips this test in later
            // steps, where a ball still within HIT_DISTANCE would otherwise roll again. Restart
            // sets it back.
            if (player->RollDodgeChance()) {
                isColliding = false;  // flies on through the archer
            } else {
                player->BlameNextHit(EnemyType::WIZARD);  // only wizards throw fireballs
                player->GotHit(damage, DamageType::NORMAL, true, Color(0, 0, 0, 0));
                Explode(true);
                return;
            }
        }
    }
    // Landing shows the same burst as striking the player, but deals no damage here.
    if (pos.y < GROUND_HEIGHT) Explode(true);
}

// `isHit` only picks the burst: true for the player or the ground, false for an arrow or the
// boss's defeat. Damage is dealt by the caller beforehand.
void Fireball::Explode(bool isHit) {
    if (!gameObject->activeSelf()) return;  // already burst (a shot and a hit in one step)
    // The bursts and the trail's remains play out where they are while the ball itself is gone.
    if (ParticleEffect* burst = isHit ? hitExplosion : destroyedExplosion) {
        burst->transform().SetParent(nullptr, true);
        burst->gameObject->SetActive(true);
        burst->system.Clear();
        burst->Play();
    }
    for (EffectBase* fx : pSystem) {
        if (!fx) continue;
        fx->transform().SetParent(nullptr, true);
        if (auto* particles = dynamic_cast<ParticleEffect*>(fx)) particles->Stop();
        if (auto* trail = dynamic_cast<TrailEffect*>(fx)) trail->SetEmitting(false);
    }
    // Comes after the detaching, since children would vanish along with their inactive parent.
    gameObject->SetActive(false);
    if (SoundManager::instance) SoundManager::instance->PlayFireballHit();
    // The pool keeps the call (this object is inactive; its own timed calls still run).
    Invoke("DelayedPool", POOL_DELAY, [this] { DelayedPool(); });
}

void Fireball::DelayedPool() {
    // The detached effects come home with the ball, so the pool's holder keeps everything it made.
    Reattach(hitExplosion);
    Reattach(destroyedExplosion);
    for (EffectBase* fx : pSystem) Reattach(fx);
    if (PoolManager::instance) PoolManager::instance->DestroyFireball(this);
}

void Fireball::OnStruckByArrow(Arrow&) {
    Explode(false);
}

namespace {
ParticleSettings Burst(const char* name, Color color, int count, float speed) {
    ParticleSettings s = particle_presets::Sparks(color);
    s.name = name;
    // Leaves eight particles of room beyond the burst: a count of 40 gives a capacity of 48.
    s.capacity = count + 8;
    s.burstCount = 1;
    s.bursts[0] = {0, count, speed};
    s.sizeMin = 0.07f;
    s.sizeMax = 0.16f;
    return s;
}

ParticleSettings Flames() {
    ParticleSettings s;
    s.name = "fireball";
    s.capacity = 40;
    s.loop = true;
    // At 60 particles a second living at most 0.35 s, about 21 are alive at once, well within the
    // capacity of 40.
    s.rate = 60;
    s.lifetimeMin = 0.2f;
    s.lifetimeMax = 0.35f;
    s.speedMin = 0.2f;
    s.speedMax = 0.6f;
    s.spawnRadius = 0.1f;
    s.sizeMin = 0.08f;
    s.sizeMax = 0.15f;
    s.sizeEnd = 0.3f;
    s.startColor = Color::Hex(0xFF9A2E);
    s.brightnessMin = 0.7f;
    s.shape = ParticleShape::Disc;
    return s;
}

template <typename T, typename... Args>
T* AddEffect(Transform* parent, const char* name, Args&&... args) {
    GameObject* obj = GameObject::Create(name, parent);
    auto* fx = obj->AddComponent<T>(std::forward<Args>(args)...);
    fx->renderer->SetSortingLayer("Effects");
    return fx;
}
}  // namespace

Fireball* CreateFireballObject(Vector3 position, float rotation) {
    GameObject* obj = GameObject::Create("Fireball");
    obj->SetActive(false);
    obj->tag = "Fireball";
    // A layer name that yields a negative index falls back to layer 0.
    obj->layer = std::max(0, Engine::Current().physics->Layers().NameToLayer("Fireball"));
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    int layer = obj->layer;
    obj->AddComponentWith<Collider2D>([&](Collider2D& c) {
        // Kinematic, because FixedUpdate sets the position itself and gravity must not pull on the
        // ball.
        c.bodyDef.type = BodyType::Kinematic;
        ShapeDef shape = ShapeDef::Circle(0.18f);
        shape.layer = layer;
        c.shapes = {shape};
    });
    auto* core = obj->AddComponent<ShapeRenderer>();
    shapes::Circle(core->mesh, {}, 0.2f, Color(1, 0.45f, 0.1f, 0.45f), 24);
    shapes::Circle(core->mesh, {}, 0.13f, Color::Hex(0xFF8A1E), 20);
    shapes::Circle(core->mesh, {0.02f, 0.02f}, 0.07f, Color::Hex(0xFFF2A0), 16);
    core->SetSortingLayer("Effects");
    core->sortingOrder = 2;
    Transform* t = &obj->transform;
    auto* trail = AddEffect<TrailEffect>(t, "Trail", trail_presets::Fire());
    auto* flames = AddEffect<ParticleEffect>(t, "Flames", Flames());
    auto* hit =
        AddEffect<ParticleEffect>(t, "HitExplosion", Burst("fireballHit", Color::Hex(0xFF8A1E), 40, 1.4f));
    auto* shot = AddEffect<ParticleEffect>(t, "DestroyedExplosion",
                                           Burst("fireballShot", Color::Hex(0xFFD56A), 24, 1.0f));
    hit->gameObject->SetActive(false);
    shot->gameObject->SetActive(false);
    return obj->AddComponentWith<Fireball>([&](Fireball& f) {
        f.hitExplosion = hit;
        f.destroyedExplosion = shot;
        // Only the effects that run throughout the flight belong here, as Restart plays everything
        // in this list. The two bursts stay out of it and wait, inactive, for Explode.
        f.pSystem = {trail, flames};
    });
}
