#pragma once

#include <glm/glm.hpp>
#include <string_view>

namespace ls {

// The pointer as the game sees it in one frame: one finger or the mouse's left button.
// Positions are pixels from the lower-left corner of the screen.
class Input {
public:
    // Pixels of horizontal movement that make one unit of the "Mouse X" axis.
    static constexpr float kMouseXPixelsPerUnit = 10.0f;

    bool pointerPressed() const { return pressed_; }
    bool pointerHeld() const { return held_; }
    bool pointerReleased() const { return released_; }
    glm::vec2 pointerPosition() const { return position_; }
    // The named axis of this frame; "Mouse X" is the horizontal pointer movement of this frame in
    // units of kMouseXPixelsPerUnit pixels. Unknown axes read 0.
    float axis(std::string_view name) const;

    // Backend side.
    void beginFrame() {
        pressed_ = released_ = false;
        deltaX_ = 0;
    }
    void pointerDown(glm::vec2 pos) {
        if (!held_) pressed_ = true;
        held_ = true;
        position_ = pos;
    }
    void pointerUp(glm::vec2 pos) {
        if (held_) released_ = true;
        held_ = false;
        position_ = pos;
    }
    void pointerMove(glm::vec2 pos, float dx) {
        position_ = pos;
        deltaX_ += dx;
    }

private:
    bool pressed_ = false;
    bool held_ = false;
    bool released_ = false;
    glm::vec2 position_{0, 0};
    float deltaX_ = 0;
};

// Fills the Input at the start of each frame (SDL events, or a script in tests).
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void poll(Input& input) = 0;
};

}  // namespace ls
