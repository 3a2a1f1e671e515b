#include "platform/app/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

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

std::string sdlError() {
    std::string e = SDL_GetError();
    return e.empty() ? "unknown error" : e;
}

}  // namespace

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

    WindowSize size{options.width, options.height};
    // An offscreen or dummy display has no real size to fit into.
    SDL_Rect usable;
    if (driver != "offscreen" && driver != "dummy" && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = fitToDisplay(size, {usable.w, usable.h - kDecorationAllowance});

    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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

void Window::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized_ = true;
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
}

bool Window::takeResized() {
    const bool r = resized_;
    resized_ = false;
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
