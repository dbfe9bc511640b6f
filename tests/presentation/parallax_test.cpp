// The scenery's motion: parallax fractions, leapfrogging tiles and ground, drifting clouds that wrap.
#include <gtest/gtest.h>

#include "core/run_state.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/shapes.h"
#include "presentation/background_manager.h"
#include "presentation/parallax_layer.h"

using namespace platform;

namespace {
// An engine with a camera 12 units wide at the origin, published to the run state.
struct SceneryFixture : ::testing::Test {
    Engine engine;
    RunState run;
    Camera* cam = nullptr;
    Scene* scene = nullptr;
    // The screen's aspect is 1200 / 600 = 2 and the orthographic size is half the view's height,
    // so the view is 6 units high and 6 × 2 = 12 wide. With the camera at x 0 it spans -6 to 6.
    void SetUp() override {
        Screen::width = 1200;
        Screen::height = 600;
        SceneManager::Register("Scenery", [](Scene&) {});
        engine.scenes.LoadSceneAsync("Scenery", LoadSceneMode::Single);
        engine.Frame(0.01f);
        scene = engine.scenes.GetActiveScene();
        GameObject* camObj = scene->CreateObject("Camera");
        cam = camObj->AddComponent<Camera>();
        cam->orthographicSize = 3;
        camObj->transform.localPosition = {0, 2, -10};
        run.camera = cam;
        run.Publish();
    }
    // Runs before the fixture's members are destroyed, so the run is withdrawn while it and the
    // engine still exist.
    void TearDown() override { run.Withdraw(); }
    // The rectangle is centred on its own origin, so its edges lie at x ± width / 2 from the
    // parent. The tag must be "Ground" for a layer to treat the tile as ground.
    ShapeRenderer* Tile(Transform* parent, float x, float width, const char* tag = "Untagged") {
        GameObject* obj = GameObject::Create("Tile", parent);
        obj->tag = tag;
        obj->transform.localPosition = {x, 0, 0};
        auto* r = obj->AddComponent<ShapeRenderer>();
        shapes::GradientRect(r->mesh, {-width / 2, -1}, {width / 2, 1}, Color::White(), Color::White());
        return r;
    }
    // `strength` is the share of the camera's movement the layer follows: 0 stays put in the
    // world, 1 keeps pace with the camera. `tpDistance` is how far one jump carries a tile.
    ParallaxLayer* Layer(float strength, float tpDistance) {
        auto* layer = scene->CreateObject("Layer")->AddComponent<ParallaxLayer>();
        layer->target = &cam->transform();
        layer->strength = strength;
        layer->tpDistance = tpDistance;
        return layer;
    }
    // Splits the move into equal steps with a frame after each, so the scenery follows gradual
    // motion: 24 units over 60 frames is 0.4 a frame. Height and depth are kept.
    void MoveCamera(float dx, int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            Vector3 p = cam->transform().position();
            cam->transform().SetPosition({p.x + dx / frames, p.y, p.z});
            engine.Frame(1 / 60.0f);
        }
    }
};
}  // namespace

TEST_F(SceneryFixture, LayersFollowTheCameraAtTheirFractions) {
    const float strengths[] = {0, 0.5f, 0.85f, 1};
    std::vector<ParallaxLayer*> layers;
    for (float s : strengths) {
        layers.push_back(Layer(s, 0));
        // Set before the first frame, so the layer's own offset counts as its start: at strength
        // 0.85 a camera move of 10 should end at 1 + 8.5 = 9.5.
        layers.back()->transform().localPosition = {1, 3, 0};
    }
    engine.Frame(1 / 60.0f);
    MoveCamera(10);
    run.inStageTransition = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_NEAR(layers[i]->transform().position().x, 1 + 10 * strengths[i], 1e-3) << strengths[i];
        EXPECT_NEAR(layers[i]->transform().position().y, 3, 1e-4);
    }
}

TEST_F(SceneryFixture, TilesLeapfrogOnlyBetweenStagesByTheirJumpPlusTheLayersShift) {
    auto* manager = scene->CreateObject("Background")->AddComponent<BackgroundManager>();
    (void)manager;
    ParallaxLayer* layer = Layer(0.5f, 30);
    ShapeRenderer* tile = Tile(&layer->transform(), 0, 10);
    layer->renderersToTp = {tile};
    engine.Frame(1 / 60.0f);
    // Out of view during a stage: it stays.
    MoveCamera(24);
    EXPECT_NEAR(tile->transform().position().x, 12, 1e-3);
    run.inStageTransition = true;
    engine.Frame(1 / 60.0f);
    ASSERT_EQ(layer->rendererTpCount[0], 1);
    EXPECT_NEAR(tile->transform().position().x, 12 + 30, 1e-3);
    // Left behind a second time: two jumps from its start, plus the layer's own displacement.
    MoveCamera(70);
    EXPECT_EQ(layer->rendererTpCount[0], 2);
    EXPECT_NEAR(tile->transform().position().x, layer->transform().position().x + 2 * 30, 1e-3);
}

TEST_F(SceneryFixture, TwoGroundTilesNeverLeaveAGap) {
    auto* manager = scene->CreateObject("Background")->AddComponent<BackgroundManager>();
    (void)manager;
    ParallaxLayer* layer = Layer(0, 0);
    // Both tiles start at the same place; the first frame moves the second to -16, where its right
    // edge meets the first one's left edge at -8.
    ShapeRenderer* a = Tile(&layer->transform(), 0, 16, "Ground");
    ShapeRenderer* b = Tile(&layer->transform(), 0, 16, "Ground");
    layer->renderersToTp = {a, b};
    engine.Frame(1 / 60.0f);
    EXPECT_NEAR(b->transform().position().x, -16, 1e-3) << "the second ground tile starts left of the first";
    run.inStageTransition = true;
    // Covers 100 units in moves of 5, enough for both tiles to jump repeatedly.
    for (int step = 0; step < 20; ++step) {
        MoveCamera(5, 10);
        float lo = std::min(ParallaxLayer::LeftEdge(*a), ParallaxLayer::LeftEdge(*b));
        float hi = std::max(ParallaxLayer::RightEdge(*a), ParallaxLayer::RightEdge(*b));
        // Either tile may be the left one, since each jump swaps them, so both orders are tried.
        // Touching edges together with the outer bounds below mean the whole view is covered.
        float gapFree = std::abs(ParallaxLayer::RightEdge(*a) - ParallaxLayer::LeftEdge(*b)) < 1e-3 ||
                        std::abs(ParallaxLayer::RightEdge(*b) - ParallaxLayer::LeftEdge(*a)) < 1e-3;
        EXPECT_TRUE(gapFree) << "at camera x " << cam->transform().position().x;
        EXPECT_LE(lo, BackgroundManager::leftCameraBound);
        EXPECT_GE(hi, BackgroundManager::rightCameraBound);
    }
    // Two widths of 16: the rear tile passes over the other and lands against its far edge.
    EXPECT_FLOAT_EQ(layer->groundTpDistance, 32);
}

TEST_F(SceneryFixture, CloudsDriftAndWrapAroundTheView) {
    auto* manager = scene->CreateObject("Background")->AddComponent<BackgroundManager>();
    // With a width of 1, this cloud spans -7.4 to -6.4, just outside the left edge at -6; the
    // other mirrors it.
    ShapeRenderer* left = Tile(&manager->transform(), -6.9f, 1);
    ShapeRenderer* right = Tile(&manager->transform(), 6.9f, 1);
    manager->clouds = {left, right};
    engine.Frame(1 / 60.0f);
    ASSERT_EQ(manager->cloudsSpeed.size(), 2u);
    for (float s : manager->cloudsSpeed) EXPECT_TRUE(std::abs(s) >= 0.03f && std::abs(s) <= 0.05f) << s;
    EXPECT_FLOAT_EQ(BackgroundManager::leftCameraBound, -6);
    EXPECT_FLOAT_EQ(BackgroundManager::rightCameraBound, 6);
    // One just beyond each edge, drifting outwards: it comes back in from the other side.
    manager->cloudsSpeed = {-0.05f, 0.05f};
    engine.Frame(1 / 60.0f);
    // The view's edge plus half a cloud, 6 + 0.5, so it re-enters from just out of sight. One
    // frame's drift, 0.05 / 60 or about 0.0008, is within the tolerance.
    EXPECT_NEAR(left->transform().position().x, 6.5f, 1e-3);
    EXPECT_NEAR(right->transform().position().x, -6.5f, 1e-3);
    // Within the view it only drifts.
    float x = left->transform().position().x;
    // Sixty frames make one second, so the drift equals the speed.
    for (int i = 0; i < 60; ++i) engine.Frame(1 / 60.0f);
    EXPECT_NEAR(left->transform().position().x, x - 0.05f, 1e-3);
}
