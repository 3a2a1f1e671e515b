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

const std::vector<ls::Ref<ls::Node>>& ModalStack::found() const {
    ls::Node* base = node();
    if (foundBase_.get() != base || base->treeStamp() != foundStamp_ || foundVisits_ != namesVisits_ ||
        found_.size() != windows.size()) {
        found_.resize(windows.size());
        for (size_t i = 0; i < windows.size(); ++i) found_[i] = base->find(windows[i]);
        foundBase_ = base;
        foundStamp_ = base->treeStamp();
        foundVisits_ = namesVisits_;
    }
    return found_;
}

ls::Node* ModalStack::top() const {
    const auto& found = this->found();
    for (size_t i = found.size(); i-- > 0;)
        if (ls::Node* w = found[i].get(); w && w->activeSelf()) return w;
    return nullptr;
}

void ModalStack::update() {
    // In the scene's first frame every window stands open until the start-up closes the others
    // at the frame's end: nothing is covered yet.
    if (!started_) {
        started_ = true;
        return;
    }
    // The topmost shown window is known only once every window has been looked at.
    const auto& found = this->found();
    int top = -1;
    for (size_t i = 0; i < found.size(); ++i)
        if (found[i] && found[i]->activeSelf()) top = static_cast<int>(i);
    for (size_t i = 0; i < found.size(); ++i) {
        ls::Node* w = found[i].get();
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
