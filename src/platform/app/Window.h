#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Screen.h"

union SDL_Event;
struct SDL_Window;

namespace ls {

// No window could be opened (no display, no OpenGL 3.3). The message is one line.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest size of the requested shape that fits the usable area of the display; a request
// that already fits is kept. Keeps the game portrait on a landscape monitor.
WindowSize fitToDisplay(WindowSize requested, WindowSize usable);

struct WindowOptions {
    int width = 720;
    int height = 1280;
    std::string title = "Longshot";
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core: what a phone gives.
    bool gles = false;
};

// An SDL window with an OpenGL 3.3 core (or OpenGL ES 3.0) context, current on the main thread.
class Window {
public:
    // Throws WindowError.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // Points, as window events and mouse positions count them.
    WindowSize windowSize() const;
    // Pixels of the back buffer: the game's screen.
    WindowSize drawableSize() const;

    // Window events: closing, resizing (Escape is the game's: it goes back). Other events are left to the
    // caller.
    void handleEvent(const SDL_Event& e);
    bool quitRequested() const { return quit_; }
    // True once after the drawable size changed.
    bool takeResized();

    void swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool quit_ = false;
    bool resized_ = false;
};

// Keeps frames at least `interval` seconds apart on average, so an unsynchronised swap does not
// spin the processor (battery) and frame times stay even.
class FrameLimiter {
public:
    explicit FrameLimiter(double interval) : interval_(interval) {}
    // Called once per frame after the swap at time `now` (seconds): how long to wait before the
    // next frame. A frame that ran late is not made up for by rushing the following ones.
    double delay(double now);

private:
    double interval_;
    double next_ = 0;
    bool started_ = false;
};

}  // namespace ls
