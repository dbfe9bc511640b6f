/*
 * Strikes the player with lightning from an orb and draws the beam. Attack fixes the damage, shows
 * the bolt and schedules Hit, which applies that damage 0.1 s later unless the boss has fallen
 * meanwhile. The beam is independent of this and is rebuilt every frame from the current
 * positions.
 */
#include "enemies/dark_orb.h"

#include "combat/player_manager.h"
#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "enemies/warlock.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "presentation/sound_manager.h"

using namespace platform;

namespace {
constexpr double ARROW_SHARE_DIVISOR = 2.5, RITUAL_SHARE_DIVISOR = 1.5;
constexpr float BEAM_WIDTH_SCALE = 0.25f;
}  // namespace

void DarkOrb::Attack(bool isArrowHit) {
    if (!owner) return;
    if (isArrowHit && owner->attackStage != 0) return;
    // An orb damage of 30 gives 12 from an arrow and 20 from the ritual. Hit reads this field
    // later, so the last Attack before the landing decides the amount.
    damage = owner->GetOrbDamage() / (isArrowHit ? ARROW_SHARE_DIVISOR : RITUAL_SHARE_DIVISOR);
    if (PoolManager::instance)
        PoolManager::instance->ProcLightningBolt(transform().position(),
                                                 Enemy::PlayerPosition() + Vector3{0, 0.5f, 0});
    Invoke("Hit", 0.1f, [this] { Hit(); });
}

void DarkOrb::Hit() {
    if (SoundManager::instance) SoundManager::instance->PlayWitchLightning();
    PlayerManager* player = PlayerManager::instance;
    if (!player || RunState::Current().isBossDefeated) return;  // a strike already called, from a fallen boss
    player->BlameNextHit(EnemyType::WARLOCK);                   // only the Warlock casts dark orbs
    player->GotHit(damage, DamageType::NORMAL, false, Color(0, 0, 0, 0));
    if (GameObject* impact = player->lightningImpactEffect) {
        impact->SetActive(false);
        impact->SetActive(true);
    }
}

void Laser::Update() {
    if (!lineRenderer) return;
    // The beam's width in the Warlock's terms (power / 3) drawn at a quarter, tapering towards the archer.
    lineRenderer->startWidth = width * BEAM_WIDTH_SCALE;
    // A width of 1 is drawn 0.25 wide at the source and 0.15 at the archer.
    lineRenderer->endWidth = width * BEAM_WIDTH_SCALE * 0.6f;
    lineRenderer->points.resize(2);
    // Each end jitters on its own by up to 0.025, which makes the beam flicker.
    lineRenderer->points[0] = transform().position() + Vector3{0, EffectRandom::Range(-0.025f, 0.025f), 0};
    lineRenderer->points[1] =
        Enemy::PlayerPosition() + Vector3{0, 0.5f + EffectRandom::Range(-0.025f, 0.025f), 0};
}
