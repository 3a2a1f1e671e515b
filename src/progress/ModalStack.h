#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace game {

// One modal window at a time: of the windows named in `windows` (children of this node, the one
// drawn on top last), only the topmost shown one is seen, over its own dimming shade; a shown
// window under it is put out of sight until the one above closes, so the panels never pile up
// with their edges showing. Nothing else about the window below changes: it stays active, its
// delayed calls and sequences go on, and it comes back where it was.
class ModalStack : public ls::Behaviour<ModalStack> {
public:
    static constexpr const char* kTypeName = "ModalStack";

    std::vector<std::string> windows;

    void reflect(ls::FieldVisitor& f) override { f("windows", windows); }
    void update() override;

    // The topmost shown window, the one the player sees; null when none is open.
    ls::Node* top() const;
    // Whether the named window is being kept out of sight by one above it.
    bool covered(const std::string& name) const;

private:
    // The window named at `index` of `windows`, or null.
    ls::Node* window(size_t index) const;

    struct Hidden {
        std::string name;
        ls::Vec3 position;  // where it was authored
    };
    std::vector<Hidden> hidden_;
    // One for each name of `windows`: the stack looks every window up at every frame.
    mutable std::vector<ls::NodeLookup> lookups_;
    std::vector<ls::Node*> found_;  // this frame's, kept to spare an allocation per frame
    bool started_ = false;
};

}  // namespace game
