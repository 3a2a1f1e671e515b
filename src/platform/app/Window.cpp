#include "platform/app/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace ls {

WindowSize fitToDisplay(WindowSize requested, WindowSize usable) {
    if (usable.width <= 0 || usable.height <= 0) return requested;
    if (requested.width <= usable.width && requested.height <= usable.height) return requested;
    const double scale = std::min(static_cast<double>(usable.width) / requested.width,
                                  static_cast<double>(usable.height) / requested.height);
    return {std::max(1, static_cast<int>(requested.width * scale)),
            std::max(1, static_cast<int>(requested.height * scale))};
}

namespace {

// Room for the title bar and borders, which the usable bounds do not subtract.
constexpr int kDecorationAllowance = 48;
// Of that, above the window's inside: the title bar, which must stay on a display to be grabbed.
constexpr int kTitleBar = 32;

long overlap(const DesktopRect& a, const DesktopRect& b) {
    const long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The usable area of every display, in SDL's order (the first is the primary one).
std::vector<DesktopRect> usableDisplays() {
    std::vector<DesktopRect> displays;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    return displays;
}

std::string sdlError() {
    std::string e = SDL_GetError();
    return e.empty() ? "unknown error" : e;
}

}  // namespace

WindowOpening placeWindow(WindowSize size, const DesktopRect* position,
                          const std::vector<DesktopRect>& displays) {
    WindowOpening o;
    o.rect = {position ? position->x : 0, position ? position->y : 0, size.width, size.height};
    o.centred = !position;
    if (displays.empty()) return o;
    size_t best = 0;
    long most = 0;
    for (size_t i = 0; position && i < displays.size(); ++i) {
        const long area = overlap(o.rect, displays[i]);
        if (area > most) {
            most = area;
            best = i;
        }
    }
    const DesktopRect& d = displays[best];
    const WindowSize fitted = fitToDisplay(size, {d.width, d.height - kDecorationAllowance});
    o.rect.width = fitted.width;
    o.rect.height = fitted.height;
    if (position) {
        // The fitted window leaves room for the title bar, so neither range is empty.
        o.rect.x = std::clamp(o.rect.x, d.x, d.x + d.width - fitted.width);
        o.rect.y =
            std::clamp(o.rect.y, d.y + kTitleBar, std::max(d.y + kTitleBar, d.y + d.height - fitted.height));
    }
    return o;
}

Window::Window(const WindowOptions& options) {
    // The game reads touch from the finger events (SdlInput::touchAsMouse), so SDL need not make
    // mouse events of it too, and a mouse must not also pretend to be a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverChosen = requested && *requested;
    // Without a display server SDL would quietly fall back to drawing offscreen, and the player
    // would wait for a window that never comes. (Asking for a driver by name still works: the
    // tests and the benchmark render offscreen on purpose.)
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!driverChosen && !(x11 && *x11) && !(wayland && *wayland))
        throw WindowError("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw WindowError("no display available (" + sdlError() + ")");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("no display available (SDL found only its " + driver + " driver)");
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // An offscreen or dummy display has no real size to fit into.
    const std::vector<DesktopRect> displays =
        driver != "offscreen" && driver != "dummy" ? usableDisplays() : std::vector<DesktopRect>();
    const DesktopRect at{options.x, options.y, 0, 0};
    const WindowOpening opening =
        placeWindow({options.width, options.height}, options.hasPosition ? &at : nullptr, displays);
    const int x = opening.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : opening.rect.x;
    const int y = opening.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : opening.rect.y;

    window_ = SDL_CreateWindow(options.title.c_str(), x, y, opening.rect.width, opening.rect.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        const std::string e = sdlError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("cannot open a window (" + e + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string e = sdlError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError(std::string("cannot create an ") +
                          (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + e + ")");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A driver may hand out another kind of context than asked for; ES must really be ES, or a
    // picture said to be drawn through it proves nothing.
    if (options.gles && (epoxy_is_desktop_gl() || epoxy_gl_version() < 30)) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("the OpenGL ES 3.0 context asked for is not one");
    }
    // The swap waits for the display's refresh where it can (Xvfb refuses, so the frame loop
    // paces frames itself as well).
    SDL_GL_SetSwapInterval(1);
    screenSwitch_ = options.screenSwitch;
    lastDrawable_ = drawableSize();
    noteWindowed();
    // Opened as a window first, so going back from the whole desktop has a place to return to.
    if (options.fullscreen) setFullscreen(true);
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

WindowSize Window::windowSize() const {
    WindowSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

WindowSize Window::drawableSize() const {
    WindowSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

namespace {

bool switchesScreen(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

}  // namespace

bool Window::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && screenSwitch_ && switchesScreen(e.key)) {
        if (!e.key.repeat) setFullscreen(!fullscreen_);
        switchKey_ = e.key.keysym.sym;
        return true;
    }
    if (e.type == SDL_KEYUP && switchKey_ && e.key.keysym.sym == switchKey_) {
        switchKey_ = 0;
        return true;
    }
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized_ = true;
                    noteWindowed();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    noteWindowed();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return false;
}

void Window::noteWindowed() {
    if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) return;
    windowed_.hasPosition = true;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) noteWindowed();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "longshot: warning: cannot %s (%s)\n",
                     on ? "cover the whole screen" : "go back to the window", sdlError().c_str());
        return;
    }
    fullscreen_ = on;
    // The drawable changed; not every video driver says so with an event.
    resized_ = true;
}

WindowPlacement Window::placement() const {
    WindowPlacement p = windowed_;
    p.fullscreen = fullscreen_;
    return p;
}

bool Window::takeResized() {
    // Switching to the whole desktop and back does not always bring a size event (X11 without a
    // window manager sends none), so the drawable itself is compared too.
    const WindowSize drawable = drawableSize();
    const bool r = resized_ || !(drawable == lastDrawable_);
    resized_ = false;
    lastDrawable_ = drawable;
    return r;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

double FrameLimiter::delay(double now) {
    if (!started_) {
        started_ = true;
        next_ = now + interval_;
        return 0;
    }
    const double wait = next_ - now;
    if (wait < -interval_) {
        // Far behind (a stall, a dragged window): start the cadence afresh.
        next_ = now + interval_;
        return 0;
    }
    next_ += interval_;
    return wait > 0 ? wait : 0;
}

}  // namespace ls
