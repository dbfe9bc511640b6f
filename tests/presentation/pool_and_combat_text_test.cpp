#include <gtest/gtest.h>

#include "core/language_manager.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "presentation/floating_damage_text.h"
#include "presentation/pool_manager.h"
#include "support/frame_stepper.h"

using namespace platform;

namespace {
struct PoolTest : ::testing::Test, FrameStepper {
    Engine engine;
    PoolManager* pools = nullptr;
    PoolTest() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    void SetUp() override {
        SceneManager::Register("Pools", [](Scene& s) {
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            s.CreateObject("PoolManager")->AddComponent<PoolManager>();
        });
        engine.scenes.LoadSceneAsync("Pools", LoadSceneMode::Single);
        engine.Frame(1 / 60.0f);
        pools = PoolManager::instance;
        ASSERT_NE(pools, nullptr);
        ASSERT_TRUE(pools->isReady);
    }
};
}  // namespace

TEST_F(PoolTest, TextsAnimateReturnThemselvesAndAreReusedOldestFirst) {
    FloatingDamageText* a = pools->GetFloatingDamageText({1, 2, 0}, 0);
    FloatingDamageText* b = pools->GetFloatingDamageText({3, 2, 0}, 0);
    ASSERT_NE(a, b);  // an empty pool makes new ones
    a->text->text = "12";
    a->Initialize(0);
    b->Initialize(4);
    EXPECT_EQ(b->text->text, LanguageManager::instance->GetString("over9000"));
    EXPECT_FLOAT_EQ(b->text->fontSize, FloatingDamageText::FontSize(4));
    EXPECT_GT(FloatingDamageText::FontSize(4), FloatingDamageText::FontSize(0));
    RunFor(0.7f);
    EXPECT_TRUE(a->gameObject->activeSelf());
    EXPECT_LT(a->text->style.color.a, 1.0f);  // fading after its 0.5 s delay
    EXPECT_GT(a->text->transform().localPosition.y, 0.1f);
    RunFor(0.6f);
    EXPECT_FALSE(a->gameObject->activeSelf());
    EXPECT_FALSE(b->gameObject->activeSelf());
    EXPECT_EQ(pools->floatingDamageTextPool.Count(), 2u);

    // The first to come back is the first reused, and starts fresh: opaque, small, at its rest height.
    FloatingDamageText* first = pools->floatingDamageTextPool.items.front();
    FloatingDamageText* again = pools->GetFloatingDamageText({0, 0, 0}, 0);
    EXPECT_EQ(again, first);
    again->Initialize(1);
    EXPECT_FLOAT_EQ(again->text->style.color.a, 1.0f);
    EXPECT_FLOAT_EQ(again->text->transform().localScale.x, 0.5f);
    EXPECT_FLOAT_EQ(again->text->transform().localPosition.y, 0.0f);
    EXPECT_EQ(pools->floatingDamageTextPool.Count(), 1u);
}
