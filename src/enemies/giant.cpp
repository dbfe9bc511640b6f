#include "enemies/giant.h"

#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "presentation/sound_manager.h"
#include "save/comfort_settings.h"

using namespace platform;

namespace {
// Shakes move the camera's parent when it has one, else the camera itself.
Transform* ShakenTransform() {
    Camera* cam = RunState::Current().camera;
    if (!cam) return nullptr;
    return cam->transform().parent() ? cam->transform().parent() : &cam->transform();
}

// The shake belongs to the giant, so a giant put away mid-shake stops it. It shakes about the view's
// resting place, never about wherever another shake has just thrown the view: started from a shaken value,
// a shake would settle there and leave the archer shoved aside for the rest of the stage.
TweenHandle ShakeCamera(Behaviour& owner, Transform* t, float strength) {
    strength = ComfortSettings::ShakeStrength(strength);
    const bool isHolder = !t->gameObject()->GetComponent<Camera>();
    Vector3 rest = isHolder ? camera_rig::HOLDER_REST : Vector3{t->localPosition.x, 2, -10};
    return owner.TweenShake([rest] { return rest; }, [t](Vector3 v) { t->localPosition = v; }, 0.5f,
                            {strength, strength, 0}, 10);
}
}  // namespace

void Giant::SendToPool() {
    Enemy::SendToPool();
    if (PoolManager::instance) PoolManager::instance->DestroyGiant(this);
}

void Giant::Die() {
    shakeTween.Complete();
    MeleeEnemy::Die();
}

void Giant::OnAnimationEvent(const EventKey& e) {
    if (e.name != "giantStep") {
        MeleeEnemy::OnAnimationEvent(e);
        return;
    }
    if (SoundManager::instance) SoundManager::instance->PlayGiantStep();
    Transform* t = ShakenTransform();
    if (!t) return;
    if (!t->gameObject()->GetComponent<Camera>()) {
        shakeTween.Kill();
        t->localPosition = camera_rig::HOLDER_REST;
    } else {
        // A camera without a rig parent goes back to its own resting place first.
        shakeTween.Complete();
    }
    shakeTween = ShakeCamera(*this, t, 0.15f);
}

void Giant::OnStrike() {
    if (isDead) return;
    if (SoundManager::instance) SoundManager::instance->PlayGiantStep();
    shakeTween.Complete();
    if (Transform* t = ShakenTransform()) shakeTween = ShakeCamera(*this, t, 1);
    StrikePlayer();
    ChangeState(State::Idle);
}
