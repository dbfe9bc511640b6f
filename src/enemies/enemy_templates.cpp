// The enemy kinds' factories: what a level designer would author per kind, built in code from the kind's
// row of the table (enemy_kinds.cpp).
#include <algorithm>
#include <array>
#include <cmath>

#include "combat/bow.h"
#include "combat/character_body.h"
#include "core/palette.h"
#include "enemies/amazon.h"
#include "enemies/berserker.h"
#include "enemies/bomb.h"
#include "enemies/cleric.h"
#include "enemies/defender.h"
#include "enemies/enemy_kinds.h"
#include "enemies/giant.h"
#include "enemies/kamikaze.h"
#include "enemies/leaper.h"
#include "enemies/monk.h"
#include "enemies/necromancer.h"
#include "enemies/ninja.h"
#include "enemies/phantom_blade_collider.h"
#include "enemies/ranger.h"
#include "enemies/shield.h"
#include "enemies/spartan.h"
#include "enemies/vulnerable_effect.h"
#include "enemies/warlock.h"
#include "enemies/warlock_template.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/wizard.h"
#include "enemies/zombie.h"
#include "platform/bone_follower.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/shapes.h"

using namespace platform;

namespace {

// Restarts a looping particle effect each time its object is shown (burning flames).
class PlayOnEnable : public Behaviour {
  protected:
    // Looks the effect up on its own object at each showing and restarts it through Play; an
    // object without a ParticleEffect is left alone.
    void OnEnable() override {
        if (auto* p = gameObject->GetComponent<ParticleEffect>()) p->Play();
    }
};

ParticleSettings Flames() {
    ParticleSettings s;
    s.name = "burn";
    s.capacity = 48;
    s.loop = true;
    s.duration = 1;
    s.rate = 36;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.6f;
    s.speedMin = 0.6f;
    s.speedMax = 1.3f;
    s.angleMin = 70;
    s.angleMax = 110;
    s.spawnRadius = 0.25f;
    s.sizeMin = 0.08f;
    s.sizeMax = 0.16f;
    s.sizeEnd = 0.2f;
    s.startColor = palette::BURN;
    s.brightnessMin = 0.7f;
    s.shape = ParticleShape::Disc;
    return s;
}

// The parts every kind shares: the body from its row's rig with its row's tuning (then `configure` for
// the rest), the burn flames, the phantom-sword sensor and the vulnerable orbs. The object stays inactive
// until its pool hands it out.
template <typename T, typename F>
T* BuildEnemy(EnemyType type, Vector3 position, float rotation, F&& configure) {
    const EnemyKind& kind = EnemyKinds()[static_cast<size_t>(type)];
    const EnemyLooks& looks = kind.looks;
    const KindTuning& tuning = kind.tuning;
    GameObject* obj = GameObject::Create(looks.name);
    obj->SetActive(false);
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    T* enemy = CreateCharacter<T>(obj, {looks.rig, "Enemy"}, [&](T& e) {
        e.type = type;
        e.damage = tuning.damage;
        e.maxHp = e.currentHp = tuning.maxHp;
        e.startingVelocity = {tuning.walkVelocity, 0};
        e.startingAnimation = tuning.startingAnimation;
        configure(e);
    });
    if (!enemy) {
        GameObject::Destroy(obj);
        return nullptr;
    }
    GameObject* burn = GameObject::Create("Burn", &obj->transform);
    burn->transform.localPosition = {0, looks.height * 0.45f, 0};
    auto* flames = burn->AddComponent<ParticleEffect>(Flames());
    flames->renderer->SetSortingLayer("Effects");
    burn->AddComponent<PlayOnEnable>();
    burn->SetActive(false);
    enemy->burnEffect = burn;

    GameObject* sensor = GameObject::Create("PhantomBladeSensor", &obj->transform);
    sensor->layer = std::max(0, Engine::Current().physics->Layers().NameToLayer("Enemy"));
    enemy->pbc = sensor->AddComponentWith<PhantomBladeCollider>([&](PhantomBladeCollider& c) {
        c.halfSize = {0.3f, looks.height * 0.5f};
    });

    enemy->vulnerableEffect = CreateVulnerableEffect(&obj->transform, looks.height * 0.55f);
    return enemy;
}

// A renderer drawn with the body (tinted with it, flashing with it, flying off with the ragdoll).
ShapeRenderer* AddHeldShape(Character& owner, GameObject* obj, int sortingOffset) {
    // `heldObjects` and `heldObjectSortingOrderOffsets` are parallel lists: the entries at one
    // index belong together, so both must grow in the same call. The order of calls fixes the
    // index a held shape gets.
    auto* r = obj->AddComponent<ShapeRenderer>();
    r->SetSortingLayer("Characters");
    owner.heldObjects.push_back(r);
    owner.heldObjectSortingOrderOffsets.push_back(sortingOffset);
    owner.coloredSprites.push_back(r);
    return r;
}

// Makes an empty child of the enemy's root that is moved by a bone. `upright` is passed on
// inverted: the follower's last argument says whether to take over the bone's rotation. The
// owner's skeleton must already exist, so builders call it only after BuildEnemy has succeeded.
GameObject* FollowBone(Character& owner, const char* name, const char* bone, float rotationOffset = 0,
                       bool upright = false) {
    GameObject* obj = GameObject::Create(name, &owner.gameObject->transform);
    AddBoneFollower(obj, owner.skeletonAnimation, bone, rotationOffset, !upright);
    return obj;
}

// A shield on the back hand: the solid collider arrows strike (tag "Shield") and the two ends of its
// front edge for the sweep, given in the follower's frame (the hand's, or upright when `upright`).
Shield* AddShield(Character& owner, bool upright, Vector2 top, Vector2 bottom, float thickness) {
    // Collider, edge markers and Shield component all hang on this one follower, so they move as a
    // unit with the back hand.
    GameObject* obj = FollowBone(owner, "Shield", "handB", 0, upright);
    obj->tag = "Shield";
    obj->layer = std::max(0, Engine::Current().physics->Layers().NameToLayer("Enemy"));
    int layer = obj->layer;
    // The front edge gives the box its length and tilt. For the Spartan, from (-0.3, 0.42) to
    // (-0.3, -0.22), `along` is (0, -0.64), so the length is 0.64 and the angle -90 degrees.
    Vector2 along = bottom - top;
    float length = along.Magnitude();
    float angle = std::atan2(along.y, along.x) * 57.29578f;
    // The box lies behind the front edge, towards the bearer (+x of the edge's left normal flipped).
    Vector2 inward = Vector2{along.y, -along.x} * (-0.5f * thickness / std::max(length, 1e-4f));
    // Moves the box half its thickness back from the middle of the edge. For the Spartan the
    // middle is (-0.3, 0.1) and `inward` is (0.1, 0), so the centre is (-0.2, 0.1) and the front
    // face stays at x = -0.3. The lower bound on the length above avoids dividing by zero when
    // both ends coincide.
    Vector2 center = (top + bottom) * 0.5f + inward;
    // Kinematic because the bone follower places the shield, not forces. The shape carries a layer
    // of its own, so the object's layer is copied into it.
    auto* collider = obj->AddComponentWith<Collider2D>([&](Collider2D& c) {
        c.bodyDef.type = BodyType::Kinematic;
        ShapeDef shape = ShapeDef::Box({length, thickness}, center, angle);
        shape.layer = layer;
        c.shapes = {shape};
    });
    // Children of the shield object, so their world positions follow the hand without being
    // recomputed here. Their order matters: `topTransform` and `bottomTransform` must match the
    // ends passed in.
    GameObject* topObj = GameObject::Create("ShieldTop", &obj->transform);
    topObj->transform.localPosition = {top.x, top.y, 0};
    GameObject* bottomObj = GameObject::Create("ShieldBottom", &obj->transform);
    bottomObj->transform.localPosition = {bottom.x, bottom.y, 0};
    return obj->AddComponentWith<Shield>([&](Shield& sh) {
        sh.topTransform = &topObj->transform;
        sh.bottomTransform = &bottomObj->transform;
        sh.collider = collider;
    });
}

// Silenced: a struck-through ring over the head, shown while a caster is silenced.
void AddSilenceMark(Enemy& caster, float height) {
    // The stroke runs from corner to corner of a 0.26 square, reaching about 0.18 from the centre,
    // so its ends fall within the ring's band of 0.14 to 0.19. The mark starts hidden and is
    // reached through `silenceEffect`.
    GameObject* silence = GameObject::Create("Silence", &caster.gameObject->transform);
    silence->transform.localPosition = {0, height, 0};
    auto* mark = silence->AddComponent<ShapeRenderer>();
    shapes::Ring(mark->mesh, {}, 0.14f, 0.19f, Color::Hex(0xB8C4D6));
    shapes::Line(mark->mesh, {-0.13f, -0.13f}, {0.13f, 0.13f}, 0.05f, Color::Hex(0xB8C4D6));
    mark->SetSortingLayer("Effects");
    silence->SetActive(false);
    caster.silenceEffect = silence;
}

// Where a melee kind stops before the archer, and the pause between its blows.
void MeleeReach(MeleeEnemy& e, float minStop, float maxStop, float wait) {
    e.minStopDistance = minStop;
    e.maxStopDistance = maxStop;
    e.timeBetweenAttacks = wait;
}

}  // namespace

Warrior* BuildWarrior(Vector3 position, float rotation) {
    return BuildEnemy<Warrior>(EnemyType::WARRIOR, position, rotation,
                               [](Warrior& e) { MeleeReach(e, 1.2f, 1.8f, 2.0f); });
}

Berserker* BuildBerserker(Vector3 position, float rotation) {
    return BuildEnemy<Berserker>(EnemyType::BERSERKER, position, rotation,
                                 [](Berserker& e) { MeleeReach(e, 1.0f, 1.5f, 1.0f); });
}

Giant* BuildGiant(Vector3 position, float rotation) {
    return BuildEnemy<Giant>(EnemyType::GIANT, position, rotation, [](Giant& e) {
        MeleeReach(e, 1.8f, 2.3f, 3.0f);
        e.isUnavoidable = true;
    });
}

Monk* BuildMonk(Vector3 position, float rotation) {
    return BuildEnemy<Monk>(EnemyType::MONK, position, rotation,
                            [](Monk& e) { MeleeReach(e, 1.1f, 1.6f, 2.0f); });
}

Spartan* BuildSpartan(Vector3 position, float rotation) {
    Spartan* s = BuildEnemy<Spartan>(EnemyType::SPARTAN, position, rotation,
                                     [](Spartan& e) { MeleeReach(e, 1.3f, 1.9f, 2.0f); });
    if (!s) return nullptr;
    // The raised shield is the round one carried at the side, seen face on; its front edge is its left rim.
    s->shield = AddShield(*s, true, {-0.3f, 0.42f}, {-0.3f, -0.22f}, 0.2f);
    GameObject* side = FollowBone(*s, "ShieldSide", "handB", 0, true);
    ShapeRenderer* disc = AddHeldShape(*s, side, 3);
    shapes::Circle(disc->mesh, {0, 0.1f}, 0.33f, Color::Hex(0xD8D8D8), 36);
    // Turned to face the player while it attacks: seen edge on, before the body.
    GameObject* front = FollowBone(*s, "ShieldFront", "handB", 0, true);
    ShapeRenderer* rim = AddHeldShape(*s, front, 3);
    shapes::Ellipse(rim->mesh, {-0.12f, 0.15f}, 0.07f, 0.34f, 0, Color::Hex(0xE0E0E0), 24);
    front->SetActive(false);
    s->shieldSide = side;
    s->shieldFront = front;
    return s;
}

Defender* BuildDefender(Vector3 position, float rotation) {
    Defender* d = BuildEnemy<Defender>(EnemyType::DEFENDER, position, rotation,
                                       [](Defender& e) { MeleeReach(e, 1.4f, 2.0f, 2.4f); });
    if (!d) return nullptr;
    // The rig's tower shield: its front edge in the hand's frame (the rig is scaled by 1.08).
    d->shield =
        AddShield(*d, false, Vector2{-0.281f, -0.313f} * 1.08f, Vector2{0.411f, 0.087f} * 1.08f, 0.2f);
    return d;
}

Zombie* BuildZombie(Vector3 position, float rotation) {
    return BuildEnemy<Zombie>(EnemyType::ZOMBIE, position, rotation, [](Zombie& e) {
        e.isZombie = true;
        e.distanceBetweenPlayerToStop = 1.3f;
        e.timeBetweenAttacks = 2.2f;
        // The rise out of the ground plays whole.
        e.staggerStartingAnimation = false;
    });
}

Witch* BuildWitch(Vector3 position, float rotation) {
    Witch* w = BuildEnemy<Witch>(EnemyType::WITCH, position, rotation, [](Witch& e) {
        e.isFlying = true;
        e.isUnavoidable = true;
        e.minStopDistance = 5;
        e.maxStopDistance = 8;
        e.timeBetweenAttacks = 3.5f;
    });
    if (!w) return nullptr;
    GameObject* hand = FollowBone(*w, "CastingHand", "handF");
    w->handTransform = &hand->transform;
    auto* glow = GameObject::Create("Glow", &hand->transform)->AddComponent<ShapeRenderer>();
    shapes::Circle(glow->mesh, {}, 0.22f, Color(0.55f, 0.85f, 1, 0.35f), 24);
    shapes::Circle(glow->mesh, {}, 0.1f, Color(0.85f, 0.95f, 1, 0.9f), 16);
    glow->SetSortingLayer("Effects");
    glow->color.a = 0;
    glow->gameObject->SetActive(false);
    w->glow = glow;
    AddSilenceMark(*w, 2.1f);
    return w;
}

Warlock* BuildWarlock(Vector3 position, float rotation) {
    Warlock* w = BuildEnemy<Warlock>(EnemyType::WARLOCK, position, rotation, [](Warlock& e) {
        e.isFlying = true;
        e.isUnavoidable = true;
        // The entrance: it appears and then takes its place before the archer.
        e.staggerStartingAnimation = false;
    });
    if (w) DressWarlock(*w);
    return w;
}

Wizard* BuildWizard(Vector3 position, float rotation) {
    Wizard* w = BuildEnemy<Wizard>(EnemyType::WIZARD, position, rotation, [](Wizard& e) {
        e.isFlying = true;
        e.isUnavoidable = true;
        e.fbSpeed = 5;
        e.minimumTpDistance = 1.5f;
    });
    if (!w) return nullptr;
    GameObject* hand = FollowBone(*w, "FireballHand", "handF");
    w->fireballCreatePos = &hand->transform;
    AddSilenceMark(*w, 2.3f);
    return w;
}

Ranger* BuildRanger(Vector3 position, float rotation) {
    Ranger* r = BuildEnemy<Ranger>(EnemyType::RANGER, position, rotation, [](Ranger& e) {
        e.isUnavoidable = true;  // shoots from afar: spaced out like the other far-reaching kinds
        e.distanceBetweenPlayerToStop = 8;
        e.randomInterval = 1;
        e.minCd = 2.5f;
        e.maxCd = 4;
    });
    if (!r) return nullptr;
    r->bowPivotBone = r->skeletonAnimation->skeleton.FindBone("upperArmB");
    GameObject* holder = FollowBone(*r, "BowHand", "handB", 0, true);
    r->bow = CreateEnemyBow(&holder->transform, r);
    r->bow->transform().localRotation = 180;
    r->hand = FollowBone(*r, "DrawHand", "handF");
    return r;
}

Amazon* BuildAmazon(Vector3 position, float rotation) {
    Amazon* a = BuildEnemy<Amazon>(EnemyType::AMAZON, position, rotation, [](Amazon& e) {
        e.isUnavoidable = true;
        e.distanceBetweenPlayerToStop = 7.5f;
        e.randomInterval = 1;
        e.minCd = 2.2f;
        e.maxCd = 3.5f;
    });
    if (!a) return nullptr;
    // The spear in hand, drawn like the one that flies: shaft along the hand, point ahead.
    GameObject* held = FollowBone(*a, "Spear", "handF", 90);
    ShapeRenderer* spear = AddHeldShape(*a, held, 2);
    shapes::Polygon(
        spear->mesh,
        std::array<Vector2, 4>{{{-0.75f, -0.015f}, {0.55f, -0.015f}, {0.55f, 0.015f}, {-0.75f, 0.015f}}},
        Color::Hex(0x8A6A46));
    shapes::Polygon(spear->mesh, std::array<Vector2, 3>{{{0.55f, -0.045f}, {0.75f, 0}, {0.55f, 0.045f}}},
                    Color::Hex(0xDADFE6));
    a->spear = spear;
    return a;
}

Cleric* BuildCleric(Vector3 position, float rotation) {
    Cleric* c = BuildEnemy<Cleric>(EnemyType::CLERIC, position, rotation, [](Cleric& e) {
        e.isFlying = true;
        e.isUnavoidable = true;
        e.attackCooldown = 4;
    });
    if (!c) return nullptr;
    // A halo over the head while it lives.
    GameObject* halo = FollowBone(*c, "Halo", "head", 0, true);
    auto* ring = halo->AddComponent<ShapeRenderer>();
    shapes::Ellipse(ring->mesh, {0, 0.42f}, 0.17f, 0.05f, 0, Color(1, 0.92f, 0.55f, 0.9f), 24);
    shapes::Ellipse(ring->mesh, {0, 0.42f}, 0.12f, 0.025f, 0, Color(1, 1, 0.85f, 0.9f), 20);
    ring->SetSortingLayer("Effects");
    c->glow = halo;
    AddSilenceMark(*c, 2.3f);
    return c;
}

Necromancer* BuildNecromancer(Vector3 position, float rotation) {
    Necromancer* n = BuildEnemy<Necromancer>(EnemyType::NECROMANCER, position, rotation, [](Necromancer& e) {
        e.minStopDistance = 6;
        e.maxStopDistance = 8;
        e.timeBetweenSummon = 6;
    });
    if (!n) return nullptr;
    GameObject* point = GameObject::Create("SummonPoint", &n->gameObject->transform);
    point->transform.localPosition = {-1.2f, 0, 0};
    n->summonPoint = &point->transform;
    AddSilenceMark(*n, 2.2f);
    return n;
}

Ninja* BuildNinja(Vector3 position, float rotation) {
    // Hard to hit in the air, so its stars sting (4) rather than maim.
    Ninja* n = BuildEnemy<Ninja>(EnemyType::NINJA, position, rotation, [](Ninja& e) {
        e.timeBetweenAttacks = 1.2f;
        e.minJumpDistance = 1;
        e.maxJumpDistance = 2.5f;
        e.attackJumpSpeed = 8.91f;  // with the stage's gravity of -11: a 1.62 s flight
        e.shurikenSpeed = 9;
    });
    if (!n) return nullptr;
    n->firePos = &FollowBone(*n, "ThrowingHand", "handF")->transform;
    return n;
}

Leaper* BuildLeaper(Vector3 position, float rotation) {
    return BuildEnemy<Leaper>(EnemyType::LEAPER, position, rotation,
                              [](Leaper& e) { e.distanceBetweenPlayerToStop = 4.95f; });
}

Kamikaze* BuildKamikaze(Vector3 position, float rotation) {
    Kamikaze* k = BuildEnemy<Kamikaze>(EnemyType::KAMIKAZE, position, rotation, [](Kamikaze& e) {
        e.isFlying = true;
        e.minStopDistance = 0.8f;
        e.maxStopDistance = 1.2f;
        e.travelTime = 3.4f;
        e.staggerStartingAnimation = false;
    });
    if (!k) return nullptr;
    // The bomb it carries below in both hands: the first held object, struck by arrows as "Bomb".
    GameObject* bombObj = FollowBone(*k, "Bomb", "handF", 0, true);
    bombObj->tag = "Bomb";
    bombObj->layer = std::max(0, Engine::Current().physics->Layers().NameToLayer("Enemy"));
    int layer = bombObj->layer;
    bombObj->AddComponentWith<Collider2D>([&](Collider2D& c) {
        c.bodyDef.type = BodyType::Kinematic;
        ShapeDef shape = ShapeDef::Circle(0.24f, {0, -0.2f});
        shape.layer = layer;
        c.shapes = {shape};
    });
    ShapeRenderer* bomb = AddHeldShape(*k, bombObj, 3);
    shapes::Circle(bomb->mesh, {0, -0.2f}, 0.24f, Color::Hex(0x2A2D33), 28);
    shapes::Circle(bomb->mesh, {-0.07f, -0.12f}, 0.06f, Color::Hex(0x5A606B), 12);
    shapes::Line(bomb->mesh, {0.05f, 0.02f}, {0.12f, 0.16f}, 0.03f, Color::Hex(0x9B7B4F));
    shapes::Circle(bomb->mesh, {0.13f, 0.18f}, 0.045f, Color::Hex(0xFFB347), 10);
    bombObj->AddComponentWith<Bomb>([&](Bomb& b) { b.owner = k; });
    return k;
}
