#pragma once
// The visual effects as components: particles, the sprite trail, the lightning bolt and the cloth strip.
// Each follows its object's transform, advances with game time and draws through a SourceRenderer.
#include "platform/behaviour.h"
#include "platform/cloth_strip.h"
#include "platform/lightning.h"
#include "platform/particles.h"
#include "platform/renderer.h"
#include "platform/trail.h"

namespace platform {

/// Shared plumbing: the renderer that draws the effect.
class EffectBase : public Behaviour, public MeshSource {
  public:
    SourceRenderer* renderer = nullptr;

  protected:
    /// The renderer comes with the component, also on an inactive object.
    void OnAttached() override;
};

class ParticleEffect : public EffectBase {
  public:
    explicit ParticleEffect(ParticleSettings settings = {}) : system(std::move(settings)) {}
    ParticleSystem system;
    /// Starts a cycle from where the object is now.
    void Play();
    void Stop() { system.Stop(); }
    bool isPlaying() const { return system.IsAlive(); }
    void BuildMesh(Mesh& out) const override { system.BuildMesh(out); }

  protected:
    void Update() override;
};

class TrailEffect : public EffectBase {
  public:
    explicit TrailEffect(TrailSettings settings = {}) : trail(settings) {}
    Trail trail;
    void SetEmitting(bool on);
    void BuildMesh(Mesh& out) const override { trail.BuildMesh(out); }

  protected:
    void Update() override;
};

class LightningEffect : public EffectBase {
  public:
    explicit LightningEffect(LightningSettings settings = {}) : bolt(settings) {}
    LightningBolt bolt;
    void BuildMesh(Mesh& out) const override { bolt.BuildMesh(out); }

  protected:
    void Update() override { bolt.Step(TimeDelta()); }
    static float TimeDelta();
};

class ClothEffect : public EffectBase {
  public:
    explicit ClothEffect(ClothSettings settings = {}) : cloth(settings) {}
    ClothStrip cloth;
    /// The pinned top edge, in the object's local space.
    Vector2 topLeft{-0.1f, 0}, topRight{0.1f, 0};
    void BuildMesh(Mesh& out) const override { cloth.BuildMesh(out); }

  protected:
    void Update() override;
};

}  // namespace platform
