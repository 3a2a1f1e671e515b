#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ls {

class Host;

// The live node tree of the current scene and the lifecycle of its components.
class Scene {
public:
    explicit Scene(Host& host) : host_(host) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Host& host() const { return host_; }
    const std::string& name() const { return name_; }

    // A new empty node, at the root or under `parent`.
    Node* createNode(std::string name, Node* parent = nullptr);
    // Puts a detached subtree into the scene (at the root or under `parent`) and wakes its
    // components.
    Node* adopt(std::unique_ptr<Node> node, Node* parent = nullptr);
    // A copy of `templ` placed at a world position and rotation.
    Node* instantiate(const Node& templ, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
    Node* instantiate(const Node& templ, Node* parent = nullptr);

    // The first node of that name anywhere in the scene, active or not.
    Node* find(std::string_view name) const;
    // A node by slash path whose first part names a root node.
    Node* findPath(std::string_view path) const;
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

    // Keeps a root node (and its subtree) alive across scene loads.
    void keepOnLoad(Node* node);
    bool keptOnLoad(const Node* node) const;
    // Loads `assets/scenes/NAME.json` at the end of the current frame.
    void requestLoad(std::string name) { pendingLoad_ = std::move(name); }
    bool loadRequested() const { return !pendingLoad_.empty(); }
    // Replaces the scene now; nodes kept on load stay.
    void loadNow(const std::string& name);
    // Replaces the scene with already-built roots.
    void replaceWith(const std::string& name, std::vector<std::unique_ptr<Node>> roots);

    // Host side: the phases of a frame.
    void startPending();
    void fixedUpdateAll();
    void updateAll();
    void flushDestroys();
    void applyPendingLoad();
    size_t componentCount() const;
    // Changes whenever a node of the scene is added, removed, moved in the tree or renamed, so
    // what was found by path can be kept until the tree changes.
    uint64_t structureVersion() const { return structureVersion_; }
    void noteStructureChange() { ++structureVersion_; }

    // Node side.
    void componentAdded(Component* c);
    void queueStart(Component* c) { pendingStart_.emplace_back(c); }
    void subtreeActivated(Node* n);
    void subtreeDeactivated(Node* n);
    void release(Node* n);
    void queueDestroy(Node* n);
    std::unique_ptr<Node> detachRoot(Node* n);
    Node* adoptRoot(std::unique_ptr<Node> n);
    void adoptSubtree(Node* n);

private:
    void registerSubtree(Node* n);
    void wakeSubtree(Node* n);
    void sleepSubtree(Node* n);
    void releaseSubtree(Node* n);
    void compact();

    Host& host_;
    std::string name_;
    std::string pendingLoad_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Ref<Node>> kept_;
    // Walk lists in creation order: every component, those with per-frame work, those with
    // per-step work. A destroyed component leaves a null slot until the list is compacted between
    // phases, so a list being walked never shifts; each component knows its slots.
    enum List { kAll = 0, kUpdate = 1, kFixed = 2 };
    void enlist(Component* c);
    std::vector<Component*> lists_[3];
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Node>> pendingDestroy_;
    bool needsCompact_ = false;
    uint64_t structureVersion_ = 0;
};

}  // namespace ls
