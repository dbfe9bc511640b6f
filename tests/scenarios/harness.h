#pragma once
// Boots the real game headlessly in a fresh data directory with a fixed seed, and drives it by pointer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/app.h"
#include "app/game_manager.h"
#include "combat/player_manager.h"
#include "flow/master_manager.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "presentation/sound_manager.h"
#include "support/frame_stepper.h"
#include "ui/menu_popup.h"
#include "ui/ui_manager.h"

/// True once the main menu takes taps: its managers are ready and no scene switch is under way.
inline bool MenuTakesTaps() {
    return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
           !MasterManager::instance->IsSwitching();
}

// Frames are the host's own (fixed 1/60 s headless), so FrameStepper's frame length is not used.
class GameHarness : public FrameStepper {
  public:
    /// `adjust`, when given, changes the options of every boot (an input script, a state digest file).
    explicit GameHarness(int width = 1280, int height = 720, int seed = 1,
                         std::function<void(AppOptions&)> adjust = {})
        : FrameStepper([this](float) { Frame(); }), adjust(std::move(adjust)) {
        dir = std::filesystem::temp_directory_path() /
              ("quiver-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        Boot(width, height, seed);
    }
    ~GameHarness() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// Starts the game again on the same data directory (a restart of the app).
    void Boot(int width = 1280, int height = 720, int seed = 1) {
        app.reset();
        AppOptions o;
        o.host.headless = true;
        o.host.width = width;
        o.host.height = height;
        o.seed = seed;
        o.dataDir = dir.string();
        // Ads stay away unless a test asks for them: a full-screen ad would cover the taps of a scenario.
        o.serviceSettings = {"adFillRate=0"};
        if (adjust) adjust(o);
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->ok());
    }
    App& operator*() { return *app; }
    App* operator->() { return app.get(); }

    void Frame() { app->Frame(); }
    bool RunUntil(const std::function<bool()>& f, double maxSeconds = 30) {
        return FrameStepper::RunUntil(f, maxSeconds);
    }
    /// Presses and releases at `pixels` (from the bottom-left) over two frames.
    void Tap(platform::Vector2 pixels) {
        app->host().Inject(platform::InputEvent::Kind::Press, pixels);
        Frame();
        app->host().Inject(platform::InputEvent::Kind::Release, pixels);
        Frame();
    }
    /// From start-up through the menu's Play button to the first stage in play, answering a first play's
    /// tutorial question with `takeTutorial`; false when it does not get there.
    bool StartRun(bool takeTutorial = false) {
        if (!RunUntil([] {
                return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
                       !MasterManager::instance->IsSwitching();
            }))
            return false;
        UIManager::instance->playButton->Click();
        AnswerTutorial(takeTutorial);
        return RunUntil([] {
            return GameManager::instance && PlayerManager::instance && PlayerManager::instance->isReady &&
                   GameManager::instance->stagesStarted > 0 && !GameManager::instance->inStageTransition;
        });
    }
    /// A first play asks whether to take the tutorial: answers no by pointer when the question is up.
    void DeclineTutorial() { AnswerTutorial(false); }
    /// Answers the tutorial question by pointer when it is up.
    void AnswerTutorial(bool yes) {
        if (Vector2OrNone at = TutorialButton(yes)) Tap(*at);
    }
    /// Where the tutorial question's "no" (or "yes") button is, in pixels, while the question is up.
    using Vector2OrNone = std::optional<platform::Vector2>;
    static Vector2OrNone TutorialNoButton() { return TutorialButton(false); }
    static Vector2OrNone TutorialButton(bool yes) {
        MenuPopup* popup = UIManager::instance ? UIManager::instance->tutorialPopup : nullptr;
        if (!popup || !popup->IsShown()) return std::nullopt;
        platform::Transform* b = popup->window->transform().Find(yes ? "YesButton" : "NoButton");
        return b->gameObject()->GetComponent<platform::RectTransform>()->WorldRect().center() *
               platform::Canvas::ScaleFactor();
    }
    /// Plays frames in real time until `done` holds (work on a worker thread: an upload, a fetch); false
    /// when `seconds` pass first.
    bool WaitReal(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// Plays frames until the sound clips, rendered on a worker thread in real time, are ready; false when
    /// they are not within about 20 s.
    bool WaitForSoundClips() {
        for (int i = 0; i < 4000; ++i) {
            if (SoundManager::instance && SoundManager::instance->AreClipsReady()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame();
        }
        return false;
    }
    /// Taps the middle of a UI element, as a player would.
    void TapOn(platform::Component* element) {
        auto* rt = element->GetComponent<platform::RectTransform>();
        ASSERT_NE(rt, nullptr);
        Tap(rt->WorldRect().center() * platform::Canvas::ScaleFactor());
    }
    /// Shows one more frame (labels that just appeared take their text), then writes it to
    /// $QUIVER_ART_OUT/`name`.png when that folder is set: pictures for looking at, never asserted.
    void Picture(const std::string& name) {
        FrameStepper::RunFor(0.1);
        if (const char* out = std::getenv("QUIVER_ART_OUT"))
            app->host().SaveScreenshot(app->engine(), std::string(out) + "/" + name + ".png");
    }
    std::filesystem::path dir;

  private:
    std::function<void(AppOptions&)> adjust;
    std::unique_ptr<App> app;
    static inline int counter = 0;
};
