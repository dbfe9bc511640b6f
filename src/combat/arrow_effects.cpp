// The relic effects of the player's arrows: the explosion, the chain lightning and the status effects a
// hit passes on to the enemy struck.
#include <algorithm>
#include <cmath>

#include "combat/arrow.h"
#include "combat/part.h"
#include "combat/player_manager.h"
#include "enemies/enemy.h"
#include "enemies/enemy_roster.h"
#include "enemies/pool_manager.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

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

// Each call rolls until one succeeds: a failed roll leaves `proccedExplosion` clear, so a later
// hit may try again. The threshold is level times 0.25, so level 2 gives 0.5 and level 4 reaches
// 1.
void Arrow::RollExplosion() {
    if (arrowStats.explosionLevel < 1 || proccedExplosion) return;
    if (!(Random::Value() < static_cast<float>(arrowStats.explosionLevel) * EXPLOSION_PROC_CHANCE)) return;
    proccedExplosion = true;
    if (PoolManager::instance)
        PoolManager::instance->GetExplosionEffect(transform().position() + EXPLOSION_OFFSET);
    Explode();
}

// Measures from the arrow's own position, with the rim included. The result is a separate list, so
// Explode can kill enemies while walking it without depending on the roster staying unchanged.
std::vector<Enemy*> Arrow::GetEnemiesInRadius(double) const {
    std::vector<Enemy*> found;
    Vector2 here = Vector2(transform().position());
    for (Enemy* e : EnemyRoster::Current().LivingEnemies())
        if (e && Vector2::Distance(Vector2(e->transform().position()), here) <= arrowStats.explosionRadius)
            found.push_back(e);
    return found;
}

// Needs `explosionDamage` to be set already, which CalculateBodyHit does on a player arrow's hit.
// The enemy just struck is not excluded, so if it is still alive and in range it takes this damage
// too.
void Arrow::Explode() {
    if (SoundManager::instance) SoundManager::instance->PlayFireballHit();
    for (Enemy* e : GetEnemiesInRadius(arrowStats.explosionRadius)) {
        e->GotHit(arrowStats.explosionDamage, DamageType::EXPLOSION, true, Color(0, 0, 0, 0));
        // `isDead` is read after GotHit because the explosion itself may have been the killing
        // blow.
        if (e->isDead) e->ExplodeRagdoll(nullptr, {}, 0, {});
    }
}

void Arrow::ApplyStatusEffects(Enemy* enemy, Part* part, double damage) {
    PlayerManager* player = PlayerManager::instance;
    if (!player || !enemy || enemy->isDead) return;
    if (player->HasRelic(Relic::WEAKEN)) enemy->Weaken();
    if (player->HasRelic(Relic::FIRE_ARROW)) enemy->Burn(damage);
    if (player->HasRelic(Relic::FROST_ARROW)) enemy->Slow();
    // An instant kill's substituted damage never reaches here: one lucky kill must not fell the crowd.
    RollChainLightning(part, damage);
    if (player->HasRelic(Relic::SILENCER)) enemy->Silence();
}

// The chance grows by 0.25 per relic held, so three give 0.75. The flag is set before the chain
// starts, so one arrow cannot start a second chain that would overwrite the running state.
void Arrow::RollChainLightning(Part* part, double damage) {
    PlayerManager* player = PlayerManager::instance;
    if (proccedChainLightning || !player || !player->HasRelic(Relic::CHAIN_LIGHTNING)) return;
    float chance =
        static_cast<float>(player->GetRelicCount(Relic::CHAIN_LIGHTNING)) * CHAIN_LIGHTNING_PROC_CHANCE;
    if (!(Random::Value() < chance)) return;
    proccedChainLightning = true;
    ProcChainLightning(part, damage);
}

void Arrow::ProcChainLightning(Part* part, double damage) {
    if (!part || !part->owner || !PoolManager::instance) return;
    // Clears the jump count and bolt of an earlier chain, since a pooled arrow is reused.
    chain = {};
    chain.active = true;
    chain.damage = damage;
    chain.previous = part->owner;
    // Candidates are fixed here, so enemies that appear later are not jumped to. The enemy struck
    // is left out because it is the chain's starting point.
    for (Enemy* e : EnemyRoster::Current().LivingEnemies())
        if (e && e != part->owner) chain.available.push_back(e);
    ChainJump();
}

// One jump: the nearest candidate to the arrow (not to the last enemy struck) takes its share.
void Arrow::ChainJump() {
    Vector2 from = Vector2(transform().position());
    float playerX = PlayerManager::instance ? PlayerManager::instance->transform().position().x : 0;
    Enemy* target = nullptr;
    float best = 0;
    for (Enemy* e : chain.available) {
        Vector3 at = e->transform().position();
        float d = Vector2::Distance(Vector2(at), from);
        // Both limits are exclusive: an enemy exactly 7 from the arrow, or exactly 13 right of the
        // player, is skipped.
        if (d >= CHAIN_RANGE || at.x - playerX >= CHAIN_RIGHT_LIMIT) continue;
        if (!target || d < best) target = e, best = d;
    }
    // Candidates may have died since the list was built; if the nearest is dead, the chain ends
    // here.
    if (!target || target->isDead || !PoolManager::instance) {
        chain.active = false;
        return;
    }
    // Counted before the damage is worked out, because the count is the divisor below and must be
    // at least 1.
    chain.jumps += 1;
    chain.target = target;
    // Once removed, an enemy cannot be struck again by this chain.
    std::erase(chain.available, target);
    chain.bolt = PoolManager::instance->ProcChainLightning(chain.previous->transform().position() + BOLT_LIFT,
                                                           target->transform().position() + BOLT_LIFT);
    Color boltColor = chain.bolt->bolt.GetLineColor();
    // The share shrinks with each jump: a hit of 120 deals 60, 30, 20, 15, 12 and finally 10.
    target->GotHit(chain.damage * CHAIN_LIGHTNING_DAMAGE_MULTIPLIER / chain.jumps, DamageType::NORMAL, false,
                   boltColor);
    if (target->isDead) {
        target->color = boltColor;
        for (Renderer* r : target->coloredSprites)
            if (r) r->color = boltColor;
        target->DefaultRagdollDeath();
    }
    chain.hopEnd = Time::Now() + CHAIN_HOP_SECONDS;
}

void Arrow::StepChain() {
    if (!chain.active) return;
    if (Time::Now() < chain.hopEnd) {
        // Both ends are set again on each call during the hop, so the bolt follows enemies that
        // move.
        if (chain.previous && chain.target && chain.bolt)
            chain.bolt->bolt.SetPoints(Vector2(chain.previous->transform().position() + BOLT_LIFT),
                                       Vector2(chain.target->transform().position() + BOLT_LIFT));
        return;
    }
    // The bolt fades out on its own; the pool takes it back once it has.
    if (LightningEffect* bolt = chain.bolt; bolt && PoolManager::instance)
        PoolManager::instance->Invoke("DestroyChainLightning", CHAIN_BOLT_FADE_SECONDS, [bolt] {
            if (PoolManager::instance) PoolManager::instance->DestroyChainLightning(bolt);
        });
    chain.bolt = nullptr;
    // Checked only once a hop has ended, so the sixth bolt also gets its full 0.2 s.
    if (chain.jumps >= CHAIN_MAX_JUMPS) {
        chain.active = false;
        return;
    }
    // Must precede ChainJump, which draws the next bolt from `chain.previous`.
    chain.previous = chain.target;
    ChainJump();
}
