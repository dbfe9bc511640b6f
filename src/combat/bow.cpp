#include "combat/bow.h"

using namespace platform;

void Bow::Start() {}
void Bow::LateUpdate() {}
void Bow::Draw(GameObject* h) {
    hand = h;
    currentState = State::Drawing;
}
void Bow::Shoot(float, float, uint32_t) {
    currentArrowList.clear();
}
void Bow::ChangeState(State s) {
    currentState = s;
}
void Bow::CalculateAccuracy(float a) {
    if (a != 0) accuracy = a;
}
void Bow::UpdateAccuracyDots() {}
void Bow::ShowAccuracyDots() {}
void Bow::HideAccuracyDots() {}
Vector3 Bow::GetArrowPosition(int) const {
    return {};
}
void Bow::SetArrowEffect(Arrow*) {}
void Bow::UpdateBowVisual() {}
void Bow::Die() {
    stopped = true;
}
void Bow::Restart() {
    stopped = false;
}
Color Bow::StaminaColor(double, double) {
    return Color::White();
}
bool Bow::IsPlayerBow() const {
    return false;
}
void Bow::SpawnArrows() {}
void Bow::SetStringOrder(int) {}
Bow* CreateEnemyBow(Transform* parent, Character* o) {
    GameObject* obj = GameObject::Create("Bow", parent);
    return obj->AddComponentWith<Bow>([&](Bow& b) { b.owner = o; });
}
