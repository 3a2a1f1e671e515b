#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Input.h"

namespace ls {

// Input played from a script: each call queues what happens in the next polled frame.
class ScriptedInput final : public InputBackend {
public:
    void press(glm::vec2 pos) { queue_.push_back({Event::Press, pos, 0}); }
    void release() { queue_.push_back({Event::Release, {}, 0}); }
    void releaseAt(glm::vec2 pos) { queue_.push_back({Event::ReleaseAt, pos, 0}); }
    // Moves the held pointer; dx counts towards "Mouse X" this frame.
    void moveTo(glm::vec2 pos) { queue_.push_back({Event::Move, pos, 0}); }
    void moveBy(float dx) { queue_.push_back({Event::MoveBy, {}, dx}); }
    // Holds the events queued after this call for one more frame.
    void nextFrame() { queue_.push_back({Event::Frame, {}, 0}); }
    bool idle() const { return queue_.empty(); }

    void poll(Input& input) override;

private:
    struct Event {
        enum Kind { Press, Release, ReleaseAt, Move, MoveBy, Frame } kind;
        glm::vec2 pos;
        float dx;
    };
    std::vector<Event> queue_;
    glm::vec2 last_{0, 0};
};

}  // namespace ls
