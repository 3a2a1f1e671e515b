#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace ls {
class ComponentRegistry;
class Resources;
}  // namespace ls

namespace game {

// An authoring operation: swaps the placeholder trees below its node for copies of the tree
// template named by the NewTree beside it. It never runs during play.
class ChangeTree : public ls::Behaviour<ChangeTree> {
public:
    static constexpr const char* kTypeName = "ChangeTree";

    // The NewTree's template path ("" without a NewTree on the node).
    std::string newTree() const;

    // Replaces every active node of the subtree (this node included) whose name contains the
    // template's root name; the copies take the template's name and stand at height 0. Works on
    // nodes in a scene and on a detached prefab tree alike. Returns how many were replaced.
    int Reset(ls::Resources& resources);
    // The reset's work on any subtree, for the tool, which works on a prefab file without adding
    // authoring components to it.
    static int ReplaceTrees(ls::Node& subtree, const ls::Node& treeTemplate);

    // `longshot --tool change-tree PREFAB.json NODE TREE_TEMPLATE`: runs the reset on the node at
    // path NODE of the prefab file (empty or "." for its root) and writes the file back. Returns
    // the process exit code; messages go to stdout and stderr.
    static int RunTool(const std::vector<std::string>& args, const ls::ComponentRegistry& registry,
                       ls::Resources& resources);
};

}  // namespace game
