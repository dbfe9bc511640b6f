#pragma once
// The two backends that run the same game: an SDL2 window (hardware renderer, vsync, the mouse as the
// touch, Escape as back) and headless (no window, fixed frame time, injected pointer events, a software
// renderer drawing only the frames asked for as screenshots).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace platform {

class Engine;

struct InputEvent {
    enum class Kind { Press, Move, Release, Wheel, Back };  // Wheel: position.y is the notches turned
    double time = 0;                                        // unscaled seconds from start
    Kind kind = Kind::Press;
    Vector2 position;  // pixels from the bottom-left
};

/// Parses an input script: one event a line, `T press X Y`, `T move X Y` or `T release X Y`; `#` starts a
/// comment; blank lines are skipped. On a malformed line returns false with `error` naming its number.
bool ParseInputScript(std::string_view text, std::vector<InputEvent>& out, std::string& error);

struct Screenshot {
    double time = 0;
    std::string path;
};
/// Parses `T:PATH`; false on a malformed value.
bool ParseScreenshot(std::string_view value, Screenshot& out);

/// A window's place on the desktop and its state, remembered across starts. `width` 0: not known.
struct WindowPlacement {
    int x = 0, y = 0;           // top-left on the desktop; used when `positioned`
    int width = 0, height = 0;  // the windowed size (kept while fullscreen)
    bool positioned = false;
    bool fullscreen = false;
};

struct HostOptions {
    bool headless = true;
    int width = 1280, height = 720;
    double seconds = -1;  // stop after this many unscaled seconds; < 0 runs until the window closes
    float headlessFrameTime = 1.0f / 60.0f;
    std::vector<InputEvent> input;
    std::vector<Screenshot> screenshots;
    std::string title = "Quiver";
    /// The window class (WM_CLASS, the Wayland app id): the desktop entry's name, so that a dock ties the
    /// window to its launcher.
    std::string windowClass = "io.github.quiver.Quiver";
    /// A window opens here and so (its size over width and height) when `placement.width` > 0.
    WindowPlacement placement;
    /// The smallest window the layout holds at (smaller --size values still open as asked).
    int minWidth = 800, minHeight = 450;
    /// Headless only: nothing will ever be drawn (no screenshots, none asked for later) and, headless,
    /// nothing is ever heard, so effects that only change the picture or the sound (the cloak's cloth, the
    /// rendered clips and music) need not be made. The game's state is the same.
    bool neverDraws = false;
};

class Host {
  public:
    ~Host();
    /// Opens the window or the off-screen target; null (and logged) when that fails.
    static std::unique_ptr<Host> Create(const HostOptions& options);

    /// Runs frames until the time is up or the window is closed. Returns the process exit code (see
    /// ExitCode).
    int Run(Engine& engine);
    /// Runs one frame: events, engine frame, and drawing when a screenshot is due (or always in a window).
    /// Returns false when the user closed the window.
    bool Step(Engine& engine);
    /// Draws the current frame off-screen (or in the window) and writes it to `path`.
    bool SaveScreenshot(Engine& engine, const std::string& path);
    /// Queues a pointer event at the current time (tests drive the game through this).
    void Inject(InputEvent::Kind kind, Vector2 position);
    /// Called when the window gains (true) or loses (false) the player: focus, minimise and restore.
    std::function<void(bool hasFocus)> onFocusChanged;
    /// Switches between a window and the whole screen (F11 and Alt+Enter do it too). Headless, only the
    /// state changes.
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    bool IsFullscreen() const { return fullscreen; }
    /// Called after the window went fullscreen (true) or back (false).
    std::function<void(bool fullscreen)> onFullscreenChanged;
    /// Where the window is now and its windowed size, for the next start.
    WindowPlacement Placement() const;
    /// Shows `art` (in [-0.5, 0.5]², y up) as the window's icon; nothing headless.
    void SetIcon(const Mesh& art);
    /// The host that runs now (the last one created and not destroyed), or null.
    static Host* Active() { return active; }
    /// The window's focus changes (the window's events call it; tests call it to play a focus loss).
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return focused; }
    Graphics* graphics() { return gfx.get(); }
    const HostOptions& Options() const { return options; }
    bool IsHeadless() const { return options.headless; }
    /// 0, or 1 when a screenshot asked for on the command line could not be written.
    int ExitCode() const { return failedScreenshots > 0 ? 1 : 0; }
    /// True while a host runs that never draws (HostOptions::neverDraws); picture-only effects rest.
    static bool NeverDraws() { return neverDrawing; }

  private:
    Host() = default;
    void FeedEvents();
    bool PollWindow();
    Vector2 ToScreen(int x, int y) const;

    HostOptions options;
    std::unique_ptr<Graphics> gfx;
    struct Window;
    std::unique_ptr<Window> window;
    size_t nextInput = 0;
    size_t nextShot = 0;
    int failedScreenshots = 0;
    std::vector<InputEvent> injected;
    unsigned long long lastTicks = 0;
    bool focused = true;
    bool fullscreen = false;
    WindowPlacement windowed;  // the last windowed place and size
    static inline bool neverDrawing = false;
    static inline Host* active = nullptr;
};

}  // namespace platform
