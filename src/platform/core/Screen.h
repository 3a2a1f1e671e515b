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
//
// In a window the game's screen is a portrait rectangle inside the window's back buffer (the
// drawable), with bars around it: `left` and `bottom` place it, in pixels from the drawable's
// lower-left corner. Headless, and in a window of the game's own shape, the screen is the whole
// drawable (a drawable size of 0 means the screen's own).
struct Screen {
    int width = 720;
    int height = 1280;
    int left = 0;
    int bottom = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;

    int fullWidth() const { return drawableWidth > 0 ? drawableWidth : width; }
    int fullHeight() const { return drawableHeight > 0 ? drawableHeight : height; }
    bool contains(float x, float y) const {
        return x >= 0 && y >= 0 && x <= static_cast<float>(width) && y <= static_cast<float>(height);
    }
};

// The game is laid out for a phone held upright: 9 wide to 16 high.
constexpr int kScreenAspectWidth = 9;
constexpr int kScreenAspectHeight = 16;

// The game's screen in a drawable of any size: the largest 9:16 rectangle that fits, centred,
// in whole pixels, so bars go at the sides of a wide window and above and below a tall one.
constexpr Screen portraitScreen(int drawableWidth, int drawableHeight) {
    Screen s;
    s.drawableWidth = drawableWidth > 0 ? drawableWidth : 1;
    s.drawableHeight = drawableHeight > 0 ? drawableHeight : 1;
    const long wide = static_cast<long>(s.drawableWidth) * kScreenAspectHeight;
    const long tall = static_cast<long>(s.drawableHeight) * kScreenAspectWidth;
    if (wide > tall) {
        s.height = s.drawableHeight;
        // Rounded to the nearest pixel.
        s.width = static_cast<int>((tall * 2 + kScreenAspectHeight) / (2 * kScreenAspectHeight));
    } else {
        s.width = s.drawableWidth;
        s.height = static_cast<int>((wide * 2 + kScreenAspectWidth) / (2 * kScreenAspectWidth));
    }
    if (s.width < 1) s.width = 1;
    if (s.height < 1) s.height = 1;
    s.left = (s.drawableWidth - s.width) / 2;
    s.bottom = (s.drawableHeight - s.height) / 2;
    return s;
}

}  // namespace ls
