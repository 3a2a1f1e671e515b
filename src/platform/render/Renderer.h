#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Host.h"

namespace ls {

// What a frame of the scene looks like: the 3D world through the main camera, then the UI tree.
// The host calls present() as the last step of a frame; the window swaps buffers afterwards.
class Renderer : public Presenter {
public:
    // The picture just drawn, read back before the swap: rows from the top, RGBA bytes.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    virtual bool readFrame(Image& out) = 0;
    // A text as the last frame drew it, for checking what it reads against: its letters' box in
    // pixels of the drawable from the lower-left corner, its pixel size, the letters' colour and
    // the outline's width in pixels (0: none) and colour.
    struct DrawnText {
        std::string text;
        std::string path;  // of its node from the root, names joined by "/"; empty for the ads' own
        float x = 0, y = 0, width = 0, height = 0;
        int pixelSize = 0;
        float color[4] = {1, 1, 1, 1};
        int outline = 0;
        float outlineColor[4] = {0, 0, 0, 0};
    };
    // Off by default, so an ordinary frame keeps no list.
    virtual void recordTexts(bool) {}
    virtual std::vector<DrawnText> textsDrawn() const { return {}; }
};

// Draws nothing: the headless host.
class NullRenderer final : public Renderer {
public:
    void present(Scene&) override {}
    bool readFrame(Image&) override { return false; }
};

}  // namespace ls
