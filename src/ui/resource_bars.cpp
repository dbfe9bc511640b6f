/*
 * Creates a ResourceBars object under a canvas and offers a null-tolerant resize that writes
 * sizeDelta only when it differs.
 */
#include "ui/resource_bars.h"

using namespace platform;

void ResourceBars::Start() {}
void ResourceBars::Update() {}
void ResourceBars::Resize(RectTransform* rect, Vector2 size) {
    if (rect && !(rect->sizeDelta == size)) rect->sizeDelta = size;
}
ResourceBars* BuildResourceBars(Transform* canvas) {
    GameObject* obj = GameObject::Create("ResourceBars", canvas);
    return obj->AddComponent<ResourceBars>();
}
