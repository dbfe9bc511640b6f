#include "combat/bow_visual.h"

using namespace platform;

void BowVisual::SetSortingOrderToIdle() {
    if (sr) sr->sortingOrder = IDLE_ORDER;
}
void BowVisual::SetSortingOrderToDrawing() {
    if (sr) sr->sortingOrder = DRAWING_ORDER;
}
BowVisual* CreateBowVisual(Transform* parent, const std::string&) {
    GameObject* obj = GameObject::Create("BowVisual", parent);
    return obj->AddComponent<BowVisual>();
}
