/*
 * Sets up the stage's physics when the manager wakes: layer names, the pairs that may collide, and
 * gravity. The pairs start from a blank table, so a new layer touches nothing until it is given a
 * line here.
 */
#include "combat/custom_physics_manager.h"

#include "platform/engine.h"
#include "platform/physics.h"

void CustomPhysicsManager::ConfigureLayers(platform::PhysicsLayers& layers) {
    // The position in this list is the layer number, and the names must be set before the lookups
    // below.
    const char* names[] = {"Default", "Player", "Enemy", "Obstacle", "Fireball", "Ragdoll", "PhantomBlade"};
    for (int i = 0; i < 7; ++i) layers.SetName(i, names[i]);
    // Limbs fall onto the ground and nothing else; everything else is found by ray casts and triggers.
    for (int a = 0; a < platform::PHYSICS_LAYER_COUNT; ++a)
        for (int b = a; b < platform::PHYSICS_LAYER_COUNT; ++b) layers.SetCollision(a, b, false);
    int ragdoll = layers.NameToLayer("Ragdoll"), ground = layers.NameToLayer("Obstacle");
    layers.SetCollision(ragdoll, ground, true);
    layers.SetCollision(layers.NameToLayer("Enemy"), layers.NameToLayer("PhantomBlade"), true);
    layers.SetCollision(layers.NameToLayer("Player"), layers.NameToLayer("Fireball"), true);
}

void CustomPhysicsManager::Awake() {
    instance = this;
    ConfigureLayers(platform::Engine::Current().physics->Layers());
    platform::Engine::Current().physics->RefreshFilters();
    // Physics receives the value as it is now, whereas Gravity() reads the field at each call.
    platform::Engine::Current().physics->SetGravity({0, gravity});
}
