/*
 * Trails a floating blade after its owner and turns box overlaps with live enemies into a
 * repeating timed slash. Each frame Update moves the sword, refreshes `enemiesInRange` and
 * `hasEnemy`, and only then advances the slash, so a strike uses this frame's reach. The slash is
 * one clock, `slashTime`: crossing fixed marks on it starts the swing and deals the damage, and
 * the same clock sets the blade's pose.
 */
#include "enemies/phantom_sword.h"

#include <algorithm>
#include <cmath>

#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "enemies/enemy_roster.h"
#include "enemies/phantom_blade_collider.h"
#include "items/player_stats.h"
#include "platform/random.h"
#include "platform/shapes.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

namespace {
// One slash at speed 1: wind-up, swing start, strike, recover.
constexpr float SWING_START = 0.25f, SWING_HIT = 0.4f, SLASH_LENGTH = 0.8f;
constexpr float REST_ANGLE = -100, RAISED_ANGLE = 40, STRUCK_ANGLE = -160;

bool Overlaps(Vector2 c1, Vector2 h1, Vector2 c2, Vector2 h2) {
    return std::abs(c1.x - c2.x) <= h1.x + h2.x && std::abs(c1.y - c2.y) <= h1.y + h2.y;
}
}  // namespace

void PhantomSword::Update() {
    if (owner) {
        Vector3 target = owner->transform.position() - offset;
        Vector3 at = transform().position();
        // The gap shrinks by the frame time's share: 2% of it in a 0.02 s frame. The upper limit
        // of 1 keeps a very long frame from overshooting the target.
        float k = std::clamp(Time::deltaTime, 0.0f, 1.0f);
        transform().SetPosition(at + (target - at) * k);
    }
    SenseEnemies();
    int crowns = PlayerManager::instance ? PlayerManager::instance->GetRelicCount(Relic::ARTHURS_CROWN) : 0;
    // Crowns speed up the clock: two of them finish the 0.8 s slash in 0.4 s.
    StepSlash(Time::deltaTime * static_cast<float>(std::max(1, crowns)));
}

void PhantomSword::SenseEnemies() {
    // The reach area against every live enemy's sensor, turned into enter and leave notices.
    Vector3 me = transform().position();
    Vector2 center{me.x + reachCenter.x, me.y + reachCenter.y};
    sensed.clear();
    for (Enemy* e : EnemyRoster::Current().LivingEnemies()) {
        PhantomBladeCollider* s = e ? e->pbc : nullptr;
        if (!s || !s->owner || !s->gameObject->activeInHierarchy()) continue;
        Vector3 p = s->transform().position();
        // A sensor's position is the bottom of its box, hence the added half height. With the
        // default sizes an enemy is in reach from 0.7 left of the sword to 3.1 right of it.
        if (Overlaps(center, reachHalfSize, {p.x, p.y + s->halfSize.y}, s->halfSize)) sensed.push_back(e);
    }
    // Collected first because OnReachLeave erases from `enemiesInRange`, which would break a loop
    // running over it.
    std::vector<Enemy*> gone;
    for (Enemy* e : enemiesInRange)
        if (std::find(sensed.begin(), sensed.end(), e) == sensed.end()) gone.push_back(e);
    for (Enemy* e : gone)
        if (e->pbc) OnReachLeave(*e->pbc);
    for (Enemy* e : sensed)
        if (std::find(enemiesInRange.begin(), enemiesInRange.end(), e) == enemiesInRange.end())
            OnReachEnter(*e->pbc);
}

void PhantomSword::OnReachEnter(PhantomBladeCollider& sensor) {
    if (!sensor.owner) return;
    // Stores the sensor's owner, while SenseEnemies looks for the enemy carrying the sensor. Both
    // must be the same enemy, or it would be added again every frame.
    enemiesInRange.push_back(sensor.owner);
    if (!hasEnemy) hasEnemy = true;
}

void PhantomSword::OnReachLeave(PhantomBladeCollider& sensor) {
    enemiesInRange.erase(std::remove(enemiesInRange.begin(), enemiesInRange.end(), sensor.owner),
                         enemiesInRange.end());
    if (enemiesInRange.empty() && hasEnemy) hasEnemy = false;
}

void PhantomSword::StepSlash(float dt) {
    if (!hasEnemy && slashTime == 0) {
        if (blade) blade->transform().localRotation = REST_ANGLE + 6 * std::sin(Time::Now() * 2);
        return;
    }
    // Testing for the crossing, not the time itself, fires each mark once, even when a long frame
    // passes both: 0.2 plus 0.25 triggers swing and hit together.
    float before = slashTime;
    slashTime += dt;
    if (before < SWING_START && slashTime >= SWING_START) AttackStart();
    if (before < SWING_HIT && slashTime >= SWING_HIT) AttackComplete();
    // The excess carries over to keep the rhythm (0.85 continues at 0.05). With nobody in reach
    // the clock returns to exactly 0, which the idle test above needs.
    if (slashTime >= SLASH_LENGTH) slashTime = hasEnemy ? slashTime - SLASH_LENGTH : 0;
    if (!blade) return;
    // The pose: raise over the wind-up, cut down fast, then drift back to rest.
    float side = slashedLast ? -1.0f : 1.0f;
    float angle;
    if (slashTime < SWING_START)
        angle = REST_ANGLE + (RAISED_ANGLE - REST_ANGLE) * (slashTime / SWING_START);
    else if (slashTime < SWING_HIT)
        angle = RAISED_ANGLE +
                (STRUCK_ANGLE - RAISED_ANGLE) * ((slashTime - SWING_START) / (SWING_HIT - SWING_START));
    else
        angle = STRUCK_ANGLE +
                (REST_ANGLE - STRUCK_ANGLE) * ((slashTime - SWING_HIT) / (SLASH_LENGTH - SWING_HIT));
    blade->transform().localRotation = angle;
    blade->flipX = side < 0;
}

void PhantomSword::AttackStart() {
    if (SoundManager::instance) SoundManager::instance->PlayPhantombladeSwing();
}

void PhantomSword::AttackComplete() {
    if (SoundManager::instance) SoundManager::instance->PlayPhantombladeHit();
    slashedLast = !slashedLast;
    // A copy, so the loop stays valid if a hit changes `enemiesInRange`.
    std::vector<Enemy*> targets = enemiesInRange;
    for (Enemy* e : targets) {
        if (!e || e->isDead) continue;
        // Drawn anew for each enemy: 1.05 to 1.4 times the final maximum damage, so 105 to 140 for
        // 100.
        double amount = PlayerStats::finalMaxDamage * 0.7 * Random::Range(1.5f, 2.0f);
        e->GotHit(amount, e->transform().position() + Vector3{0, 0.45f, 0}, 0, DamageType::NORMAL, false,
                  Color(0, 0, 0, 0));
        if (e->isDead) e->LagSpikeProccerRagdollDeath();
    }
}

PhantomSword* CreatePhantomSword(GameObject* owner) {
    GameObject* obj = GameObject::Create("PhantomSword");
    obj->SetActive(false);
    if (owner) obj->transform.SetPosition(owner->transform.position() + Vector3{0.9f, 1.7f, 0});
    auto* blade = GameObject::Create("Blade", &obj->transform)->AddComponent<ShapeRenderer>();
    // A ghostly broadsword pointing along +x from its grip at the origin.
    const Vector2 edge[] = {{0.12f, -0.05f}, {0.95f, -0.045f}, {1.1f, 0}, {0.95f, 0.045f}, {0.12f, 0.05f}};
    shapes::Polygon(blade->mesh, edge, Color(0.72f, 0.9f, 1, 0.85f));
    shapes::RoundedRect(blade->mesh, {0.08f, -0.16f}, {0.13f, 0.16f}, 0.02f, Color(0.55f, 0.75f, 1, 0.9f));
    shapes::Capsule(blade->mesh, {-0.12f, 0}, {0.08f, 0}, 0.03f, Color(0.55f, 0.75f, 1, 0.9f));
    blade->SetSortingLayer("Effects");
    blade->transform().localRotation = REST_ANGLE;
    return obj->AddComponentWith<PhantomSword>([&](PhantomSword& s) {
        s.owner = owner;
        s.blade = blade;
        // With the placement above this is (-0.9, -1.7). Update subtracts it, which keeps the
        // sword's target up and to the right of the owner.
        if (owner) s.offset = owner->transform.position() - obj->transform.position();
    });
}
