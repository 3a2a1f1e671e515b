#pragma once

#include <string>
#include <string_view>

#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace ls {

// A node looked up by slash path below a base node, as Node::find gives it, that is searched for
// again only once the tree below the base has changed (a node added, removed, moved or renamed
// there, see Node::treeStamp). Every call answers what a search would answer at that moment,
// not found included; what it saves is the walk along the names, which windows and HUD parts
// that look their parts up every frame would otherwise repeat for nothing.
class NodeLookup {
public:
    Node* find(const Node& base, std::string_view path) {
        if (base_.get() != &base || base.treeStamp() != stamp_ || path != path_) search(base, path);
        return found_.get();
    }

private:
    // Out of line: the search is rare, and the test above is to be inlined where it is used.
    void search(const Node& base, std::string_view path);

    // Refs: a base or a found node destroyed, or recycled as another, reads null.
    Ref<Node> base_;
    Ref<Node> found_;
    uint64_t stamp_ = 0;
    std::string path_;
};

}  // namespace ls
