#pragma once

#include <functional>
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

    // What a poll hands the game, one pointer event at a time, for a journal that keeps them.
    struct PointerEvent {
        enum Kind { Down, Up, Move } kind;
        glm::vec2 pos;
        float dx;
    };
    void setObserver(std::function<void(const PointerEvent&)> observer) { observer_ = std::move(observer); }

private:
    struct Event {
        enum Kind { Press, Release, ReleaseAt, Move, MoveBy, Frame } kind;
        glm::vec2 pos;
        float dx;
    };
    void tell(PointerEvent::Kind kind, glm::vec2 pos, float dx) const {
        if (observer_) observer_({kind, pos, dx});
    }

    std::vector<Event> queue_;
    glm::vec2 last_{0, 0};
    std::function<void(const PointerEvent&)> observer_;
};

}  // namespace ls
