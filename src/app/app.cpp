/*
 * Sets up a game session, drives its frames and takes it down. The constructor readies folder,
 * log, assets, store, settings and random seeds in that order, then makes the engine and host and
 * queues the splash scene. Control then passes to Run, or a caller steps the session itself
 * through Frame, RunFor and RunUntil. Both ways run the optional hook before a frame and write the
 * state digest after it, and time limits are measured on the engine's unscaled clock.
 */
#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game_manager.h"
#include "app/master_scene.h"
#include "app/splash_screen.h"
#include "app/state_hash.h"
#include "flow/scene_names.h"
#include "items/item_art.h"
#include "items/player_stats.h"
#include "platform/audio.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/service_settings.h"
#include "platform/time.h"
#include "platform/url_opener.h"
#include "platform/window_settings.h"
#include "services/analytics_service.h"
#include "ui/ingame_ui_manager.h"
#include "ui/ui_manager.h"

using namespace platform;

std::string App::DefaultDataDirectory() {
    // A variable that is set but empty counts as unset. With neither variable usable, the folder
    // is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quiver";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quiver";
    return "quiver-data";
}

std::string App::DefaultConfigDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/quiver";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/quiver";
    return {};
}

void App::OnFocusChanged(bool hasFocus) {
    Audio::SetMuted(!hasFocus);
    // A stage left running behind another window would go on without the player: it waits, paused.
    GameManager* game = GameManager::instance;
    IngameUIManager* ui = IngameUIManager::instance;
    // Only a ready, unfinished and unpaused stage is paused, so a second loss of focus does not
    // press the button again. Regaining focus brings the sound back but leaves the pause for the
    // player to lift.
    if (!hasFocus && game && game->isReady && !game->isFinished && ui && !ui->isGamePuased)
        ui->OnPauseButtonPressed();
}

void App::RegisterScenes() {
    SceneManager::Register(SPLASH_SCENE, BuildSplashScene);
    SceneManager::Register(MASTER_SCENE, BuildMasterScene);
    SceneManager::Register(UI_SCENE, BuildUIScene);
    SceneManager::Register(GAME_SCENE, BuildGameScene);
}

App::App(AppOptions options) {
    dataDirectory = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    std::error_code ec;
    // Saves and logs are the player's own: a folder we make is private, whatever the umask.
    if (!std::filesystem::exists(dataDirectory, ec)) {
        std::filesystem::create_directories(dataDirectory, ec);
        // Only the last folder of the path is narrowed; parents created along the way keep the
        // umask's permissions, and a folder that already existed is left as it was.
        if (!ec)
            std::filesystem::permissions(dataDirectory, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
    }
    if (ec) log::Error("Data directory {} could not be made: {}", dataDirectory, ec.message());
    log::Init(dataDirectory + "/quiver.log");
    const std::string assets = Resources::Locate(options.assetsDir);
    if (!assets.empty()) Resources::SetRoot(assets);
    log::Info("Assets from {}", assets.empty() ? Resources::Root() : assets);
    PrefsStore::Default().Open(dataDirectory);
    AnalyticsService::SetDirectory(dataDirectory);
    // The player's own settings file is configuration: it sits in the configuration folder. A session
    // with its own data directory reads only that folder's, so that it is not touched by the player's.
    ServiceSettings::Current() = ServiceSettings::Load(
        dataDirectory, options.serviceSettings, options.dataDir.empty() ? DefaultConfigDirectory() : "");

    // The mask keeps the low 31 bits of the millisecond clock, so the seed fits an int and is
    // never negative. It is logged below, so a session can be given the same seed again.
    int seed = options.seed.value_or(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::system_clock::now().time_since_epoch())
                                                          .count() &
                                                      0x7FFFFFFF));
    Random::InitState(seed);
    EffectRandom::InitState(seed);
    // The derived fighting values start as in a fresh process; the stage derives them again.
    PlayerStats::Reset();
    log::Info("Quiver starting (seed {}, data in {})", seed, dataDirectory);

    if (!options.stateHashFile.empty()) {
        stateHashOut.open(options.stateHashFile, std::ios::trunc);
        if (!stateHashOut) log::Error("State digest file {} cannot be written", options.stateHashFile);
    }

    beforeFrame = std::move(options.beforeFrame);
    RegisterScenes();
    enginePtr = std::make_unique<Engine>();
    rememberWindow = options.rememberWindow && !options.host.headless;
    if (rememberWindow) {
        options.host.placement = window_settings::Read(PrefsStore::Default());
        // A size given for this session outranks the remembered one; the rest of the stored
        // placement still applies.
        if (options.sizeGiven) options.host.placement.width = options.host.placement.height = 0;
    }
    hostPtr = Host::Create(options.host);
    // Without a host no scene is queued and Run returns 1. Frame does not test for this, so
    // callers that step the session need a host.
    if (!hostPtr) return;
    if (Mesh icon; ItemArt::DrawIcon("bow", "bow_90_e2", icon)) hostPtr->SetIcon(icon);
    if (rememberWindow) hostPtr->onFullscreenChanged = [this](bool) { RememberWindow(); };
    if (!options.host.headless) Audio::Init();
    // Headless sessions record the addresses they would open instead of starting a browser.
    url_opener::SetSystemOpenerEnabled(!options.host.headless);
    hostPtr->onFocusChanged = OnFocusChanged;
    enginePtr->scenes.LoadSceneAsync(SPLASH_SCENE, LoadSceneMode::Single);
}

void App::RememberWindow() {
    if (rememberWindow && hostPtr) window_settings::Write(PrefsStore::Default(), hostPtr->Placement());
}

App::~App() {
    // The order matters: the placement is read from the host and written to the store, so both
    // must still be there. The engine goes before the audio and the host it ran on, and the store
    // closes last.
    RememberWindow();
    enginePtr.reset();
    Audio::Shutdown();
    hostPtr.reset();
    PrefsStore::Default().Close();
}

int App::Run() {
    if (!hostPtr) return 1;
    if (!stateHashOut.is_open() && !beforeFrame) return hostPtr->Run(*enginePtr);
    // The host's loop, with the hook before and the digest after each frame.
    double seconds = hostPtr->Options().seconds;
    platform::RunFrames([&] {
        // A negative limit means none, and 0 ends before the first frame. The 1e-9 absorbs
        // rounding in the summed clock: with a limit of 1, a reading of 0.9999999999 already
        // counts as reached.
        if (seconds >= 0 && Time::unscaledTime + 1e-9 >= seconds) return false;
        if (beforeFrame) beforeFrame();
        // The step that ends the session writes no digest.
        if (!hostPtr->Step(*enginePtr)) return false;
        WriteStateHash();
        return true;
    });
    return hostPtr->ExitCode();
}

void App::Frame() {
    if (beforeFrame) beforeFrame();
    hostPtr->Step(*enginePtr);
    WriteStateHash();
}

void App::WriteStateHash() {
    if (!stateHashOut.is_open() || Time::frameCount % 60 != 0) return;
    char line[48];
    std::snprintf(line, sizeof line, "%ld %016llx\n", Time::frameCount,
                  static_cast<unsigned long long>(RunStateHash()));
    // Flushed line by line, so the digests so far survive a session that ends abruptly.
    stateHashOut << line << std::flush;
}

void App::RunFor(double seconds) {
    // From 2.0, RunFor(0.5) ends at 2.499999999, so a clock a hair under 2.5 does not cost an
    // extra frame.
    double end = Time::unscaledTime + seconds - 1e-9;
    while (Time::unscaledTime < end) Frame();
}

bool App::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    double end = Time::unscaledTime + maxSeconds;
    // The condition is tested before the deadline, so one met by the last frame still returns
    // true, and one already met runs no frame.
    while (!done()) {
        if (Time::unscaledTime >= end) return false;
        Frame();
    }
    return true;
}
