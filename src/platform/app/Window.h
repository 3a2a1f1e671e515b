#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Settings.h"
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

// A rectangle of the desktop, in points: a window, or the usable part of a display.
struct DesktopRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool operator==(const DesktopRect&) const = default;
};

// Where a window opens. Its size is fitted to the usable area of the display it would mostly
// lie on. With `position`, it is moved just far enough to lie wholly on that display, title bar
// included, so a window saved on a monitor since unplugged comes back on one that is there; a
// window on no display at all goes to the first. Without a position it is centred on the first
// display (`centred`). No displays known: as asked.
struct WindowOpening {
    DesktopRect rect;
    bool centred = false;
    bool operator==(const WindowOpening&) const = default;
};
WindowOpening placeWindow(WindowSize size, const DesktopRect* position,
                          const std::vector<DesktopRect>& displays);

struct WindowOptions {
    int width = 720;
    int height = 1280;
    std::string title = "Longshot";
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core: what a phone gives.
    bool gles = false;
    // The top-left corner of the window's inside, where it stood last; none: centred.
    bool hasPosition = false;
    int x = 0, y = 0;
    // Opens covering the desktop (the pillarbox around the game's screen).
    bool fullscreen = false;
    // F11 and Alt+Enter switch between the window and the whole desktop. A replay's window keeps
    // the size its journal was recorded at.
    bool screenSwitch = true;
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

    // Window events: closing, resizing, moving, and F11 or Alt+Enter, which switch
    // between the window and the whole desktop. True when the event was the window's alone (a
    // switch key, down or up): it then goes no further into the game. Escape is the game's: it
    // goes back.
    bool handleEvent(const SDL_Event& e);
    bool quitRequested() const { return quit_; }
    // True once after the drawable size changed (asked once a frame).
    bool takeResized();

    void swap();

    bool fullscreen() const { return fullscreen_; }
    // Desktop fullscreen: the window covers its display at the desktop's own resolution, and the
    // game's screen keeps its shape inside it. Back to the window, it stands where it stood.
    void setFullscreen(bool on);
    // The window's place and size as a window (not while it covers the desktop), and whether it
    // covers the desktop now: what the next launch opens with.
    WindowPlacement placement() const;

private:
    // Notes where the window stands while it is a window.
    void noteWindowed();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool quit_ = false;
    bool resized_ = false;
    WindowSize lastDrawable_;
    bool fullscreen_ = false;
    bool screenSwitch_ = true;
    WindowPlacement windowed_;
    // The key whose press switched the screen: its release is the window's too.
    int switchKey_ = 0;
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
