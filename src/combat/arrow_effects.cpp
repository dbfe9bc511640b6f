// The relic effects of the player's arrows: the explosion, the chain lightning and the status effects a
// hit passes on to the enemy struck.
#include <algorithm>
#include <cmath>

#include "combat/arrow.h"
#include "combat/part.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/pool_manager.h"
#include "waves/spawn_manager.h"

using namespace platform;

namespace {
constexpr float CHAIN_RANGE = 7;
constexpr float CHAIN_RIGHT_LIMIT = 13;
constexpr int CHAIN_MAX_JUMPS = 6;
constexpr float CHAIN_HOP_SECONDS = 0.2f;
constexpr float CHAIN_BOLT_FADE_SECONDS = 0.3f;
const Vector3 BOLT_LIFT{0, 0.5f, 0};
const Vector3 EXPLOSION_OFFSET{0.25f, 0, 0};
}  // namespace

void Arrow::RollExplosion() {
    if (arrowStats.explosionLevel < 1 || proccedExplosion) return;
    if (!(Random::Value() < static_cast<float>(arrowStats.explosionLevel) * EXPLOSION_PROC_CHANCE)) return;
    proccedExplosion = true;
    if (PoolManager::instance)
        PoolManager::instance->GetExplosionEffect(transform().position() + EXPLOSION_OFFSET);
    Explode();
}

std::vector<Enemy*> Arrow::GetEnemiesInRadius(double) const {
    std::vector<Enemy*> found;
    if (!SpawnManager::instance) return found;
    Vector2 here = Vector2(transform().position());
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (e && Vector2::Distance(Vector2(e->transform().position()), here) <= arrowStats.explosionRadius)
            found.push_back(e);
    return found;
}

void Arrow::Explode() {
    // The fireball-hit sound plays here once the sound manager exists.
    for (Enemy* e : GetEnemiesInRadius(arrowStats.explosionRadius)) {
        e->GotHit(arrowStats.explosionDamage, DamageType::EXPLOSION, true, Color(0, 0, 0, 0));
        if (e->isDead) e->ExplodeRagdoll(nullptr, {}, 0, {});
    }
}

void Arrow::ApplyStatusEffects(Enemy* enemy, Part* part, double damage) {
    PlayerManager* player = PlayerManager::instance;
    if (!player || !enemy || enemy->isDead) return;
    if (player->HasRelic(Relic::WEAKEN)) enemy->Weaken();
    if (player->HasRelic(Relic::FIRE_ARROW)) enemy->Burn(damage);
    if (player->HasRelic(Relic::FROST_ARROW)) enemy->Slow();
    // The instant-kill roll is part of the hit's damage (ArrowStats::CalculateBodyHit).
    RollChainLightning(part, damage);
    if (player->HasRelic(Relic::SILENCER)) enemy->Silence();
}

void Arrow::RollChainLightning(Part* part, double damage) {
    PlayerManager* player = PlayerManager::instance;
    if (proccedChainLightning || !player || !player->HasRelic(Relic::CHAIN_LIGHTNING)) return;
    float chance =
        static_cast<float>(player->GetRelicCount(Relic::CHAIN_LIGHTNING)) * CHAIN_LIGHTNING_PROC_CHANCE;
    if (!(Random::Value() < chance)) return;
    proccedChainLightning = true;
    StartCoroutine(ProcChainLightning(part, damage));
}

Routine Arrow::ProcChainLightning(Part* part, double damage) {
    if (!part || !part->owner || !SpawnManager::instance || !PoolManager::instance) co_return;
    Character* first = part->owner;
    std::vector<Enemy*> available;
    for (Enemy* e : SpawnManager::instance->enemyList)
        if (e && e != first) available.push_back(e);
    Character* previous = first;
    int jumps = 0;
    while (true) {
        // The chain measures from the arrow, not from the enemy it last struck.
        Vector2 from = Vector2(transform().position());
        float playerX = PlayerManager::instance ? PlayerManager::instance->transform().position().x : 0;
        Enemy* target = nullptr;
        float best = 0;
        for (Enemy* e : available) {
            Vector3 at = e->transform().position();
            float d = Vector2::Distance(Vector2(at), from);
            if (d >= CHAIN_RANGE || at.x - playerX >= CHAIN_RIGHT_LIMIT) continue;
            if (!target || d < best) target = e, best = d;
        }
        if (!target || target->isDead) co_return;
        jumps += 1;
        available.erase(std::find(available.begin(), available.end(), target));
        LightningEffect* bolt = PoolManager::instance->ProcChainLightning(
            previous->transform().position() + BOLT_LIFT, target->transform().position() + BOLT_LIFT);
        Color boltColor = bolt->bolt.GetLineColor();
        target->GotHit(damage * CHAIN_LIGHTNING_DAMAGE_MULTIPLIER / jumps, DamageType::NORMAL, false,
                       boltColor);
        if (target->isDead) {
            target->color = boltColor;
            for (Renderer* r : target->coloredSprites)
                if (r) r->color = boltColor;
            target->DefaultRagdollDeath();
        }
        float until = static_cast<float>(Time::time) + CHAIN_HOP_SECONDS;
        Character* hopFrom = previous;
        while (static_cast<float>(Time::time) < until) {
            if (hopFrom && target && hopFrom->gameObject && target->gameObject)
                bolt->bolt.SetPoints(Vector2(hopFrom->transform().position() + BOLT_LIFT),
                                     Vector2(target->transform().position() + BOLT_LIFT));
            co_await NextFrame{};
        }
        // The bolt fades out on its own; the pool takes it back once it has.
        PoolManager::instance->Invoke("DestroyChainLightning", CHAIN_BOLT_FADE_SECONDS, [bolt] {
            if (PoolManager::instance) PoolManager::instance->DestroyChainLightning(bolt);
        });
        if (jumps >= CHAIN_MAX_JUMPS) co_return;
        previous = target;
    }
}
