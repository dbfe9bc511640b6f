/*
 * Runs floating combat texts in a live engine, frame by frame, and checks how they are pooled,
 * spaced and drawn. A text is taken from the pool at a position, given its string where the test
 * needs one, and started with Initialize, whose number picks the kind of text; it animates as
 * RunFor advances the frames and goes back to the pool when it finishes. The fixture supplies the
 * scene with the managers this needs, and the drawing tests inspect the vertices produced with an
 * offscreen Graphics.
 */
#include <gtest/gtest.h>

#include "core/language_manager.h"
#include "enemies/pool_manager.h"
#include "platform/engine.h"
#include "platform/graphics.h"
#include "platform/renderer.h"
#include "platform/time.h"
#include "presentation/floating_damage_text.h"
#include "support/frame_stepper.h"

using namespace platform;

namespace {
struct PoolTest : ::testing::Test, FrameStepper {
    Engine engine;
    PoolManager* pools = nullptr;
    // Base classes are constructed before members, so engine does not exist yet at this point; the
    // callback may be stored here but must not run until the fixture is complete.
    PoolTest() : FrameStepper([this](float dt) { engine.Frame(dt); }) {}
    void SetUp() override {
        SceneManager::Register("Pools", [](Scene& s) {
            // The language has to be loaded because some texts take their wording from it, as kind
            // 4 does with "over9000".
            s.CreateObject("LanguageManager")->AddComponent<LanguageManager>()->Initialize("english");
            s.CreateObject("PoolManager")->AddComponent<PoolManager>();
        });
        engine.scenes.LoadSceneAsync("Pools", LoadSceneMode::Single);
        // The load is asynchronous, so one frame is run to let the scene come up before the pool's
        // instance is read. If an assertion below fails, GoogleTest skips the test body.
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
    // Kind 4 writes its own localized string, whereas kind 0 keeps the "12" set before Initialize.
    b->Initialize(4);
    EXPECT_EQ(b->text->text, LanguageManager::instance->GetString("over9000"));
    EXPECT_FLOAT_EQ(b->text->fontSize, FloatingDamageText::FontSize(4));
    EXPECT_GT(FloatingDamageText::FontSize(4), FloatingDamageText::FontSize(0));
    // 0.7 s is 0.2 s past the fade delay, so the text is partly transparent but still active. The
    // next run brings the total to 1.3 s, by when both must have gone back.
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

TEST_F(PoolTest, TextsStartedTogetherAtOnePlaceStackInsteadOfPrintingOverEachOther) {
    const Vector3 at{2, 1, 0};
    std::vector<FloatingDamageText*> burst;
    for (int i = 0; i < 3; ++i) {
        FloatingDamageText* t = pools->GetFloatingDamageText(at, 0);
        t->text->text = "10";
        t->Initialize(0);
        burst.push_back(t);
    }
    // One font size is the least vertical distance at which two lines do not overlap; all three
    // pairs of the burst are compared.
    float size = FloatingDamageText::FontSize(0);
    for (size_t i = 0; i < burst.size(); ++i)
        for (size_t j = i + 1; j < burst.size(); ++j)
            EXPECT_GE(std::abs(burst[i]->transform().position().y - burst[j]->transform().position().y), size)
                << i << " and " << j;
    // Texts far apart, or started later, keep their own places.
    FloatingDamageText* away = pools->GetFloatingDamageText({8, 1, 0}, 0);
    away->Initialize(0);
    EXPECT_FLOAT_EQ(away->transform().position().y, 1.0f);
    // Long enough for the whole burst to finish, so the spot is free again and a new text gets its
    // unshifted height of 1.
    RunFor(1.5f);
    FloatingDamageText* later = pools->GetFloatingDamageText(at, 0);
    later->Initialize(0);
    EXPECT_FLOAT_EQ(later->transform().position().y, 1.0f);
}

TEST_F(PoolTest, ATextLandingWhileAnotherStillRisesThereNeverCoversItOnTheWayUp) {
    const Vector3 at{2, 1, 0};
    const float size = FloatingDamageText::FontSize(0);
    // Each gap lets the first text rise a different distance before the second starts at the same
    // point.
    for (float gap : {0.2f, 0.4f, 0.6f}) {
        SCOPED_TRACE("started " + std::to_string(gap) + " s apart");
        FloatingDamageText* first = pools->GetFloatingDamageText(at, 0);
        first->text->text = "10";
        first->Initialize(0);
        RunFor(gap);
        FloatingDamageText* second = pools->GetFloatingDamageText(at, 0);
        second->text->text = "20";
        second->Initialize(0);
        // Watches for up to 0.5 s in steps of 0.05 s, and stops early once the first text is too
        // faint for an overlap to matter.
        for (int step = 0; step < 10 && first->text->style.color.a > 0.05f; ++step) {
            // Measured on the inner text's transform, because the rise moves that one; the outer
            // object's position would miss it.
            const float apart =
                std::abs(first->text->transform().position().y - second->text->transform().position().y);
            EXPECT_GE(apart, size) << "step " << step;
            RunFor(0.05f);
        }
        // Lets both texts finish, so leftovers do not push the next gap's texts aside.
        RunFor(1.5f);
    }
}

TEST_F(PoolTest, TheStaminaWarningOverTheArcherAtTheScreensEdgeIsDrawnWhole) {
    auto graphics = Graphics::Offscreen(800, 600);
    ASSERT_NE(graphics, nullptr);
    for (float x : {-6.5f, 0.0f, 6.5f}) {
        FloatingDamageText* t = pools->GetFloatingDamageText({x, 0, 0}, 0);
        // No string is set here, yet vertices are required below, so kind 5 must bring its own
        // wording.
        t->Initialize(5);
        RunFor(0.2f);
        DrawList list;
        RenderContext ctx{list, *graphics, {0, 0}, 60, 800, 600};
        t->text->Draw(ctx);
        ASSERT_FALSE(list.vertices.empty());
        for (const Vertex& v : list.vertices) {
            EXPECT_GE(v.position.x, 0.0f) << "at x " << x;
            EXPECT_LE(v.position.x, 800.0f) << "at x " << x;
        }
        // Only 0.2 s have passed, so the text is returned by hand instead of lingering into the
        // next position.
        t->SendToPool();
    }
}

TEST_F(PoolTest, AFadingNumberKeepsItsOwnColourRatherThanADarkRim) {
    auto graphics = Graphics::Offscreen(64, 64);
    ASSERT_NE(graphics, nullptr);
    for (float alpha : {1.0f, 0.6f, 0.3f}) {
        TextStyle style;
        style.outline = true;
        style.color = Color(1, 1, 1, alpha);
        DrawList list;
        graphics->AppendText(list, "88", 0, 0, 200, 60, style);
        // The face is white and the rim dark, so red above 0.5 tells them apart. face collects the
        // highest alpha and rim the lowest; with no rim vertices at all, rim would stay 1 and fail
        // the check for the faded cases.
        float face = 0, rim = 1;
        for (const Vertex& v : list.vertices) {
            if (v.color.r > 0.5f)
                face = std::max(face, v.color.a);
            else
                rim = std::min(rim, v.color.a);
        }
        EXPECT_FLOAT_EQ(face, alpha);
        if (alpha < 1) {
            // The rim must fade faster than the face: at alpha 0.6 its faintest vertex has to be
            // below 0.3, at 0.3 below 0.15.
            EXPECT_LT(rim, face * 0.5f) << "alpha " << alpha;
        }
    }
}
