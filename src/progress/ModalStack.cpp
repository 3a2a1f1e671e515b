#include "progress/ModalStack.h"

#include <algorithm>

namespace game {

namespace {
// Far beyond any screen: a window moved this far to the side is out of sight and out of reach.
constexpr float kAway = 100000.0f;
}  // namespace

bool ModalStack::covered(const std::string& name) const {
    return std::any_of(hidden_.begin(), hidden_.end(), [&](const Hidden& h) { return h.name == name; });
}

ls::Node* ModalStack::top() const {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (ls::Node* w = node()->find(*it); w && w->activeSelf()) return w;
    return nullptr;
}

void ModalStack::update() {
    // In the scene's first frame every window stands open until the start-up closes the others
    // at the frame's end: nothing is covered yet.
    if (!started_) {
        started_ = true;
        return;
    }
    int top = -1;
    for (int i = static_cast<int>(windows.size()) - 1; i >= 0 && top < 0; --i)
        if (ls::Node* w = node()->find(windows[static_cast<size_t>(i)]); w && w->activeSelf()) top = i;
    for (size_t i = 0; i < windows.size(); ++i) {
        ls::Node* w = node()->find(windows[i]);
        if (!w) continue;
        const bool hide = w->activeSelf() && static_cast<int>(i) < top;
        auto it = std::find_if(hidden_.begin(), hidden_.end(),
                               [&](const Hidden& h) { return h.name == windows[i]; });
        if (hide && it == hidden_.end()) {
            hidden_.push_back({windows[i], w->localPosition()});
            w->setLocalPosition(w->localPosition() + ls::Vec3(kAway, 0, 0));
        } else if (!hide && it != hidden_.end()) {
            w->setLocalPosition(it->position);
            hidden_.erase(it);
        }
    }
}

}  // namespace game
