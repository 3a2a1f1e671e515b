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

ls::Node* ModalStack::window(size_t index) const {
    if (lookups_.size() != windows.size()) lookups_.resize(windows.size());
    return lookups_[index].find(*node(), windows[index]);
}

ls::Node* ModalStack::top() const {
    for (size_t i = windows.size(); i-- > 0;)
        if (ls::Node* w = window(i); w && w->activeSelf()) return w;
    return nullptr;
}

void ModalStack::update() {
    // In the scene's first frame every window stands open until the start-up closes the others
    // at the frame's end: nothing is covered yet.
    if (!started_) {
        started_ = true;
        return;
    }
    // Each window looked up once per frame: the topmost shown one is known only after all.
    found_.resize(windows.size());
    const bool kept = keptBase_.get() == node() && node()->treeStamp() == keptStamp_ &&
                      keptVisits_ == namesVisits_ && kept_.size() == windows.size();
    if (!kept) kept_.resize(windows.size());
    int top = -1;
    for (size_t i = 0; i < windows.size(); ++i) {
        found_[i] = kept ? kept_[i].get() : window(i);
        if (!kept) kept_[i] = found_[i];
        if (found_[i] && found_[i]->activeSelf()) top = static_cast<int>(i);
    }
    if (!kept) {
        keptBase_ = node();
        keptStamp_ = node()->treeStamp();
        keptVisits_ = namesVisits_;
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        ls::Node* w = found_[i];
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
