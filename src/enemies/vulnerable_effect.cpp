/*
 * Builds a ring of orbs and turns it around the enemy. Update moves the pivots through depth, then
 * copies each pivot's x and y to its orb and turns its depth into a drawing order. The four
 * vectors share one index, so entry i in each belongs to the same orb.
 */
#include "enemies/vulnerable_effect.h"

#include <cmath>

#include "platform/shapes.h"
#include "platform/time.h"

using namespace platform;

namespace {
constexpr float ORBIT_RADIUS = 0.42f;
constexpr float ORBIT_SPEED = 2.4f;  // radians per second
constexpr float TWO_PI = 6.2831853f;
}  // namespace

void VulnerableEffect::SetOrbCount(int count, int offset) {
    // A count above the number of orbs shows them all, and 0 hides them all.
    for (size_t i = 0; i < orbs.size(); ++i)
        if (orbs[i]) orbs[i]->SetActive(static_cast<int>(i) < count);
    srOffset = offset;
}

void VulnerableEffect::Update() {
    // The pivots orbit in depth around the body; each orb follows its pivot on the picture plane.
    phase += ORBIT_SPEED * Time::deltaTime;
    // Spacing uses the full set of pivots, not the shown ones: with 5 they sit 72° apart, so two
    // shown orbs are neighbours, not opposites.
    size_t n = pivots.size();
    for (size_t i = 0; i < n; ++i) {
        float a = phase + TWO_PI * static_cast<float>(i) / static_cast<float>(n);
        pivots[i]->transform.localPosition = {ORBIT_RADIUS * std::cos(a), 0.08f * std::sin(2 * a),
                                              ORBIT_RADIUS * std::sin(a)};
        if (i >= orbs.size() || !orbs[i]) continue;
        Vector3 p = pivots[i]->transform.position();
        orbs[i]->transform.SetPosition({p.x, p.y, 0});
        // Positive depth is behind the body: z = 0.42 gives srOffset − 420, z = −0.42 gives
        // srOffset + 420. The glow goes one lower, under its orb.
        int order = srOffset - static_cast<int>(1000 * pivots[i]->transform.localPosition.z);
        if (i < orbSprites.size() && orbSprites[i]) orbSprites[i]->sortingOrder = order;
        if (i < glowSprites.size() && glowSprites[i]) glowSprites[i]->sortingOrder = order - 1;
    }
}

VulnerableEffect* CreateVulnerableEffect(Transform* parent, float height) {
    GameObject* root = GameObject::Create("VulnerableEffect", parent);
    root->SetActive(false);
    root->transform.localPosition = {0, height, 0};
    auto* effect = root->AddComponent<VulnerableEffect>();
    for (int i = 0; i < VulnerableEffect::ORB_COUNT; ++i) {
        GameObject* pivot = GameObject::Create("Pivot", &root->transform);
        GameObject* orb = GameObject::Create("Orb", &root->transform);
        auto* glow = GameObject::Create("Glow", &orb->transform)->AddComponent<ShapeRenderer>();
        shapes::Circle(glow->mesh, {}, 0.13f, Color(1, 0.35f, 0.9f, 0.35f), 20);
        glow->SetSortingLayer("Characters");
        auto* sprite = orb->AddComponent<ShapeRenderer>();
        shapes::Circle(sprite->mesh, {}, 0.065f, Color::Hex(0xFF7BEF), 16);
        sprite->SetSortingLayer("Characters");
        orb->SetActive(false);
        effect->pivots.push_back(pivot);
        effect->orbs.push_back(orb);
        effect->orbSprites.push_back(sprite);
        effect->glowSprites.push_back(glow);
    }
    return effect;
}
