/*
 * Steers a missile towards a stored point and ends its flight in a burst. Initialize sets the
 * heading that Update then turns frame by frame. OnHit adds damage to Explode, while an arrow or
 * the boss's fall calls Explode alone. The burst effect has its own behaviour, which watches the
 * particles and hands the effect back.
 */
#include "enemies/magic_missile.h"

#include <cmath>

#include "combat/player_manager.h"
#include "core/math_helper.h"
#include "core/run_state.h"
#include "enemies/enemy.h"
#include "enemies/pool_manager.h"
#include "enemies/warlock.h"
#include "platform/time.h"
#include "presentation/sound_manager.h"

using namespace platform;

void MagicMissile::Awake() {
    targetPos = Enemy::PlayerPosition() + Vector3{0, 0.5f, 0};
}

void MagicMissile::Initialize(int side, double missileDamage, Warlock* caster) {
    damage = missileDamage;
    owner = caster;
    angle = (50.0f * static_cast<float>(side) + 200.0f) * DEG2RAD;
}

void MagicMissile::Update() {
    // The boss has fallen: a missile still in flight bursts where it is.
    if (RunState::Current().isBossDefeated) {
        Explode();
        return;
    }
    Vector3 p = transform().position();
    float wanted = std::atan2(targetPos.y - p.y, targetPos.x - p.x);
    // Keeps the wanted angle on the same scale as the launch headings. For a target slightly below
    // and to the left atan2 gives -3.1; unshifted, a heading of 2.62 would turn the long way round
    // instead of going up to 3.18.
    if (wanted < 0) wanted += 2 * PI;
    float step = TURN_RATE * Time::deltaTime;
    angle += std::clamp(wanted - angle, -step, step);
    p += Vector3{std::cos(angle), std::sin(angle), 0} * (SPEED * Time::deltaTime);
    transform().SetPosition(p);
    transform().SetRotation(angle * RAD2DEG);
    // Arrival is judged by x alone, against the archer's present position and not targetPos.
    if (p.x < Enemy::PlayerPosition().x + 0.1f) OnHit();
}

void MagicMissile::OnHit() {
    Explode();
    PlayerManager* player = PlayerManager::instance;
    // The owner and damage are read after the missile has gone back to its pool, so the return
    // must not clear them.
    if (owner && !owner->isDead && player) {
        player->BlameNextHit(owner->type);
        player->GotHit(damage, DamageType::EXPLOSION, false, Color(0, 0, 0, 0));
    }
}

void MagicMissile::Explode() {
    if (SoundManager::instance) SoundManager::instance->PlayFireballHit();
    Vector3 at = transform().position();
    if (!PoolManager::instance) {
        gameObject->SetActive(false);
        return;
    }
    PoolManager::instance->DestroyMagicMissile(this);
    PoolManager::instance->GetMagicMissileExplosionEffect(at);
}

void MagicMissile::Restart() {
    gameObject->SetActive(false);
    if (trail) trail->trail.Clear();
}

void MagicMissile::OnStruckByArrow(Arrow&) {
    // An inactive missile is already spent and must not be returned a second time.
    if (gameObject->activeSelf()) Explode();
}

void DestroyMagicMissileExplosion::OnEnable() {
    // A reused effect would otherwise remember its last burst and could be handed back before the
    // new one plays.
    started = false;
}

void DestroyMagicMissileExplosion::Update() {
    // The first frame after a take starts the burst; from then on, an effect with no particle left is done.
    if (!effect) return;
    if (!started) {
        started = effect->isPlaying();
        return;
    }
    if (!effect->isPlaying() && PoolManager::instance)
        PoolManager::instance->DestroyMagicMissileExplosionEffect(effect);
}
