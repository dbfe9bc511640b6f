// The enemy templates: what a level designer would author per kind, built in code.
#include "enemies/enemy_templates.h"

#include <cmath>

#include "combat/character_body.h"
#include "enemies/berserker.h"
#include "enemies/defender.h"
#include "enemies/giant.h"
#include "enemies/monk.h"
#include "enemies/phantom_blade_collider.h"
#include "enemies/shield.h"
#include "enemies/spartan.h"
#include "enemies/vulnerable_effect.h"
#include "enemies/warrior.h"
#include "enemies/witch.h"
#include "enemies/wizard.h"
#include "enemies/zombie.h"
#include "platform/bone_follower.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/shapes.h"
#include "presentation/pool_manager.h"

using namespace platform;

namespace {

// Restarts a looping particle effect each time its object is shown (burning flames).
class PlayOnEnable : public Behaviour {
  protected:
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
    s.startColor = Color(1, 75.0f / 255.0f, 0, 1);
    s.brightnessMin = 0.7f;
    s.shape = ParticleShape::Disc;
    return s;
}

struct EnemyLooks {
    const char* name;
    const char* rig;
    float height = 1.8f;  // top of the head above the feet, world units (effects sit there)
};

// The parts every kind shares: the body from its rig, the burn flames, the phantom-sword sensor and the
// vulnerable orbs. The object stays inactive until its pool hands it out.
template <typename T, typename F>
T* BuildEnemy(const EnemyLooks& looks, Vector3 position, float rotation, F&& configure) {
    GameObject* obj = GameObject::Create(looks.name);
    obj->SetActive(false);
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    T* enemy = CreateCharacter<T>(obj, {looks.rig, "Enemy"}, [&](T& e) { configure(e); });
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
    auto* r = obj->AddComponent<ShapeRenderer>();
    r->SetSortingLayer("Characters");
    owner.heldObjects.push_back(r);
    owner.heldObjectSortingOrderOffsets.push_back(sortingOffset);
    owner.coloredSprites.push_back(r);
    return r;
}

GameObject* FollowBone(Character& owner, const char* name, const char* bone, float rotationOffset = 0,
                       bool upright = false) {
    GameObject* obj = GameObject::Create(name, &owner.gameObject->transform);
    AddBoneFollower(obj, owner.skeletonAnimation, bone, rotationOffset, !upright);
    return obj;
}

// A shield on the back hand: the solid collider arrows strike (tag "Shield") and the two ends of its
// front edge for the sweep, given in the follower's frame (the hand's, or upright when `upright`).
Shield* AddShield(Character& owner, bool upright, Vector2 top, Vector2 bottom, float thickness) {
    GameObject* obj = FollowBone(owner, "Shield", "handB", 0, upright);
    obj->tag = "Shield";
    obj->layer = std::max(0, Engine::Current().physics->Layers().NameToLayer("Enemy"));
    int layer = obj->layer;
    Vector2 along = bottom - top;
    float length = along.Magnitude();
    float angle = std::atan2(along.y, along.x) * 57.29578f;
    // The box lies behind the front edge, towards the bearer (+x of the edge's left normal flipped).
    Vector2 inward = Vector2{along.y, -along.x} * (-0.5f * thickness / std::max(length, 1e-4f));
    Vector2 center = (top + bottom) * 0.5f + inward;
    auto* collider = obj->AddComponentWith<Collider2D>([&](Collider2D& c) {
        c.bodyDef.type = BodyType::Kinematic;
        ShapeDef shape = ShapeDef::Box({length, thickness}, center, angle);
        shape.layer = layer;
        c.shapes = {shape};
    });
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
    GameObject* silence = GameObject::Create("Silence", &caster.gameObject->transform);
    silence->transform.localPosition = {0, height, 0};
    auto* mark = silence->AddComponent<ShapeRenderer>();
    shapes::Ring(mark->mesh, {}, 0.14f, 0.19f, Color::Hex(0xB8C4D6));
    shapes::Line(mark->mesh, {-0.13f, -0.13f}, {0.13f, 0.13f}, 0.05f, Color::Hex(0xB8C4D6));
    mark->SetSortingLayer("Effects");
    silence->SetActive(false);
    caster.silenceEffect = silence;
}

template <typename T>
void MeleeTuning(T& e, EnemyType type, float damage, double maxHp, float speed, float minStop, float maxStop,
                 float wait) {
    e.type = type;
    e.damage = damage;
    e.maxHp = e.currentHp = maxHp;
    e.startingVelocity = {-speed, 0};
    e.minStopDistance = minStop;
    e.maxStopDistance = maxStop;
    e.timeBetweenAttacks = wait;
}

}  // namespace

Warrior* BuildWarrior(Vector3 position, float rotation) {
    return BuildEnemy<Warrior>({"Warrior", "Rigs/Warrior"}, position, rotation, [](Warrior& e) {
        MeleeTuning(e, EnemyType::WARRIOR, 10, 30, 1.1f, 1.2f, 1.8f, 2.0f);
        e.startingAnimation = "Walk";
    });
}

Berserker* BuildBerserker(Vector3 position, float rotation) {
    return BuildEnemy<Berserker>({"Berserker", "Rigs/Berserker"}, position, rotation, [](Berserker& e) {
        MeleeTuning(e, EnemyType::BERSERKER, 7, 22, 1.9f, 1.0f, 1.5f, 1.0f);
        e.startingAnimation = "BerserkerRun";
    });
}

Giant* BuildGiant(Vector3 position, float rotation) {
    return BuildEnemy<Giant>({"Giant", "Rigs/GiantEnemy", 2.8f}, position, rotation, [](Giant& e) {
        MeleeTuning(e, EnemyType::GIANT, 22, 110, 0.6f, 1.8f, 2.3f, 3.0f);
        e.startingAnimation = "GiantWalk";
        e.isUnavoidable = true;
    });
}

Monk* BuildMonk(Vector3 position, float rotation) {
    return BuildEnemy<Monk>({"Monk", "Rigs/Monk"}, position, rotation, [](Monk& e) {
        MeleeTuning(e, EnemyType::MONK, 4, 28, 1.3f, 1.1f, 1.6f, 2.0f);
        e.startingAnimation = "Walk";
    });
}

Spartan* BuildSpartan(Vector3 position, float rotation) {
    Spartan* s = BuildEnemy<Spartan>({"Spartan", "Rigs/Spartan"}, position, rotation, [](Spartan& e) {
        MeleeTuning(e, EnemyType::SPARTAN, 12, 34, 1.0f, 1.3f, 1.9f, 2.0f);
        e.startingAnimation = "Walk";
    });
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
    Defender* d =
        BuildEnemy<Defender>({"Defender", "Rigs/DefenderEnemy", 1.95f}, position, rotation, [](Defender& e) {
            MeleeTuning(e, EnemyType::DEFENDER, 9, 40, 0.8f, 1.4f, 2.0f, 2.4f);
            e.startingAnimation = "DefenderWalk";
        });
    if (!d) return nullptr;
    // The rig's tower shield: its front edge in the hand's frame (the rig is scaled by 1.08).
    d->shield =
        AddShield(*d, false, Vector2{-0.281f, -0.313f} * 1.08f, Vector2{0.411f, 0.087f} * 1.08f, 0.2f);
    return d;
}

Zombie* BuildZombie(Vector3 position, float rotation) {
    return BuildEnemy<Zombie>({"Zombie", "Rigs/Zombie"}, position, rotation, [](Zombie& e) {
        e.type = EnemyType::ZOMBIE;
        e.damage = 6;
        e.maxHp = e.currentHp = 16;
        e.startingVelocity = {0, 0};
        e.isZombie = true;
        e.distanceBetweenPlayerToStop = 1.3f;
        e.timeBetweenAttacks = 2.2f;
        e.startingAnimation = "ZombieRise";
        e.staggerStartingAnimation = false;  // the rise out of the ground plays whole
    });
}

Witch* BuildWitch(Vector3 position, float rotation) {
    Witch* w = BuildEnemy<Witch>({"Witch", "Rigs/Witch"}, position, rotation, [](Witch& e) {
        e.type = EnemyType::WITCH;
        e.damage = 8;
        e.maxHp = e.currentHp = 20;
        e.startingVelocity = {-1.2f, 0};
        e.isFlying = true;
        e.isUnavoidable = true;
        e.minStopDistance = 5;
        e.maxStopDistance = 8;
        e.timeBetweenAttacks = 3.5f;
        e.startingAnimation = "WitchIdle";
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

Wizard* BuildWizard(Vector3 position, float rotation) {
    Wizard* w = BuildEnemy<Wizard>({"Wizard", "Rigs/Wizard"}, position, rotation, [](Wizard& e) {
        e.type = EnemyType::WIZARD;
        e.damage = 9;
        e.maxHp = e.currentHp = 18;
        e.startingVelocity = {0, 0};
        e.isFlying = true;
        e.isUnavoidable = true;
        e.fbSpeed = 5;
        e.minimumTpDistance = 1.5f;
        e.startingAnimation = "WizardIdle";
    });
    if (!w) return nullptr;
    GameObject* hand = FollowBone(*w, "FireballHand", "handF");
    w->fireballCreatePos = &hand->transform;
    AddSilenceMark(*w, 2.3f);
    return w;
}

void RegisterEnemyTemplates(PoolManager& pools) {
    pools.hammerPool.make = &BuildWarrior;
    pools.berserkerPool.make = &BuildBerserker;
    pools.giantPool.make = &BuildGiant;
    pools.monkPool.make = &BuildMonk;
    pools.spartanPool.make = &BuildSpartan;
    pools.defenderPool.make = &BuildDefender;
    pools.zombiePool.make = &BuildZombie;
    pools.witchPool.make = &BuildWitch;
    pools.wizardPool.make = &BuildWizard;
}
