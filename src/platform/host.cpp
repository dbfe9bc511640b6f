/*
 * Drives the game either in an SDL window or headless, one frame at a time, and reads the input
 * scripts and screenshot requests that steer such a run. Create sorts the scripted events and the
 * screenshots by time, so Step can walk both lists with an index that never goes back. A step
 * gathers input, advances the engine, draws when needed and saves the screenshots now due. The
 * last windowed place and size are kept apart from the live state, so that a spell of fullscreen
 * does not overwrite them.
 */
#include "platform/host.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/engine.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {

// ---- scripts --------------------------------------------------------------------------------------------

namespace {
// The number must fill the whole token: "1.5" passes, "1.5x" and an empty token fail, and "inf"
// parses but falls to the finite test. `out` may already be written when the result is false
// ("1.5x" leaves 1.5 in it), so a caller must not use it then.
bool ParseDouble(std::string_view s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

// On failure `out` still holds the events of the lines before the bad one, in script order and
// unsorted.
bool ParseInputScript(std::string_view text, std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    int lineNo = 0;
    size_t pos = 0;
    // `pos` may equal the size: "0 press 1 2\n" has 12 characters, so the second round starts at
    // 12, finds an empty line and leaves through the end test below.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::istringstream in{std::string(line)};
        std::string t, kind, x, y, extra;
        if (!(in >> t)) {
            if (end == text.size()) break;
            continue;
        }
        InputEvent ev;
        double px = 0, py = 0;
        // A fifth word makes the line malformed, so reading `extra` has to fail. Times below zero
        // are refused, while coordinates may be negative.
        bool ok = static_cast<bool>(in >> kind >> x >> y) && !(in >> extra) && ParseDouble(t, ev.time) &&
                  ev.time >= 0 && ParseDouble(x, px) && ParseDouble(y, py);
        if (ok) {
            if (kind == "press")
                ev.kind = InputEvent::Kind::Press;
            else if (kind == "move")
                ev.kind = InputEvent::Kind::Move;
            else if (kind == "release")
                ev.kind = InputEvent::Kind::Release;
            else
                ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": expected 'T press|move|release X Y', got '" +
                    std::string(line) + "'";
            return false;
        }
        ev.position = {static_cast<float>(px), static_cast<float>(py)};
        out.push_back(ev);
        if (end == text.size()) break;
    }
    // Stable, so a press and a release written for the same time keep their order in the script.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}

// Splits at the first colon, so "1.5:C:/a.png" gives 1.5 and "C:/a.png". `out.time` may be changed
// even when the value is refused.
bool ParseScreenshot(std::string_view value, Screenshot& out) {
    auto colon = value.find(':');
    if (colon == std::string_view::npos || colon + 1 >= value.size()) return false;
    if (!ParseDouble(value.substr(0, colon), out.time) || out.time < 0) return false;
    out.path = std::string(value.substr(colon + 1));
    return true;
}

// ---- host -----------------------------------------------------------------------------------------------

struct Host::Window {
    SDL_Window* handle = nullptr;
    ~Window() {
        if (handle) SDL_DestroyWindow(handle);
    }
};

// The renderer was made for the window's handle and has to go first. Left to themselves the
// members would be destroyed in reverse order of declaration, the window before `gfx`. The statics
// are cleared so that Active() does not keep pointing at a dead host.
Host::~Host() {
    if (active == this) active = nullptr;
    if (options.neverDraws) neverDrawing = false;
    gfx.reset();
    window.reset();
}

std::unique_ptr<Host> Host::Create(const HostOptions& options) {
    std::unique_ptr<Host> host(new Host());
    host->options = options;
    // The wish never to draw holds only for a headless run without screenshots: one requested
    // screenshot turns it off, and the rest of the host reads this settled value, not the
    // caller's.
    host->options.neverDraws = options.headless && options.neverDraws && options.screenshots.empty();
    neverDrawing = host->options.neverDraws;
    std::stable_sort(host->options.input.begin(), host->options.input.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(host->options.screenshots.begin(), host->options.screenshots.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    Screen::width = options.width;
    Screen::height = options.height;
    host->windowed = {0, 0, options.width, options.height, false, false};
    if (options.headless) {
        host->gfx = Graphics::Offscreen(options.width, options.height);
        if (!host->gfx) return nullptr;
        // Without a window the remembered fullscreen state is just a flag, set directly, so no
        // callback runs for it.
        host->fullscreen = options.placement.fullscreen;
        active = host.get();
        return host;
    }
    // The class must be set before the video subsystem starts; an explicit environment still wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quiver");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error("No display: {}", SDL_GetError());
        return nullptr;
    }
    int width = options.width, height = options.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const WindowPlacement& remembered = options.placement;
    // A remembered size is forced into the allowed range: 600 x 400 with the default minimums
    // opens at 800 x 450. std::clamp needs the minimums to be no larger than 8192.
    if (remembered.width > 0 && remembered.height > 0) {
        width = std::clamp(remembered.width, options.minWidth, 8192);
        height = std::clamp(remembered.height, options.minHeight, 8192);
        // A remembered place on a screen that is no longer there would open the window out of sight.
        const SDL_Point corner{remembered.x + 32, remembered.y + 32};
        // Testing a point 32 pixels inside the corner lets a window hang slightly over an edge: x
        // = -8 on a display that starts at 0 tests 24 and is kept. With no match the window stays
        // centred.
        for (int d = 0; remembered.positioned && d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
                x = remembered.x;
                y = remembered.y;
                break;
            }
        }
    }
    // The renderer draws in two dimensions and never tests depth: no depth buffer to make and clear (in a
    // browser without a GPU every buffer costs a pass of the software rasteriser).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    host->window = std::make_unique<Window>();
    host->window->handle =
        SDL_CreateWindow(options.title.c_str(), x, y, width, height,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!host->window->handle) {
        log::Error("The window could not be opened: {}", SDL_GetError());
        return nullptr;
    }
    // The minimum never exceeds the opening size, so a window asked for at 640 x 360 is not forced
    // up to 800 x 450.
    SDL_SetWindowMinimumSize(host->window->handle, std::min(width, options.minWidth),
                             std::min(height, options.minHeight));
    // Read while `fullscreen` is still false, since Placement() would otherwise return the stored
    // value instead of asking the window.
    host->windowed = host->Placement();
    host->gfx = Graphics::ForWindow(host->window->handle);
    if (!host->gfx) return nullptr;
    host->gfx->SetSkipUnchanged(true);
    active = host.get();
    // Only with its renderer made can the window go to the whole screen (which invalidates the frame).
    if (remembered.fullscreen) host->SetFullscreen(true);
    Screen::width = host->gfx->Width();
    Screen::height = host->gfx->Height();
    // Taken last, so the time spent opening the window does not count towards the first frame's
    // length.
    host->lastTicks = SDL_GetPerformanceCounter();
    return host;
}

// The flag changes and the callback runs only after SDL has accepted the switch; a refusal leaves
// the state as it was. Headless there is nothing to ask, so the flag and callback follow at once.
void Host::SetFullscreen(bool on) {
    if (on == fullscreen) return;
    if (window) {
        // Leaving the whole screen goes back to the place and size the window had before.
        if (on) windowed = Placement();
        if (SDL_SetWindowFullscreen(window->handle, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log::Warning("The window could not {} fullscreen: {}", on ? "go" : "leave", SDL_GetError());
            return;
        }
        if (gfx) gfx->Invalidate();
    }
    fullscreen = on;
    log::Info("Window {}", on ? "fullscreen" : "windowed");
    if (onFullscreenChanged) onFullscreenChanged(on);
}

// Headless or fullscreen, the stored windowed values are returned with the current fullscreen
// flag; otherwise the live window is asked.
WindowPlacement Host::Placement() const {
    WindowPlacement p = windowed;
    p.fullscreen = fullscreen;
    if (!window || fullscreen) return p;
    SDL_GetWindowPosition(window->handle, &p.x, &p.y);
    SDL_GetWindowSize(window->handle, &p.width, &p.height);
    // A window manager places the frame where the window is asked to open: remember the frame's corner,
    // or every start would move the window down by its title bar.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window->handle, &top, &left, nullptr, nullptr) == 0) {
        // With a title bar 30 high and no side border, contents at (100, 130) are remembered as
        // (100, 100).
        p.x -= left;
        p.y -= top;
    }
    p.positioned = true;
    return p;
}

void Host::SetIcon(const Mesh& art) {
    if (!window) return;
    constexpr int SIZE = 64;
    auto picture = Graphics::Offscreen(SIZE, SIZE);
    if (!picture) return;
    picture->Clear(Color::Clear());
    DrawList list;
    // Maps the unit square to pixels and turns y over: (-0.5, 0.5) goes to (0, 0) and (0.5, -0.5)
    // to (64, 64).
    list.AddMesh(art, Color::White(), [](Vector2 p) {
        return Vector2{(p.x + 0.5f) * SIZE, (0.5f - p.y) * SIZE};
    });
    picture->Draw(list);
    picture->SetAsWindowIcon(window->handle);
}

// The time is a stamp only: FeedEvents delivers the whole queue on its next call, after the
// scripted events due then.
void Host::Inject(InputEvent::Kind kind, Vector2 position) {
    injected.push_back({Time::unscaledTime, kind, position});
}

void Host::FeedEvents() {
    auto feed = [](const InputEvent& e) {
        switch (e.kind) {
            case InputEvent::Kind::Press:
                Input::FeedPress(e.position);
                break;
            case InputEvent::Kind::Move:
                Input::FeedMove(e.position);
                break;
            case InputEvent::Kind::Release:
                Input::FeedRelease(e.position);
                break;
            case InputEvent::Kind::Wheel:
                Input::FeedWheel(e.position.y);
                break;
            case InputEvent::Kind::Back:
                Input::FeedBack();
                break;
        }
    };
    // Events due by the end of the coming frame are delivered to it.
    double horizon = Time::unscaledTime + (options.headless ? options.headlessFrameTime : 0) + 1e-9;
    // Headless with 1/60 s frames, the first frame at time 0 takes events up to about 0.0167. In a
    // window the coming frame's length is unknown, so the limit is the present time. The tiny
    // addition absorbs rounding in summed times.
    while (nextInput < options.input.size() && options.input[nextInput].time <= horizon)
        feed(options.input[nextInput++]);
    for (auto& e : injected) feed(e);
    injected.clear();
}

// Also turns y over, as input counts from the bottom. In a window of 400 x 800 points with a
// picture of 800 x 1600 pixels, (100, 200) becomes (200, 1200). Needs a window; a size of zero
// falls back to a scale of 1.
Vector2 Host::ToScreen(int x, int y) const {
    // Window coordinates are in points; on a high-density display (a phone's browser) the picture has
    // more pixels than that.
    int w = 0, h = 0;
    SDL_GetWindowSize(window->handle, &w, &h);
    const float sx = w > 0 ? static_cast<float>(Screen::width) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(Screen::height) / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

// Drains SDL's queue into Input and the window state. A quit returns at once and leaves later
// events unread.
bool Host::PollWindow() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Input::FeedPress(ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::FeedRelease(ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                Input::FeedMove(ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                Input::FeedWheel(e.wheel.preciseY);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::FeedBack();
                // Key repeats are ignored here, or holding the key would flip the window back and
                // forth.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 || ((e.key.keysym.mod & KMOD_ALT) != 0 &&
                                                                       (e.key.keysym.sym == SDLK_RETURN ||
                                                                        e.key.keysym.sym == SDLK_KP_ENTER))))
                    ToggleFullscreen();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // The renderer must take the new size first, because Screen is filled from
                        // it and ToScreen scales later pointer events by Screen.
                        gfx->Resized();
                        Screen::width = gfx->Width();
                        Screen::height = gfx->Height();
                        // While fullscreen the reported size is the display's, and storing it
                        // would lose the size to return to.
                        if (!fullscreen) windowed = Placement();
                        gfx->Invalidate();
                        break;
                    }
                    case SDL_WINDOWEVENT_MOVED:
                        if (!fullscreen) windowed = Placement();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        gfx->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // One minimise can raise several of these events; SetFocus ignores the
                        // repeats, so the callback runs once per change.
                        SetFocus(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        SetFocus(true);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

// Setting the clock back by a sixtieth of a second works because Step polls the window before it
// reads the counter: the frame that regains focus measures about 1/60 s.
void Host::SetFocus(bool hasFocus) {
    if (hasFocus == focused) return;
    focused = hasFocus;
    // Back in front: the time spent away is not one long frame, so play resumes at an even pace.
    if (hasFocus && !options.headless)
        lastTicks = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / 60;
    if (gfx) gfx->Invalidate();
    if (onFocusChanged) onFocusChanged(hasFocus);
}

// The order matters: Input opens its frame before events are fed, and the engine runs after them,
// so it sees this frame's input.
bool Host::Step(Engine& engine) {
    Input::BeginFrame();
    float dt = options.headlessFrameTime;
    if (!options.headless) {
        if (!PollWindow()) return false;
        unsigned long long now = SDL_GetPerformanceCounter();
        dt = static_cast<float>(static_cast<double>(now - lastTicks) / SDL_GetPerformanceFrequency());
        lastTicks = now;
    }
    FeedEvents();
    engine.Frame(dt);
    // Checked after the engine's frame, against the time that frame has reached.
    bool shotDue = nextShot < options.screenshots.size() &&
                   Time::unscaledTime + 1e-9 >= options.screenshots[nextShot].time;
    if (shotDue) gfx->Invalidate();  // a screenshot needs the frame drawn, changed or not
    if (!options.headless || shotDue) engine.Render(*gfx);
    // Several screenshots may fall due in one frame and share its picture: 1.001 and 1.005 are
    // both saved at 1.0167. The index moves on even when saving fails, so a failure is counted for
    // ExitCode and not tried again.
    while (nextShot < options.screenshots.size() &&
           Time::unscaledTime + 1e-9 >= options.screenshots[nextShot].time) {
        const auto& s = options.screenshots[nextShot++];
        if (gfx->SavePng(s.path)) {
            log::Info("Screenshot at {:.2f} s: {}", Time::unscaledTime, s.path);
        } else {
            ++failedScreenshots;
        }
    }
    if (!options.headless) {
        gfx->Present();
        // Vsync is not everywhere (software renderers, virtual displays): pace to the target rate.
        if (Time::targetFrameRate > 0 && !DisplayPacesFrames()) {
            // Out of sight nothing needs a smooth picture: a few frames a second keep the game alive.
            double budget = focused ? 1.0 / Time::targetFrameRate : 0.1;
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - lastTicks) / SDL_GetPerformanceFrequency();
            // `lastTicks` marks this frame's start, so work already done is subtracted: at 60
            // frames a second, 4 ms spent leaves 12.67 ms, cut to a delay of 12.
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    return true;
}

// A failure here is reported by the return value alone and does not change ExitCode.
bool Host::SaveScreenshot(Engine& engine, const std::string& path) {
    if (options.neverDraws) {
        log::Error("Screenshot {} refused: this session was started never to draw", path);
        return false;
    }
    engine.Render(*gfx);
    return gfx->SavePng(path);
}

// The time is tested before the step, so a limit of 0 runs no frame. The small tolerance prevents
// an extra frame when the summed time lands a hair under the limit.
int Host::Run(Engine& engine) {
    RunFrames(
        [&] { return (options.seconds < 0 || Time::unscaledTime + 1e-9 < options.seconds) && Step(engine); });
    return ExitCode();
}

}  // namespace platform
