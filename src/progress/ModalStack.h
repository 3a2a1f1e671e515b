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
    // The windows of `windows` as a search below this node finds them (null where none is),
    // searched for again only once the tree below this node or the names may have changed: a
    // frame reads its windows without walking the names.
    const std::vector<ls::Ref<ls::Node>>& found() const;

    struct Hidden {
        std::string name;
        ls::Vec3 position;  // where it was authored
    };
    std::vector<Hidden> hidden_;
    // What found() found, and what it depends on. A window destroyed or recycled reads null.
    mutable std::vector<ls::Ref<ls::Node>> found_;
    mutable ls::Ref<ls::Node> foundBase_;
    mutable uint64_t foundStamp_ = 0;
    mutable uint64_t foundVisits_ = 0;
    uint64_t namesVisits_ = 0;
    bool started_ = false;
};

}  // namespace game
