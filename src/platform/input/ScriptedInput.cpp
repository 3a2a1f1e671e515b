#include "platform/input/ScriptedInput.h"

namespace ls {

void ScriptedInput::poll(Input& input) {
    size_t i = 0;
    for (; i < queue_.size(); ++i) {
        const Event& e = queue_[i];
        if (e.kind == Event::Frame) {
            ++i;
            break;
        }
        switch (e.kind) {
            case Event::Press:
                last_ = e.pos;
                input.pointerDown(e.pos);
                break;
            case Event::Release:
                input.pointerUp(last_);
                break;
            case Event::ReleaseAt:
                last_ = e.pos;
                input.pointerUp(e.pos);
                break;
            case Event::Move:
                input.pointerMove(e.pos, e.pos.x - last_.x);
                last_ = e.pos;
                break;
            case Event::MoveBy:
                last_.x += e.dx;
                input.pointerMove(last_, e.dx);
                break;
            case Event::Frame:
                break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace ls
