#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ls {

class Host;

// A scene made a piece at a time, so a loading screen keeps running while it is built.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    // Does the next piece of work; true once the roots are complete.
    virtual bool step() = 0;
    // How much of the work is done, 0 to 1.
    virtual float progress() const = 0;
    // The finished roots, once step() has returned true.
    virtual std::vector<std::unique_ptr<Node>> take() = 0;
};

// The handle of a scene loading in the background. The new scene takes over at the end of the
// first frame in which it is complete and allowed to; until then the current scene runs on.
class SceneLoadOperation {
public:
    // 0 to 0.9 while the scene is built, 0.9 while it waits to be allowed, 1 once it has taken
    // over (a held-back load never reports more than 0.9).
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }

private:
    friend class Scene;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
};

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
    // The same for a copy made beforehand (a pooled one, say).
    Node* instantiate(std::unique_ptr<Node> copy, const Vec3& position, const Quat& rotation,
                      Node* parent = nullptr);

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
    // Replaces the scene now; nodes kept on load stay.
    void loadNow(const std::string& name);
    // Starts building `assets/scenes/NAME.json` a piece per frame (phase 5) while this scene runs
    // on; it replaces this one when complete and allowed. A later background load, or a load
    // requested or made at once, drops one still in progress.
    std::shared_ptr<SceneLoadOperation> loadInBackground(std::string name);
    // Replaces the scene with already-built roots.
    void replaceWith(const std::string& name, std::vector<std::unique_ptr<Node>> roots);

    // Host side: the phases of a frame.
    void startPending();
    void fixedUpdateAll();
    void updateAll();
    void flushDestroys();
    // A requested load, else the next piece of a background load or its activation.
    void applyPendingLoad();
    // Changes whenever a node of the scene is added, removed, moved in the tree or renamed, so
    // what was found by path can be kept until the tree changes.
    uint64_t structureVersion() const { return structureVersion_; }
    void noteStructureChange() { ++structureVersion_; }

    // Node side.
    void componentAdded(Component* c);
    void queueStart(Component* c) { pendingStart_.emplace_back(c); }
    // The component was started, enabled or disabled, joined or left the per-frame walk, or its
    // node's activity in the hierarchy changed.
    void updatingChanged(Component* c);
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
    struct BackgroundLoad {
        std::string name;
        std::unique_ptr<SceneBuild> build;
        std::shared_ptr<SceneLoadOperation> operation;
        bool complete = false;
    };
    std::unique_ptr<BackgroundLoad> background_;
    // Walk lists in creation order: every component, those with per-frame work, those with
    // per-step work. A destroyed component leaves a null slot until the list is compacted between
    // phases, so a list being walked never shifts; each component knows its slots.
    enum List { kAll = 0, kUpdate = 1, kFixed = 2 };
    void enlist(Component* c);
    std::vector<Component*> lists_[3];
    // For each slot of the per-frame list, one bit: whether its component is started, updating,
    // enabled and on an active node. The walk passes the many that are not (idle animators,
    // hidden windows) 64 at a time without reading them. The full test still runs for the others.
    std::vector<uint64_t> mayUpdate_;
    static bool mayUpdate(const Component* c) {
        return c->started() && c->updating() && c->enabled() && c->node() && c->node()->activeInHierarchy();
    }
    void setMayUpdate(size_t slot, bool may) {
        const uint64_t bit = uint64_t{1} << (slot % 64);
        if (may)
            mayUpdate_[slot / 64] |= bit;
        else
            mayUpdate_[slot / 64] &= ~bit;
    }
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Node>> pendingDestroy_;
    bool needsCompact_ = false;
    uint64_t structureVersion_ = 0;
};

}  // namespace ls
