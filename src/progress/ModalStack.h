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

    void reflect(ls::FieldVisitor& f) override {
        // Whatever visits the field may write it: the windows are looked up afresh after.
        ++namesVisits_;
        f("windows", windows);
    }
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
    // What the lookups found at the last frame that made them, and what they depend on: while
    // the tree below this node and the names stand, each lookup would answer its kept node
    // (null once that node is destroyed or recycled), so a frame reads these instead.
    std::vector<ls::Ref<ls::Node>> kept_;
    ls::Ref<ls::Node> keptBase_;
    uint64_t keptStamp_ = 0;
    uint64_t keptVisits_ = 0;
    uint64_t namesVisits_ = 0;
    bool started_ = false;
};

}  // namespace game
