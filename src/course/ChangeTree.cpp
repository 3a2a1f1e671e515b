/*
 * Swaps the trees in a node's subtree for copies of a template. Reset takes the template path from
 * the node's NewTree and works on the live node, while RunTool does the same to a prefab file
 * named on the command line and writes it back. Both end in ReplaceTrees, which returns how many
 * nodes it replaced.
 */
#include "course/ChangeTree.h"

#include <cstdio>
#include <fstream>

#include "course/NewTree.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"

namespace game {

namespace {

void collectActive(ls::Node* n, std::vector<ls::Ref<ls::Node>>& out) {
    // An inactive node hides its whole subtree, active children included. Parents are listed
    // before their children, which ReplaceTrees relies on.
    if (!n->activeSelf()) return;
    out.emplace_back(n);
    for (auto& c : n->children()) collectActive(c.get(), out);
}

}  // namespace

std::string ChangeTree::newTree() const {
    const NewTree* source = node()->get<NewTree>();
    return source ? source->newTree : std::string();
}

int ChangeTree::Reset(ls::Resources& resources) {
    const std::string path = newTree();
    if (path.empty()) return 0;
    const ls::Node* templ = resources.loadTemplate(path);
    if (!templ) return 0;
    return ReplaceTrees(*node(), *templ);
}

int ChangeTree::ReplaceTrees(ls::Node& subtree, const ls::Node& templ) {
    const std::string& treeName = templ.name();
    // Everything is collected first: the copies put in below must not be visited themselves.
    std::vector<ls::Ref<ls::Node>> collected;
    if (subtree.activeInHierarchy()) collectActive(&subtree, collected);

    int replaced = 0;
    for (auto& ref : collected) {
        // The match is by substring and case-sensitive: a template named "Tree" also replaces
        // "Tree (1)" and "OldTree", but not "tree".
        ls::Node* old = ref.get();
        // A node destroyed with an earlier match's subtree is already gone.
        if (!old || old->name().find(treeName) == std::string::npos) continue;
        ls::Node* parent = old->parent();
        if (!parent) continue;  // the root of a file has nowhere to put a copy
        ls::Vec3 at = old->position();
        // The copy keeps the old x and z but stands at height 0, so a tree at (3, 5, 8) is
        // replaced at (3, 0, 8).
        at.y = 0;
        ls::Node* copy = parent->adoptChild(templ.clone());
        copy->setName(treeName);
        copy->setPosition(at);
        // Removal is immediate, so references to matches nested under this node read null later in
        // the loop.
        old->destroyNow();
        ++replaced;
    }
    return replaced;
}

int ChangeTree::RunTool(const std::vector<std::string>& args, const ls::ComponentRegistry& registry,
                        ls::Resources& resources) {
    // A wrong argument count returns 2; a missing node or template, or an unwritable file, returns
    // 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "change-tree needs three arguments: PREFAB.json NODE TREE_TEMPLATE\n");
        return 2;
    }
    const std::string& file = args[0];
    const std::string& nodePath = args[1];
    const std::string& treePath = args[2];
    std::unique_ptr<ls::Node> root = ls::loadPrefabFile(file, registry, resources);
    ls::Node* target = root->find(nodePath == "." ? std::string() : nodePath);
    if (!target) {
        std::fprintf(stderr, "change-tree: %s has no node at '%s'\n", file.c_str(), nodePath.c_str());
        return 1;
    }
    const ls::Node* templ = resources.loadTemplate(treePath);
    if (!templ) {
        std::fprintf(stderr, "change-tree: no tree template '%s'\n", treePath.c_str());
        return 1;
    }
    const int replaced = ReplaceTrees(*target, *templ);

    // Opening the stream empties the file, so it comes only after the prefab is loaded and both
    // lookups have succeeded.
    std::ofstream out(file);
    if (!out) {
        std::fprintf(stderr, "change-tree: cannot write %s\n", file.c_str());
        return 1;
    }
    out << ls::nodeToJson(*root, *root).dump(2) << "\n";
    std::printf("change-tree: replaced %d tree%s in %s\n", replaced, replaced == 1 ? "" : "s", file.c_str());
    return 0;
}

}  // namespace game
