#include "enemies/shield.h"

#include <array>

#include "combat/arrow.h"
#include "combat/player_manager.h"
#include "core/math_helper.h"
#include "enemies/pool_manager.h"

using namespace platform;

namespace {
Vector2 Flat(Vector3 v) {
    return {v.x, v.y};
}
}  // namespace

void Shield::Start() {
    if (topTransform) previousTopPos = Flat(topTransform->position());
    if (bottomTransform) previousBottomPos = Flat(bottomTransform->position());
}

void Shield::Activate() {
    isActive = true;
    if (collider) collider->SetEnabled(true);
}

void Shield::Deactivate() {
    isActive = false;
    if (collider) collider->SetEnabled(false);
}

void Shield::Sweep() {
    if (!isActive || !topTransform || !bottomTransform) return;
    if (PlayerManager::instance && PlayerManager::instance->HasRelic(Relic::SHIELD_BREAKER)) return;
    Vector2 top = Flat(topTransform->position());
    Vector2 bottom = Flat(bottomTransform->position());
    // A jump of a unit or more to the right means the bearer was just placed far away: no sweep.
    if (top.x - previousTopPos.x < 1 && PoolManager::instance) {
        const std::array<Vector2, 4> quad{previousTopPos, top, bottom, previousBottomPos};
        // Deflecting returns nothing to the list here, but an arrow's hit may; walk a copy (kept between
        // frames, so the sweep allocates nothing once warm).
        sweepArrows.assign(PoolManager::instance->activePlayerArrows.begin(),
                           PoolManager::instance->activePlayerArrows.end());
        for (Arrow* arrow : sweepArrows) {
            if (!arrow || !arrow->tip || !arrow->isInitialized || arrow->isHit || !arrow->isHarmful) continue;
            Vector2 tip = Flat(arrow->tip->position());
            if (!MathHelper::ContainsPoint(quad, tip)) continue;
            arrow->HitObject({(top.x + bottom.x) / 2, tip.y}, &transform());
        }
    }
    previousTopPos = top;
    previousBottomPos = bottom;
}
