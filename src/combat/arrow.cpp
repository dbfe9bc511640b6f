#include "combat/arrow.h"

using namespace platform;

void Arrow::Awake() {}
void Arrow::Start() {}
void Arrow::Update() {}
void Arrow::Restart() {
    isDestroyed = false;
    isInitialized = false;
    isHit = false;
}
void Arrow::Initialize(float p, float a, uint32_t mask, Character* o, const ArrowStats& stats, bool spear) {
    power = p;
    angle = a + 180;
    layerMask = mask;
    owner = o;
    arrowStats = stats;
    isSpear = spear;
    isInitialized = isHarmful = true;
}
void Arrow::HitObject(Vector2, Transform*) {}
void Arrow::StuckAndFade(Vector2, Transform*, bool, Part*) {
    isHit = true;
}
void Arrow::DelayedDestroy(bool) {
    isHarmful = false;
}
DamageType Arrow::GetDamageType(bool isCrit, bool isHeadshot) {
    if (isCrit) return isHeadshot ? DamageType::CRITHEADSHOT : DamageType::CRIT;
    return isHeadshot ? DamageType::HEADSHOT : DamageType::NORMAL;
}
Vector2 Arrow::PositionAt(float t) const {
    return initialPos + initialVelocity * t;
}
float Arrow::FlightGravity() const {
    return 0;
}
bool Arrow::IsPlayerArrow() const {
    return false;
}
void Arrow::TestCollisions() {}
void Arrow::Bounce(Vector2) {}
void Arrow::BodyHit(Vector2, Transform*, Part*) {}
void Arrow::HideElementVisuals() {}
void Arrow::StopTrail() {}
Arrow* CreateArrowObject(Vector3 position, float rotation, Transform* parent) {
    GameObject* obj = GameObject::Create("Arrow", parent);
    obj->transform.SetPosition(position);
    obj->transform.SetRotation(rotation);
    return obj->AddComponent<Arrow>();
}
