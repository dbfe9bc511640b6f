/*
 * Builds a cloth cape in the colours of a cloak picture and pins it to a slot on the wearer.
 * CreateCloak makes a free-standing object, and Equip then hangs it in place.
 */
#include "combat/cloak.h"

#include "items/item_art.h"
#include "platform/log.h"

using namespace platform;

namespace {
// Used for both the cloth width and the pinned corners, so the 0.22 wide top edge spans exactly
// from -0.11 to 0.11.
constexpr float TOP_HALF_WIDTH = 0.11f;
}

void Cloak::Equip(Transform* cloakSlot) {
    transform().SetParent(cloakSlot);
    // Local values count from the new parent, so they are cleared after the re-parenting. The
    // cloth is reset last, once the object is in its final place.
    transform().localPosition = {};
    transform().localRotation = 0;
    if (cloth) cloth->cloth.Reset();
}

void Cloak::Destroy() {
    GameObject::Destroy(gameObject);
}

Cloak* CreateCloak(const std::string& spriteName) {
    ClothSettings look;
    look.columns = 3;
    look.rows = 6;
    look.width = 2 * TOP_HALF_WIDTH;
    look.length = 0.78f;
    look.flare = 0.8f;
    if (!ItemArt::CloakColors(spriteName, look.color, look.trimColor))
        log::Warning("Cloak picture '{}' not found; the cape keeps plain colours", spriteName);
    GameObject* obj = GameObject::Create("Cloak");
    auto* cloth = obj->AddComponent<ClothEffect>(look);
    // Across the shoulders: the slot's x runs up the back, its y towards the archer's back.
    cloth->topLeft = {0, -TOP_HALF_WIDTH};
    cloth->topRight = {0, TOP_HALF_WIDTH};
    cloth->renderer->SetSortingLayer("Characters");
    cloth->renderer->sortingOrder = -100;  // behind every body
    return obj->AddComponentWith<Cloak>([&](Cloak& c) {
        c.cloth = cloth;
        c.sr = cloth->renderer;
    });
}
