#pragma once

#include <cstdint>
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
};

// Draws nothing: the headless host.
class NullRenderer final : public Renderer {
public:
    void present(Scene&) override {}
    bool readFrame(Image&) override { return false; }
};

}  // namespace ls
