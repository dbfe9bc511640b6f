// The arrow, explosion and chain-lightning pools of the stage.
#include "combat/arrow.h"
#include "combat/character.h"
#include "core/run_state.h"
#include "enemies/pool_manager.h"
#include "platform/particles.h"
#include "presentation/sound_manager.h"

using namespace platform;

namespace {
ParticleSettings ExplosionLook() {
    ParticleSettings s = particle_presets::Sparks(Color::Hex(0xFFB347));
    s.name = "explosion";
    s.capacity = 96;
    s.burstCount = 2;
    s.bursts[0] = {0, 48, 1.6f};
    s.bursts[1] = {0.03f, 24, 0.8f};
    s.sizeMin = 0.08f;
    s.sizeMax = 0.18f;
    return s;
}

constexpr float EXPLOSION_SECONDS = 1.5f;

// Falls back to the origin when there is no current camera.
Vector3 CameraPosition() {
    const platform::Camera* cam = RunState::Current().camera;
    return cam ? cam->transform().position() : Vector3{};
}
}  // namespace

// ---- arrows ---------------------------------------------------------------------------------------------

Arrow* PoolManager::CreateArrow(Vector3 position, float rotation, Transform* parent) {
    return CreateArrowObject(position, rotation, parent);
}

// Take would not set the parent, so a reused arrow is taken from the queue by hand. Its parent
// changes first, so that the position and rotation set afterwards are the final ones. New and
// reused arrows then share the same owner, Restart and activation steps.
Arrow* PoolManager::GetArrow(Character* owner, Vector3 position, float rotation, Transform* parent) {
    Arrow* arrow = nullptr;
    if (arrowPool.Count() == 0) {
        arrow = CreateArrow(position, rotation, parent);
    } else {
        arrow = arrowPool.items.front();
        arrowPool.items.pop_front();
        arrow->transform().SetParent(parent);
        arrow->transform().SetPosition(position);
        arrow->transform().SetRotation(rotation);
    }
    arrow->owner = owner;
    if (arrow->sr) arrow->sr->SetSortingLayer("Player");
    // Runs once the owner is set and before a reused arrow is switched on. Keep that order, so the
    // arrow is not active with the state of its last shot.
    arrow->Restart();
    arrow->gameObject->SetActive(true);
    // Arrows of other characters, or without an owner, stay off this list.
    if (owner && owner->isPlayer) activePlayerArrows.push_back(arrow);
    return arrow;
}

// `isDestroyed` turns a second return into a no-op; queued twice, one arrow would be handed to two
// users. The flag has to be cleared again before the arrow can be returned after its next use.
void PoolManager::DestroyArrow(Arrow* arrow) {
    if (!arrow || arrow->isDestroyed) return;
    // Does nothing for an arrow that was never listed, such as one made in advance by Awake.
    std::erase(activePlayerArrows, arrow);
    arrow->isDestroyed = true;
    arrowPool.Return(arrow, &transform());
}

// ---- explosions -----------------------------------------------------------------------------------------

ParticleEffect* PoolManager::CreateExplosionEffect(Vector3 position) {
    GameObject* obj = GameObject::Create("ExplosionEffect");
    obj->transform.SetPosition(position);
    auto* effect = obj->AddComponent<ParticleEffect>(ExplosionLook());
    effect->renderer->SetSortingLayer("Effects");
    return effect;
}

ParticleEffect* PoolManager::GetExplosionEffect(Vector3 position) {
    ParticleEffect* effect = nullptr;
    if (explosionEffectPool.Count() == 0) {
        effect = CreateExplosionEffect(position);
    } else {
        effect = explosionEffectPool.items.front();
        explosionEffectPool.items.pop_front();
        effect->transform().SetPosition(position);
    }
    // Off and on again, so that an effect still playing starts over where it is now.
    effect->gameObject->SetActive(false);
    effect->gameObject->SetActive(true);
    effect->system.Clear();
    effect->Play();
    // Nobody hands explosions back; the pool takes each back once its sparks are gone, unless it has been
    // handed back and taken again meanwhile.
    int taken = ++explosionTakes[effect];
    // An effect taken at 0 s, returned at 1 s and retaken at 1.2 s has count 2 when the first
    // timer fires at 1.5 s holding 1, so it plays on. One returned but not retaken keeps its
    // count, and the activeSelf test skips it.
    Invoke("DestroyExplosionEffect", EXPLOSION_SECONDS, [this, effect, taken] {
        if (explosionTakes[effect] == taken && effect->gameObject->activeSelf())
            DestroyExplosionEffect(effect);
    });
    return effect;
}

void PoolManager::DestroyExplosionEffect(ParticleEffect* effect) {
    // An effect already back in the pool is not queued twice.
    if (!effect || !effect->gameObject->activeSelf()) return;
    // Return deactivates the effect, and the test above and the timer in GetExplosionEffect both
    // read inactive as already pooled.
    explosionEffectPool.Return(effect, &transform());
}

// ---- chain lightning ------------------------------------------------------------------------------------

LightningEffect* PoolManager::CreateChainLightning() {
    GameObject* obj = GameObject::Create("ChainLightning");
    obj->transform.SetPosition(CameraPosition());
    LightningSettings look;
    look.lineColor = Color::Hex(0xB9A4FF);
    auto* bolt = obj->AddComponent<LightningEffect>(look);
    bolt->renderer->SetSortingLayer("Effects");
    return bolt;
}

// No timer takes this bolt back, unlike an explosion: the caller has to pass it to
// DestroyChainLightning when done, or it never becomes available for reuse.
LightningEffect* PoolManager::ProcChainLightning(Vector3 startPos, Vector3 endPos) {
    LightningEffect* bolt = nullptr;
    if (chainLightningPool.Count() == 0) {
        bolt = CreateChainLightning();
    } else {
        bolt = chainLightningPool.items.front();
        chainLightningPool.items.pop_front();
        bolt->transform().SetPosition(CameraPosition());
    }
    bolt->gameObject->SetActive(true);
    // The ends come from the arguments, with z dropped, and not from the object's own position,
    // which was set to the camera's.
    bolt->bolt.Fire({startPos.x, startPos.y}, {endPos.x, endPos.y});
    if (SoundManager::instance) SoundManager::instance->PlayChainLightning();
    return bolt;
}

void PoolManager::DestroyChainLightning(LightningEffect* bolt) {
    // A bolt already back in the pool is not queued twice.
    if (!bolt || !bolt->gameObject->activeSelf()) return;
    chainLightningPool.Return(bolt, &transform());
}
