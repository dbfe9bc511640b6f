#pragma once
// Start-up of the whole game: the data directory, log, preference store, scene builders, the engine and
// its backend, then the splash. The same object drives headless sessions in tests.
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/host.h"

struct AppOptions {
    platform::HostOptions host;
    std::optional<int> seed;  // none: seeded from the clock (and logged, so a run can be replayed)
    std::string dataDir;      // empty: the default data directory
    std::string assetsDir;    // empty: found by Resources::Locate
    /// Non-empty: this file is rewritten with a line "FRAME DIGEST" (RunStateHash, hex) after every 60th
    /// frame.
    std::string stateHashFile;
    /// When set, runs before every frame (the autoplay player queues its pointer events here).
    std::function<void()> beforeFrame;
    /// "key=value" service settings applied over the settings files (see README, Service settings).
    std::vector<std::string> serviceSettings;
    /// A window that opens where, as large and as fullscreen as it was at the last exit (its size only
    /// when no size was asked for), and is remembered again.
    bool rememberWindow = false;
    bool sizeGiven = false;
};

class App {
  public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// False when the backend could not start (the reason is logged).
    bool ok() const { return hostPtr != nullptr; }
    /// Runs until the time is up or the window closes; the process exit code.
    int Run();

    /// One frame.
    void Frame();
    /// Frames for `seconds` of unscaled time.
    void RunFor(double seconds);
    /// Frames until `done` holds or `maxSeconds` of unscaled time pass; true when `done` held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    platform::Host& host() { return *hostPtr; }
    platform::Engine& engine() { return *enginePtr; }
    const std::string& dataDir() const { return dataDirectory; }

    /// $XDG_DATA_HOME/quiver, else ~/.local/share/quiver, else ./quiver-data.
    static std::string DefaultDataDirectory();
    /// $XDG_CONFIG_HOME/quiver, else ~/.config/quiver; empty without a home.
    static std::string DefaultConfigDirectory();
    /// Maps every scene name to its builder.
    static void RegisterScenes();
    /// The window lost or regained the player: mutes or unmutes, and a running stage opens its pause popup.
    static void OnFocusChanged(bool hasFocus);

  private:
    void WriteStateHash();
    void RememberWindow();

    std::string dataDirectory;
    std::ofstream stateHashOut;
    bool rememberWindow = false;
    std::function<void()> beforeFrame;
    std::unique_ptr<platform::Engine> enginePtr;
    std::unique_ptr<platform::Host> hostPtr;
};
