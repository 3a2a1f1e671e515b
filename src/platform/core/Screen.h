#pragma once

namespace ls {

// A size in pixels or window points (a window and its drawable differ on high-density displays).
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The screen in pixels. The window (or the headless host) keeps it current; UI reads the width
// afresh at each use.
struct Screen {
    int width = 720;
    int height = 1280;
};

}  // namespace ls
