#include "platform/host.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {

// ---- scripts --------------------------------------------------------------------------------------------

namespace {
bool ParseDouble(std::string_view s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

bool ParseInputScript(std::string_view text, std::vector<InputEvent>& out, std::string& error) {
    out.clear();
    int lineNo = 0;
    size_t pos = 0;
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
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}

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

Host::~Host() {
    if (options.neverDraws) neverDrawing = false;
    gfx.reset();
    window.reset();
}

std::unique_ptr<Host> Host::Create(const HostOptions& options) {
    std::unique_ptr<Host> host(new Host());
    host->options = options;
    host->options.neverDraws = options.headless && options.neverDraws && options.screenshots.empty();
    neverDrawing = host->options.neverDraws;
    std::stable_sort(host->options.input.begin(), host->options.input.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(host->options.screenshots.begin(), host->options.screenshots.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    Screen::width = options.width;
    Screen::height = options.height;
    if (options.headless) {
        host->gfx = Graphics::Offscreen(options.width, options.height);
        if (!host->gfx) return nullptr;
        return host;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error("No display: {}", SDL_GetError());
        return nullptr;
    }
    host->window = std::make_unique<Window>();
    host->window->handle =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!host->window->handle) {
        log::Error("The window could not be opened: {}", SDL_GetError());
        return nullptr;
    }
    host->gfx = Graphics::ForWindow(host->window->handle);
    if (!host->gfx) return nullptr;
    host->gfx->SetSkipUnchanged(true);
    Screen::width = host->gfx->Width();
    Screen::height = host->gfx->Height();
    host->lastTicks = SDL_GetPerformanceCounter();
    return host;
}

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
    while (nextInput < options.input.size() && options.input[nextInput].time <= horizon)
        feed(options.input[nextInput++]);
    for (auto& e : injected) feed(e);
    injected.clear();
}

bool Host::PollWindow() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::FeedPress(
                        {static_cast<float>(e.button.x), static_cast<float>(Screen::height - e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::FeedRelease(
                        {static_cast<float>(e.button.x), static_cast<float>(Screen::height - e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                Input::FeedMove(
                    {static_cast<float>(e.motion.x), static_cast<float>(Screen::height - e.motion.y)});
                break;
            case SDL_MOUSEWHEEL:
                Input::FeedWheel(e.wheel.preciseY);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::FeedBack();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w, h;
                        SDL_GetWindowSize(window->handle, &w, &h);
                        Screen::width = w;
                        Screen::height = h;
                        gfx->Invalidate();
                        break;
                    }
                    case SDL_WINDOWEVENT_EXPOSED:
                        gfx->Invalidate();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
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

void Host::SetFocus(bool hasFocus) {
    if (hasFocus == focused) return;
    focused = hasFocus;
    // Back in front: the time spent away is not one long frame, so play resumes at an even pace.
    if (hasFocus && !options.headless)
        lastTicks = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / 60;
    if (gfx) gfx->Invalidate();
    if (onFocusChanged) onFocusChanged(hasFocus);
}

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
    bool shotDue = nextShot < options.screenshots.size() &&
                   Time::unscaledTime + 1e-9 >= options.screenshots[nextShot].time;
    if (shotDue) gfx->Invalidate();  // a screenshot needs the frame drawn, changed or not
    if (!options.headless || shotDue) engine.Render(*gfx);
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
        if (Time::targetFrameRate > 0) {
            // Out of sight nothing needs a smooth picture: a few frames a second keep the game alive.
            double budget = focused ? 1.0 / Time::targetFrameRate : 0.1;
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - lastTicks) / SDL_GetPerformanceFrequency();
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    return true;
}

bool Host::SaveScreenshot(Engine& engine, const std::string& path) {
    if (options.neverDraws) {
        log::Error("Screenshot {} refused: this session was started never to draw", path);
        return false;
    }
    engine.Render(*gfx);
    return gfx->SavePng(path);
}

int Host::Run(Engine& engine) {
    while (options.seconds < 0 || Time::unscaledTime + 1e-9 < options.seconds) {
        if (!Step(engine)) break;
    }
    return ExitCode();
}

}  // namespace platform
