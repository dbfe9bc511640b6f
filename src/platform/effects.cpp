/*
 * Connects the effect simulations to their game objects. Attaching an effect adds a renderer that
 * takes its mesh from the effect, and each Update then steps the simulation by game time, after
 * the particles, trail and cloth have been given the transform's current place.
 */
#include "platform/effects.h"

#include "platform/host.h"
#include "platform/time.h"

namespace platform {

void EffectBase::OnAttached() {
    renderer = gameObject->AddComponent<SourceRenderer>();
    renderer->source = this;
    renderer->SetSortingLayer("Effects");
    Behaviour::OnAttached();
}

void ParticleEffect::Play() {
    system.SetPosition(transform().position());
    system.SetRotation(transform().rotation());
    system.Play();
}

void ParticleEffect::Update() {
    system.SetPosition(transform().position());
    system.SetRotation(transform().rotation());
    system.Step(Time::deltaTime);
}

void TrailEffect::SetEmitting(bool on) {
    // Without this the trail would begin emitting at the place it was last given.
    if (on) trail.SetPosition(transform().position());
    trail.SetEmitting(on);
}

void TrailEffect::Update() {
    trail.SetPosition(transform().position());
    trail.Step(Time::deltaTime);
}

float LightningEffect::TimeDelta() {
    return Time::deltaTime;
}

void ClothEffect::Update() {
    if (Host::NeverDraws()) return;  // the cloth moves nothing but the picture
    // Set before Step, so the cloth is simulated against this frame's edge.
    cloth.SetTopEdge(transform().TransformPoint(Vector3(topLeft)),
                     transform().TransformPoint(Vector3(topRight)));
    cloth.Step(Time::deltaTime);
}

}  // namespace platform
