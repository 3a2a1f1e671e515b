/*
 * Plays queued pointer steps into the frame's input, stopping at the next Frame marker so that
 * later steps wait for another poll. last_ carries the pointer's position between steps and polls,
 * and the observer is told of each step after the input has it.
 */
#include "platform/input/ScriptedInput.h"

namespace ls {

void ScriptedInput::poll(Input& input) {
    size_t i = 0;
    for (; i < queue_.size(); ++i) {
        const Event& e = queue_[i];
        if (e.kind == Event::Frame) {
            // Counts the marker as consumed, so the erase below removes it too and the next poll
            // starts past it.
            ++i;
            break;
        }
        switch (e.kind) {
            case Event::Press:
                last_ = e.pos;
                input.pointerDown(e.pos);
                tell(PointerEvent::Down, e.pos, 0);
                break;
            case Event::Release:
                input.pointerUp(last_);
                tell(PointerEvent::Up, last_, 0);
                break;
            case Event::ReleaseAt:
                last_ = e.pos;
                input.pointerUp(e.pos);
                tell(PointerEvent::Up, e.pos, 0);
                break;
            case Event::Move: {
                const float dx = e.pos.x - last_.x;
                input.pointerMove(e.pos, dx);
                tell(PointerEvent::Move, e.pos, dx);
                last_ = e.pos;
                break;
            }
            case Event::MoveBy:
                last_.x += e.dx;
                input.pointerMove(last_, e.dx);
                tell(PointerEvent::Move, last_, e.dx);
                break;
            case Event::Frame:
                break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace ls
