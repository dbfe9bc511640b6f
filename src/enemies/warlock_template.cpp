/*
 * Builds the boss's extra parts, its missile and the missile's burst from generated shapes and
 * particle settings. DressWarlock hangs the glows, effects, orbs and laser on the body's root or
 * on objects that follow its bones, and stores pointers to them in the Warlock's fields, through
 * which the boss reaches them afterwards. The helpers before it hold the shared recipes for a
 * shape, a spark setting and a target for arrows. The shield, the orb ring and the laser are left
 * inactive, so the action that uses one has to activate it first.
 */
#include "enemies/warlock_template.h"

#include "enemies/dark_orb.h"
#include "enemies/magic_missile.h"
#include "enemies/warlock.h"
#include "platform/bone_follower.h"
#include "platform/collider.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/shapes.h"

using namespace platform;

namespace {
const Color VIOLET = Color::Hex(0x9B5CFF);
const Color PALE_VIOLET = Color::Hex(0xE2CCFF);
const Color SHADOW_PURPLE = Color::Hex(0x2A1240);

ShapeRenderer* AddShape(GameObject* obj, const char* layer, int order = 0) {
    auto* r = obj->AddComponent<ShapeRenderer>();
    r->SetSortingLayer(layer);
    r->sortingOrder = order;
    return r;
}

// A soft glow: rings of falling opacity around a bright core.
void Glow(Mesh& mesh, float radius, Color c) {
    // All discs share one centre, so their opacities add up inwards: the full-radius disc gets 0.5
    // / 4 = 0.125, the next 0.17, then 0.25, and the quarter-radius one 0.5.
    for (int i = 4; i >= 1; --i)
        shapes::Circle(mesh, {}, radius * static_cast<float>(i) / 4, c.WithAlpha(0.5f / i), 28);
    shapes::Circle(mesh, {}, radius * 0.3f, Color::White().WithAlpha(0.9f), 20);
}

// Settings for a one-shot burst of `count` sparks or, with `loop`, a steady stream in which
// `count` becomes the rate. Lifetimes spread over 60–100% of `life` and speeds over 30–100% of
// `speed`: the orb's wisps (0.5, 0.7) live 0.42 to 0.7 and start at 0.15 to 0.5.
ParticleSettings Sparks(const char* name, Color c, int count, float speed, float life, bool loop = false) {
    ParticleSettings s;
    s.name = name;
    // 48 is a floor, not a limit: a burst larger than that raises the capacity to its own count,
    // so none of its sparks lack room.
    s.capacity = std::max(count, 48);
    s.loop = loop;
    s.duration = loop ? 1 : 0.05f;
    s.rate = loop ? static_cast<float>(count) : 0;
    if (!loop) {
        s.burstCount = 1;
        s.bursts[0] = {0, count, 1};
    }
    s.lifetimeMin = life * 0.6f;
    s.lifetimeMax = life;
    s.speedMin = speed * 0.3f;
    s.speedMax = speed;
    s.drag = 2;
    s.sizeMin = 0.06f;
    s.sizeMax = 0.14f;
    s.sizeEnd = 0.2f;
    s.startColor = c;
    s.brightnessMin = 0.7f;
    s.shape = ParticleShape::Disc;
    return s;
}

ParticleEffect* AddEffect(Transform* parent, const char* name, const ParticleSettings& s, Vector3 at = {}) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->transform.localPosition = at;
    auto* effect = obj->AddComponent<ParticleEffect>(s);
    effect->renderer->SetSortingLayer("Effects");
    return effect;
}

// A round target the player's arrows can strike (they hit the "Fireball" layer), tagged `tag`.
void MakeStrikeable(GameObject* obj, const char* tag, float radius) {
    obj->tag = tag;
    // A layer name that is not found can give a negative index; the clamp turns that into layer 0,
    // so the index stays valid.
    obj->layer = std::max(0, Engine::Current().physics->Layers().NameToLayer("Fireball"));
    int layer = obj->layer;
    obj->AddComponentWith<Collider2D>([&](Collider2D& c) {
        // Kinematic, so forces and gravity leave the body alone and its movement is up to code.
        c.bodyDef.type = BodyType::Kinematic;
        ShapeDef shape = ShapeDef::Circle(radius);
        shape.layer = layer;
        c.shapes = {shape};
    });
}

// Makes one orb as a child of the ring, so it moves and switches on or off with `container`. The
// orb keeps a plain pointer back to `w` and does not own it.
DarkOrb* BuildOrb(Warlock& w, Transform* container, int index, Vector3 at) {
    GameObject* obj = GameObject::Create("DarkOrb" + std::to_string(index), container);
    obj->transform.localPosition = at;
    MakeStrikeable(obj, "DarkOrb", 0.3f);
    auto* look = AddShape(obj, "Effects", 2);
    Glow(look->mesh, 0.55f, VIOLET);
    shapes::Circle(look->mesh, {}, 0.2f, SHADOW_PURPLE, 24);
    shapes::Ring(look->mesh, {}, 0.2f, 0.25f, PALE_VIOLET);
    auto* orb = obj->AddComponent<DarkOrb>();
    orb->owner = &w;
    AddEffect(&obj->transform, "Wisps", Sparks("orbWisps", VIOLET, 14, 0.5f, 0.7f, true))->Play();
    return orb;
}
}  // namespace

// Needs `w.skeletonAnimation` to be set already, because the head and hand objects follow its
// bones. Each call creates new objects and overwrites the pointers, so it must run once per body.
void DressWarlock(Warlock& w) {
    // Hit often, it flashes briefly so that its own colours show most of the time.
    w.flashSeconds = Warlock::HIT_FLASH_SECONDS;
    w.isBoss = true;
    w.color = Color::Hex(0x3B2160);
    w.ragdoll = nullptr;  // the boss never falls apart: it speaks and escapes
    Transform* root = &w.gameObject->transform;
    auto bone = [&](const char* name, const char* boneName) {
        GameObject* obj = GameObject::Create(name, root);
        AddBoneFollower(obj, w.skeletonAnimation, boneName, 0, false);
        return obj;
    };

    // The head: the dialogue's anchor, with a glow of eyes under the hood.
    w.head = bone("Head", "head");
    auto* eyes = AddShape(GameObject::Create("Eyes", &w.head->transform), "Effects", 1);
    shapes::Circle(eyes->mesh, {0.13f, 0.2f}, 0.045f, Color::Hex(0xC9FF5A), 12);
    shapes::Circle(eyes->mesh, {0.05f, 0.21f}, 0.04f, Color::Hex(0xC9FF5A), 12);

    // The body's glow (dimmed through a shadow strike) and the sword's.
    GameObject* aura = GameObject::Create("Glow", root);
    aura->transform.localPosition = {0, 1.5f, 0};
    // Order -5 puts the aura behind whatever has a higher order on the same "Characters" layer.
    auto* glow = AddShape(aura, "Characters", -5);
    Glow(glow->mesh, 1.5f, VIOLET.WithAlpha(0.35f));
    glow->color.a = 0.8f;
    w.glow = glow;
    GameObject* hand = bone("SwordHand", "handF");
    auto* swordGlow = AddShape(GameObject::Create("SwordGlow", &hand->transform), "Effects", 0);
    shapes::Capsule(swordGlow->mesh, {0, 0}, {0.95f, 0}, 0.08f, VIOLET.WithAlpha(0.6f));
    // Copies the aura's colour, including the 0.8 alpha set just before, so both glows start
    // equally bright; this has to stay after that assignment.
    swordGlow->color = glow->color;
    w.swordGlow = swordGlow;
    w.magic =
        AddEffect(&hand->transform, "Magic", Sparks("magic", PALE_VIOLET, 24, 2.2f, 0.4f), {0.2f, 0, 0});
    w.slashEffect = AddEffect(&hand->transform, "Slash", Sparks("slash", Color::Hex(0xD9B8FF), 40, 5, 0.35f));

    // The shield: a bubble around the body while a shield stands.
    GameObject* bubble = GameObject::Create("ShieldBubble", root);
    bubble->transform.localPosition = {0, 1.45f, 0};
    auto* shell = AddShape(bubble, "Effects", 3);
    shapes::Circle(shell->mesh, {}, 1.0f, Color::Hex(0x7FE3FF).WithAlpha(0.14f), 40);
    shapes::Ring(shell->mesh, {}, 0.94f, 1.0f, Color::Hex(0xBDF3FF).WithAlpha(0.85f), 0, 360);
    shapes::Ring(shell->mesh, {}, 0.8f, 0.83f, Color::Hex(0xBDF3FF).WithAlpha(0.35f), 0, 360);
    // Stretches the unit circle to a half-height of 1.45. With its centre also at 1.45, the bubble
    // reaches from 0, the root's own height, up to 2.9; change both numbers together to keep it
    // standing on the ground.
    bubble->transform.localScale = {1, 1.45f, 1};
    bubble->SetActive(false);
    w.shieldBubble = shell;

    // The orb ring before the chest; four places, of which the chapter shows two, three or four.
    GameObject* container = GameObject::Create("DarkOrbs", root);
    container->transform.localPosition = {-0.2f, 1.6f, 0};
    w.darkOrbContainer = &container->transform;
    // The order fixes each orb's index: 0 and 1 are the left and right pair, 2 sits above and 3
    // below, each 1.4 from the centre. The count must match the size of `darkOrbs`.
    const Vector3 places[] = {{-1.4f, 0, 0}, {1.4f, 0, 0}, {0, 1.4f, 0}, {0, -1.4f, 0}};
    for (int i = 0; i < 4; ++i) w.darkOrbs[i] = BuildOrb(w, &container->transform, i, places[i]);
    container->SetActive(false);

    // The laser from the casting hand, and the glow at its source.
    GameObject* beam = GameObject::Create("Laser", &hand->transform);
    // The same offset from the hand as the "LaserGlow" effect, so the beam starts inside its glow;
    // move the two together.
    beam->transform.localPosition = {0.25f, 0, 0};
    auto* line = beam->AddComponent<LineRenderer>();
    line->SetSortingLayer("Effects");
    line->startColor = Color::Hex(0xF2E6FF);
    line->endColor = VIOLET;
    w.laser = beam->AddComponent<Laser>();
    // The beam component draws through this line, so both sit on one object and are hidden by a
    // single SetActive.
    w.laser->lineRenderer = line;
    beam->SetActive(false);
    w.laserEffect = AddEffect(&hand->transform, "LaserGlow",
                              Sparks("laserGlow", VIOLET, 40, 1.2f, 0.5f, true), {0.25f, 0, 0});

    // Puffs where it vanishes and where it appears.
    w.teleportOut = AddEffect(nullptr, "TeleportOut", Sparks("teleportOut", VIOLET, 36, 3, 0.6f));
    w.teleportIn =
        AddEffect(root, "TeleportIn", Sparks("teleportIn", PALE_VIOLET, 36, 3, 0.6f), {0, 1.2f, 0});
}

// The missile gets its trail by pointer because both live on the same object. The trail narrows
// from 0.22 to nothing and fades from 0.9 to 0 opacity over 0.35 seconds.
MagicMissile* BuildMagicMissile(Vector3 position, float rotation) {
    GameObject* obj = GameObject::Create("MagicMissile");
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    MakeStrikeable(obj, "MagicMissile", 0.2f);
    auto* look = AddShape(obj, "Effects", 4);
    Glow(look->mesh, 0.32f, VIOLET);
    shapes::Ellipse(look->mesh, {0.02f, 0}, 0.16f, 0.09f, 0, PALE_VIOLET, 16);
    TrailSettings ts;
    ts.time = 0.35f;
    ts.widthStart = 0.22f;
    ts.widthEnd = 0;
    ts.color = Gradient({{PALE_VIOLET, 0}, {VIOLET, 1}}, {{0.9f, 0}, {0, 1}});
    auto* trail = obj->AddComponent<TrailEffect>(ts);
    trail->renderer->SetSortingLayer("Effects");
    auto* missile = obj->AddComponent<MagicMissile>();
    missile->trail = trail;
    return missile;
}

// The rotation is accepted but ignored, since the sparks leave from a disc and have no facing. The
// component added last receives the effect it has to watch.
ParticleEffect* BuildMagicMissileExplosion(Vector3 position, float) {
    GameObject* obj = GameObject::Create("MagicMissileExplosion");
    obj->transform.SetPosition(position);
    auto* effect = obj->AddComponent<ParticleEffect>(Sparks("magicMissileExplosion", VIOLET, 30, 3.5f, 0.5f));
    effect->renderer->SetSortingLayer("Effects");
    obj->AddComponent<DestroyMagicMissileExplosion>()->effect = effect;
    return effect;
}
