/*
 * Gives the hostile characters their strength, their hit gate, their status effects and their
 * bookkeeping between lives. Start scales the authored values once; CalculateDamageAndHp then
 * derives the final values from them, at Start and again at each Restart. Hits pass the range gate
 * and the vulnerable bonus before Character handles them, burn ticks included. Die tells the
 * roster but leaves the enemy in its list; SendToPool removes it, and Restart clears the effects
 * for the next life. The measured view corners are static, so all enemies share them.
 */
#include "enemies/enemy.h"

#include <algorithm>
#include <cmath>

#include "combat/player_manager.h"
#include "combat/ragdoll.h"
#include "core/palette.h"
#include "core/random_manager.h"
#include "core/run_state.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_roster.h"
#include "enemies/phantom_blade_collider.h"
#include "enemies/pool_manager.h"
#include "enemies/vulnerable_effect.h"
#include "items/item.h"
#include "items/player_stats.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"
#include "save/save_load_manager.h"
#include "services/remote_config_manager.h"

using namespace platform;

namespace {
constexpr float SILENCE_SECONDS = 2;

// Fractional tuning constants are single-precision values; widening them keeps results identical to the
// authored balance tables.
constexpr double F(float v) {
    return static_cast<double>(v);
}

// The multiplier for an enemy g levels above the bow. A bow at or above the level costs nothing,
// and the factor stops growing at a gap of 4.
double LevelGapFactor(int g) {
    if (g <= 0) return 1.0;
    if (g == 1) return F(1.4f);
    if (g == 2) return F(1.8f);
    if (g == 3) return F(2.3f);
    return 3.0;
}

int CurrentChapter() {
    return SaveLoadManager::instance ? SaveLoadManager::instance->playerData.currentChapter : 1;
}
// With no bow equipped the level is 0, so the whole stage level counts as the gap.
int EquippedBowLevel() {
    if (!SaveLoadManager::instance) return 0;
    const auto& bow =
        SaveLoadManager::instance->playerItemData.equippedItems[static_cast<size_t>(ItemType::BOW)];
    return bow ? bow->level : 0;
}
}  // namespace

float Enemy::ActionRange(float min, float max) {
    if (RandomManager::instance) return RandomManager::instance->Range(min, max, RandomType::EnemyAction);
    return Random::Range(min, max);
}

int Enemy::ActionInt(int min, int maxExclusive) {
    if (RandomManager::instance)
        return RandomManager::instance->Range(min, maxExclusive, RandomType::EnemyAction);
    return min;
}

float Enemy::BodyHeight() const {
    const EnemyKind* kind = FindEnemyKind(type);
    return kind ? kind->looks.height : EnemyLooks{}.height;
}

// Measuring first picks up a changed screen size, so callers need not call CalculateEdgePoints
// themselves.
float Enemy::TopOfView() {
    CalculateEdgePoints();
    return RunState::Current().isEdgePointsCalculated ? screenLeftTopPoint.y : 7.0f;
}

void Enemy::ReplayEffect(GameObject* effect) {
    if (!effect) return;
    effect->SetActive(false);
    effect->SetActive(true);
}

Vector3 Enemy::PlayerCenter() {
    PlayerManager* p = PlayerManager::instance;
    if (!p) return {};
    return p->centerPoint ? p->centerPoint->position() : p->transform().position();
}

Vector3 Enemy::PlayerPosition() {
    return PlayerManager::instance ? PlayerManager::instance->transform().position() : Vector3{};
}

// The multipliers are applied to the authored fields in place, so a second Start on the same
// object would compound them. Restart leaves these fields alone and only derives from them.
void Enemy::Start() {
    Character::Start();
    startingVelocity = startingVelocity * RemoteConfigManager::enemyMoveSpeedMultiplier;
    velocity = startingVelocity;
    damage *= RemoteConfigManager::enemyDamageMultiplier;
    maxHp *= RemoteConfigManager::enemyHpMultiplier;
    CalculateDamageAndHp();
    // Restart switches the collider on only if it has an owner, so one that is inactive here stays
    // off in later lives too.
    if (pbc && pbc->gameObject->activeInHierarchy()) pbc->owner = this;
}

// Derives damage and health from the authored values and refills the health. Calling it in
// mid-life would therefore heal the enemy and undo a Weaken.
void Enemy::CalculateDamageAndHp() {
    const int c = CurrentChapter();
    const int s = RunState::Current().stage;
    const float level = stage_rules::GetPlayerLevelFromStage(c, s);
    const double L = level;
    const int b = EquippedBowLevel();

    // The two steps multiply: damage 10 at level 10 becomes 30 here and 60 after the next line.
    double D = damage + damage * L * F(0.2f);
    D = D + D * L * F(0.1f);
    const float hpLevelFactor = 1.0f + 0.015f * level;
    // Health grows exponentially instead: at level 10 the factor is about 2.59 * 1.15, so 20
    // becomes about 59.7.
    double H = maxHp * std::pow(F(1.1f), L) * hpLevelFactor;

    float relief = 0;
    if (s <= 5) {
        if (c == 1)
            relief = 0.7f;
        else if (c == 2)
            relief = 0.35f;
        else if (c == 3)
            relief = 0.175f;
    }
    // Eases only the damage, and less with each stage: in chapter 1 stage 1 keeps 30% of it, stage
    // 5 keeps 86%, and from stage 6 on it is whole.
    if (relief > 0) D = D * (1.0f - relief * static_cast<float>(6 - s) / 5.0f);

    // Adding 0.5 before the cast rounds a positive gap to the nearest level: level 7.3 against bow
    // 5 gives 2.8, so g is 2 and the factor 1.8.
    const int g = static_cast<int>(level - static_cast<float>(b) + 0.5f);
    const double e = LevelGapFactor(g);
    D *= e;
    H *= e;

    // The integer division makes this rise in steps of 20 stages: stage 45 counts as 2, which
    // gives 1.75 in chapter 1 and 2.5 in the others.
    const double B = 1 + (c == 1 ? 0.375 : 0.75) * (s / 20);
    finalDamage = D * B * F(0.85f) * F(0.7f) * F(0.8f);
    finalMaxHp = H * B * F(0.85f) * F(0.5f) * F(0.8f);
    currentHp = finalMaxHp;
}

// ---- hits -----------------------------------------------------------------------------------------------

bool Enemy::IsBeyondHitRange() const {
    // Without a player there is no limit to measure from, so hits count at any distance.
    if (!PlayerManager::instance) return false;
    float limit = PlayerManager::instance->transform().position().x + stage_rules::ARROW_HIT_MIN_DISTANCE;
    return transform().position().x > limit;
}

// Stacks add up rather than compound: three stacks add three times the percentage of the original
// amount.
double Enemy::WithVulnerableBonus(double amount) const {
    if (vulnerableStackCount < 1) return amount;
    return amount + vulnerableStackCount * amount * PlayerManager::COMBO_DAMAGE_STACK_PERCENTAGE;
}

// The caller's dodge flag and fade colour are ignored here: Character gets true and a fully
// transparent colour. False means that the hit was refused or that Character returned false.
bool Enemy::GotHit(double amount, Vector3 bleedPos, float bleedRotation, DamageType damageType, bool, Color) {
    if (isDead || IsBeyondHitRange()) return false;
    return Character::GotHit(WithVulnerableBonus(amount), bleedPos, bleedRotation, damageType, true,
                             Color(0, 0, 0, 0));
}

// Burn ticks arrive through this overload, so they gain the vulnerable bonus and do nothing while
// the enemy is beyond the hit range.
void Enemy::GotHit(double amount, DamageType damageType, bool, Color fadeColor) {
    if (isDead || IsBeyondHitRange()) return;
    Character::GotHit(WithVulnerableBonus(amount), damageType, false, fadeColor);
}

// ---- life -----------------------------------------------------------------------------------------------

void Enemy::Die() {
    Character::Die();
    if (pbc) pbc->gameObject->SetActive(false);
    gameObject->SetActive(false);
    isWeakened = false;
    isBurning = false;
    EnemyRoster* roster = EnemyRoster::Published();
    if (!roster || !roster->enemies) return;
    // The enemy is still in the roster's list while the listeners run. The return above also skips
    // the heal when there is no roster.
    roster->onEnemyDied.Notify(this);
    PlayerManager* player = PlayerManager::instance;
    if (player && !player->isDead && PlayerStats::healOnKill != 0 && type != EnemyType::ZOMBIE)
        player->Heal(PlayerStats::healOnKill);
}

void Enemy::Restart() {
    Character::Restart();
    // A burn tick still pending from the last life must not join a new burn of this one.
    CancelInvoke("StartDot");
    if (pbc && pbc->owner) pbc->gameObject->SetActive(true);
    if (burnEffect) burnEffect->SetActive(false);
    if (silenceEffect) silenceEffect->SetActive(false);
    // Recomputing restores the damage that Weaken cut, which is why isWeakened can simply be
    // cleared below.
    CalculateDamageAndHp();
    velocity = startingVelocity;
    if (ragdoll) ragdoll->Restart();
    if (vulnerableEffect) vulnerableEffect->gameObject->SetActive(false);
    if (skeletonAnimation) {
        skeletonAnimation->state.ClearTrack();
        skeletonAnimation->state.SetEmptyAnimation(0);
        TrackEntry* entry = skeletonAnimation->state.SetAnimation(startingAnimation, true);
        // Each life starts its walk at another phase, so a crowd does not march in lockstep; counted, not
        // drawn, so the random streams stay as they are. The stage's pools keep the count, so every stage
        // scene walks its crowd the same way from its first enemy.
        if (entry && staggerStartingAnimation && entry->Duration() > 0) {
            int lives = PoolManager::instance ? PoolManager::instance->staggeredLives++ : 0;
            // With a walk of 1 s, successive lives start at 0, 0.29, 0.58, 0.87 and then 0.16. The
            // check for a positive duration keeps fmod from dividing by zero.
            entry->trackTime = std::fmod(0.29f * static_cast<float>(lives), entry->Duration());
        }
        // Undoes the slower playback set by Slow; the velocity was reset above for the same
        // reason.
        skeletonAnimation->SetTimeScale(1);
    }
    isWeakened = false;
    isBurning = false;
    isSlowed = false;
    isSilenced = false;
    dotDamage = 0;
    vulnerableStackCount = 0;
}

void Enemy::SendToPool() {
    EnemyRoster* roster = EnemyRoster::Published();
    if (roster && roster->enemies) std::erase(*roster->enemies, this);
}

void Enemy::Update() {
    Character::Update();
    if (isSilenced && Time::time > silenceStartTime + SILENCE_SECONDS) UnSilence();
}

// ---- status effects -------------------------------------------------------------------------------------

void Enemy::Weaken() {
    // The guard keeps repeated hits from multiplying the damage down again and again within one
    // life.
    if (isWeakened) return;
    isWeakened = true;
    finalDamage *= F(PlayerManager::WEAKEN_PERCENTAGE);
}

// Only the first hit schedules a tick, because StartDot then reschedules itself; scheduling on
// each hit would run several chains at once. Later hits just raise the damage of the coming ticks.
void Enemy::Burn(double hitDamage) {
    if (!isBurning) {
        if (burnEffect) burnEffect->SetActive(true);
        isBurning = true;
        dotDamage = F(PlayerManager::FIRE_ARROW_DOT_MULTIPLIER) * hitDamage;
        Invoke("StartDot", 1, [this] { StartDot(); });
        return;
    }
    // The cap is 30% of the player's mean damage: with a range of 20 to 40 it is 9.
    double cap = DOT_MAX_DAMAGE_MULTIPLIER * (PlayerStats::finalMinDamage + PlayerStats::finalMaxDamage) / 2;
    dotDamage = std::min(cap, dotDamage + F(PlayerManager::FIRE_ARROW_DOT_MULTIPLIER) * hitDamage);
}

// Ticks once a second until the enemy dies or isBurning is cleared; the burn has no time limit of
// its own. Die clears the flag, so a tick left over from another cause of death ends at the first
// line.
void Enemy::StartDot() {
    if (!isBurning) return;
    GotHit(dotDamage, DamageType::BURN, false, palette::BURN);
    if (!isDead) {
        Invoke("StartDot", 1, [this] { StartDot(); });
        return;
    }
    color = palette::BURN;
    if (!isBoss) DefaultRagdollDeath();
    for (auto* r : coloredSprites)
        if (r) r->color = palette::BURN;
}

// Works once per life, since a second call would slow the velocity again. Movement and animation
// take the same factor and so stay in step.
void Enemy::Slow() {
    if (isSlowed) return;
    if (SoundManager::instance) SoundManager::instance->PlayFrostArrowHit();
    isSlowed = true;
    SetColor(palette::FROST);
    // A flash already running (the frost arrow's own hit) would settle back into the old tint: let it
    // settle into the frost instead.
    if (colorTween.IsActive() && skeletonAnimation)
        FadeColor(skeletonAnimation->tint);
    else
        ApplyTint(palette::FROST);
    if (skeletonAnimation) skeletonAnimation->SetTimeScale(PlayerManager::FROST_ARROW_SLOW_PERCENTAGE);
    velocity = velocity * PlayerManager::FROST_ARROW_SLOW_PERCENTAGE;
}

// The count stops at the maximum, so 4 + 3 gives 5. It is kept even when there is no effect object
// to show it, because the damage bonus depends on it.
void Enemy::GetVulnerable(int stack) {
    vulnerableStackCount = std::min(vulnerableStackCount + stack, MAX_VULNERABLE_STACK_COUNT);
    if (!vulnerableEffect) return;
    vulnerableEffect->gameObject->SetActive(true);
    vulnerableEffect->SetOrbCount(vulnerableStackCount, sortingOrder);
}

// A silence during a silence replays the mark and starts the 2 s afresh; the times do not add up.
void Enemy::Silence() {
    ReplayEffect(silenceEffect);
    isSilenced = true;
    silenceStartTime = Time::Now();
}

void Enemy::UnSilence() {
    isSilenced = false;
    if (silenceEffect) silenceEffect->SetActive(false);
}

// ---- the red death look of the player's death -----------------------------------------------------------

void Enemy::ActivateDeathEffect() {
    // The limbs are frozen and the look is set before the ragdoll is activated; Die comes last
    // because it switches this object off.
    if (ragdoll) {
        ragdoll->FreezeLimbs();
        ragdoll->ActivateDeathEffect();
        ActivateRagdoll();
    }
    Die();
    for (auto* r : heldObjects) {
        if (!r) continue;
        r->material = Material::RedDeath;
        r->SetSortingLayer("DeathEffectRed");
    }
}

void Enemy::DeactivateDeathEffect() {
    if (ragdoll) {
        ragdoll->DeactivateDeathEffect();
        ActivateRagdoll();
    }
    Die();
    for (auto* r : heldObjects)
        if (r) r->material = Material::Normal;
}

// ---- screen corners -------------------------------------------------------------------------------------

void Enemy::CalculateEdgePoints() {
    RunState* run = RunState::Published();
    if (!run) return;
    // Measured again only when the screen's size (so the view's height) has changed since.
    if (run->isEdgePointsCalculated && measuredWidth == Screen::width && measuredHeight == Screen::height)
        return;
    Camera* cam = run->camera;
    if (!cam) return;  // no stage camera yet: try again at the next stage start
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // As the view stands in play: the stage starts with the camera still at its entrance height, and a
    // shake may be running.
    const Vector3 lift{0, camera_rig::PLAY_HEIGHT - cam->transform().position().y, 0};
    // Screen y runs upwards from 0 at the bottom. The lift corrects height only: a camera 3 above
    // its play height has its corners moved down by 3.
    screenLeftTopPoint = cam->ScreenToWorldPoint({0, h}) + lift;
    screenRightTopPoint = cam->ScreenToWorldPoint({w, h}) + lift;
    screenRightBottomPoint = cam->ScreenToWorldPoint({w, 0}) + lift;
    screenLeftBottomPoint = cam->ScreenToWorldPoint({0, 0}) + lift;
    measuredWidth = Screen::width;
    measuredHeight = Screen::height;
    // Set only after all four corners are stored, so an early return for want of a camera leaves
    // the measuring to a later call.
    run->isEdgePointsCalculated = true;
}
