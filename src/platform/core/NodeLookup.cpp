/*
 * Runs the path search and records its base, stamp, path and result, null included.
 */
#include "platform/core/NodeLookup.h"

namespace ls {

void NodeLookup::search(const Node& base, std::string_view path) {
    base_ = const_cast<Node*>(&base);
    stamp_ = base.treeStamp();
    path_.assign(path);
    found_ = base.find(path);
}

}  // namespace ls
