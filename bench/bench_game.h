#pragma once
// The real game booted headlessly for a benchmark: options for a fresh data directory of its own, the
// wait for the main menu, and the wait for the sound clips that render on a worker thread.
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "flow/master_manager.h"
#include "presentation/sound_manager.h"
#include "ui/ui_manager.h"

namespace bench {

/// Headless options with `seed`, playing in `dir`, which is emptied first.
inline AppOptions HeadlessOptions(const std::filesystem::path& dir, int seed) {
    std::filesystem::remove_all(dir);
    AppOptions o;
    o.host.headless = true;
    o.seed = seed;
    o.dataDir = dir.string();
    return o;
}

/// True once the main menu takes taps.
inline bool MenuReady() {
    return UIManager::instance && UIManager::instance->isReady && MasterManager::instance &&
           !MasterManager::instance->IsSwitching();
}

/// Plays `app` until its main menu takes taps (at most 30 s of game time).
inline void RunToMenu(App& app) {
    app.RunUntil(MenuReady, 30);
}

/// Plays frames until the sound clips are in, at most two minutes of real time: until then no sound
/// plays and the emitters' pool never grows, so timed frames would collect the clips and grow it instead.
inline void WaitForSoundClips(App& app) {
    const auto start = std::chrono::steady_clock::now();
    while (SoundManager::instance && !SoundManager::instance->AreClipsReady() &&
           std::chrono::steady_clock::now() - start < std::chrono::minutes(2)) {
        app.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace bench
