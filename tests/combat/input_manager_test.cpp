// Drags become power and aim: measured from the touch-down point, relative to the screen width.
#include "combat/input_manager.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"
#include "save/save_load_manager.h"

using namespace platform;

namespace {
// Feeds hand-made touches to an InputManager in a small scene. Input and screen size are static
// state shared by all tests, so both are set before each test, and the input is cleared afterwards
// lest a held touch leak into the next one.
struct InputTest : ::testing::Test {
    Engine engine;
    InputManager* input = nullptr;
    void SetUp() override {
        Input::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        SceneManager::Register("Input", [this](Scene& s) {
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            input = s.CreateObject("InputManager")->AddComponent<InputManager>();
        });
        engine.scenes.LoadSceneAsync("Input", LoadSceneMode::Single);
        engine.Frame(1 / 60.0f);
        engine.Frame(1 / 60.0f);
        // Drops the calls the manager has scheduled, so none fires in the middle of a test, and
        // clears the transition flag, which would keep drags from starting.
        GameManager::instance->CancelInvoke();
        GameManager::instance->inStageTransition = false;
    }
    void TearDown() override { Input::Reset(); }
    void Feed(InputEvent::Kind kind, Vector2 p) {
        // Each call is one input frame with one event, followed by one engine frame that reads it.
        Input::BeginFrame();
        if (kind == InputEvent::Kind::Press) Input::FeedPress(p);
        if (kind == InputEvent::Kind::Move) Input::FeedMove(p);
        if (kind == InputEvent::Kind::Release) Input::FeedRelease(p);
        engine.Frame(1 / 60.0f);
    }
};
}  // namespace

TEST(InputPower, IsTheDragLengthAgainstATenthOfTheScreenWidth) {
    Screen::width = 1280;
    struct Case {
        // Full power takes 1280 / 10 = 128 pixels, vertically too: 64 / 128 = 0.5. The drag of 400
        // by 300 is 500 long and is capped at 1.
        float dx, dy, power;
    } cases[] = {{64, 0, 0.5f}, {0, -64, 0.5f}, {128, 0, 1}, {400, 300, 1}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(InputManager::CalculatePower({500, 300, 0}, {500 + c.dx, 300 + c.dy, 0}), c.power)
            << c.dx << "," << c.dy;
}

TEST_F(InputTest, AimPointsAwayFromAPullAndAlongAPushAndStaysWithoutMovement) {
    // The angle lies half a turn from the launch direction, so the initial 190 means a launch at
    // 10 degrees.
    EXPECT_FLOAT_EQ(input->degree, 190);
    // A touch-down with no movement keeps the previous direction and has no power.
    Feed(InputEvent::Kind::Press, {500, 300});
    EXPECT_TRUE(input->tapStarted);
    EXPECT_TRUE(input->tapHolding);
    EXPECT_FLOAT_EQ(input->degree, 190);
    EXPECT_FLOAT_EQ(input->powerPercentage, 0);
    // Pulling down-left aims up-right (launch 45), pushing down-right launches down-right (315).
    Feed(InputEvent::Kind::Move, {400, 200});
    EXPECT_FALSE(input->tapStarted);
    EXPECT_NEAR(input->degree, 225, 1e-3);
    Feed(InputEvent::Kind::Move, {600, 200});
    EXPECT_NEAR(input->degree, 135, 1e-3);
    // The release point counts as well, measured from the touch-down at 500 and not from the last
    // move: 64 / 128 = 0.5.
    Feed(InputEvent::Kind::Release, {564, 300});
    EXPECT_FALSE(input->tapHolding);
    EXPECT_FLOAT_EQ(input->powerPercentage, 0.5f);
}

TEST_F(InputTest, NoDragStartsInThePauseCornerBetweenStagesOrAfterTheRun) {
    Feed(InputEvent::Kind::Press, {1280 - 100, 720 - 100});
    EXPECT_FALSE(input->tapHolding);
    EXPECT_TRUE(input->holding);  // raw state still follows the touch
    Feed(InputEvent::Kind::Release, {1180, 620});

    GameManager::instance->inStageTransition = true;
    Feed(InputEvent::Kind::Press, {500, 300});
    EXPECT_FALSE(input->tapStarted);
    Feed(InputEvent::Kind::Release, {500, 300});
    GameManager::instance->inStageTransition = false;

    Feed(InputEvent::Kind::Press, {500, 300});
    ASSERT_TRUE(input->tapStarted);
    float aim = input->degree;
    GameManager::instance->isFinished = true;
    // A move would normally clear `tapStarted` and turn the aim; after the run's end it does
    // neither.
    Feed(InputEvent::Kind::Move, {450, 250});
    EXPECT_TRUE(input->tapStarted);  // frozen at its last value
    EXPECT_FLOAT_EQ(input->degree, aim);
}
