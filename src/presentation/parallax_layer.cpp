/*
 * Moves one scenery layer with its target and recycles its tiles. Start records where the target,
 * the layer and each tile begin, and Update derives new positions from those records rather than
 * adding up small steps. Tiles jump only during a stage transition, when their right edge falls
 * behind BackgroundManager::leftCameraBound, a static value that BackgroundManager keeps up to
 * date.
 */
#include "presentation/parallax_layer.h"

#include <algorithm>
#include <limits>

#include "core/run_state.h"
#include "platform/host.h"
#include "presentation/background_manager.h"

using namespace platform;

namespace {
bool IsGround(const ShapeRenderer& tile) {
    return tile.gameObject->tag == "Ground";
}

// The mesh's x range in the tile's local space.
std::pair<float, float> LocalXRange(const ShapeRenderer& tile) {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const auto& v : tile.mesh.vertices) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    // A mesh without vertices leaves lo above hi; it then counts as a zero-width range at the
    // tile's position.
    return lo <= hi ? std::pair{lo, hi} : std::pair{0.0f, 0.0f};
}

void MoveTileTo(ShapeRenderer& tile, float x) {
    Vector3 p = tile.transform().position();
    tile.transform().SetPosition({x, p.y, 0});
}
}  // namespace

float ParallaxLayer::LeftEdge(const ShapeRenderer& tile) {
    auto [lo, hi] = LocalXRange(tile);
    float s = tile.transform().lossyScale().x;
    // A negative scale swaps the ends: a local range of -1 to 3 at scale -2 gives 2 and -6, so the
    // left edge is the smaller product.
    return tile.transform().position().x + std::min(lo * s, hi * s);
}

float ParallaxLayer::RightEdge(const ShapeRenderer& tile) {
    auto [lo, hi] = LocalXRange(tile);
    float s = tile.transform().lossyScale().x;
    return tile.transform().position().x + std::max(lo * s, hi * s);
}

void ParallaxLayer::Start() {
    if (target) targetStartPos = target->position();
    startPos = transform().position();
    initialXPos = startPos.x;
    rendererTpCount.assign(renderersToTp.size(), 0);
    rendererInitialPos.assign(renderersToTp.size(), 0);
    bool firstGround = true;
    for (size_t i = 0; i < renderersToTp.size(); ++i) {
        ShapeRenderer* tile = renderersToTp[i];
        if (!tile) continue;
        // Ground tiles after the first start one width left of the origin, so two of them cover the view.
        if (IsGround(*tile)) {
            if (!firstGround) MoveTileTo(*tile, -Width(*tile));
            firstGround = false;
        }
        // Recorded after the ground tiles are placed, since the jumps are counted from this x.
        rendererInitialPos[i] = tile->transform().position().x;
    }
}

void ParallaxLayer::Update() {
    if (Host::NeverDraws()) {
        StopCalling(BASE_UPDATE);  // the scenery moves nothing but the picture
        return;
    }
    if (strength != 0 && target)
        transform().SetPosition(startPos + (target->position() - targetStartPos) * strength);
    if (!RunState::Current().inStageTransition) return;
    float layerShift = transform().position().x - initialXPos;
    for (size_t i = 0; i < renderersToTp.size(); ++i) {
        ShapeRenderer* tile = renderersToTp[i];
        if (!tile || RightEdge(*tile) >= BackgroundManager::leftCameraBound) continue;
        ++rendererTpCount[i];
        float jump = tpDistance;
        // Two ground tiles of width 10 start at 0 and -10. When the second leaves the view it
        // jumps 20 to land at 10, right next to the first.
        if (IsGround(*tile)) jump = groundTpDistance = 2 * Width(*tile);
        // The tile's x is a world position, so the distance the layer itself has moved is added to
        // the starting x and the jumps made so far.
        MoveTileTo(*tile, layerShift + rendererInitialPos[i] + jump * rendererTpCount[i]);
    }
}
