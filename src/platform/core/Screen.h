#pragma once

namespace ls {

// The screen in pixels. The window (or the headless host) keeps it current; UI reads the width
// afresh at each use.
struct Screen {
    int width = 720;
    int height = 1280;
};

}  // namespace ls
