#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ls {

class Scene;
class Node;

// Takes back a destroyed copy of a template instead of letting it be deleted, so that the nodes can
// serve as a later copy (Node::recycleAs). It must outlive every node that names it.
class NodePool {
public:
    virtual ~NodePool() = default;
    // `node` has left its scene: its hooks have run and every ref to it reads null.
    virtual void giveBack(std::unique_ptr<Node> node) = 0;
};

// What copies of the same roots must redirect, learnt at their first copy (Node::copyTrees):
// later copies visit only the components with a reference into the roots and find each target
// by its place, without searching. Only for roots that never change, kept with them.
class CopyPlan {
private:
    friend class Node;
    bool learnt_ = false;
    // Places in the list of copied components, in copy order.
    std::vector<uint32_t> components_;
    // For each reference those components visit, in order: the place of its target among the
    // copied objects, or -1 to leave it as copied.
    std::vector<int32_t> targets_;
};

// Told when the world transform of a watched node may have changed: at the first write after the
// node's world values were last brought up to date (by reading them or its transform stamp).
// The physics world keeps the bodies that moved this way, instead of looking at every body at
// every step. A node may have several watchers; each leaves before it dies.
class TransformWatcher {
public:
    virtual void worldTransformMayHaveChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Node;
    TransformWatcher* nextWatcher_ = nullptr;
};

// Local values a node is owed: written only when something reads or writes the node's transform
// (or that of a node below it), with the numbers they would have had if written when they fell
// due. An animation whose pose nothing reads (a bird's wings, with no one drawing them) costs
// nothing until then. The node marks its world values out of date when a pose becomes owed, so
// any read below it comes through the node and settles it. A node may be owed several poses,
// each for values the others leave alone; one that dies unsettled is dropped.
class OwedPose {
public:
    bool owed() const { return owedBy_ != nullptr; }

protected:
    OwedPose() = default;
    // Copies start out owed to no node; an assignment keeps the target's own place.
    OwedPose(const OwedPose&) {}
    OwedPose& operator=(const OwedPose&) { return *this; }
    ~OwedPose();
    // Writes the owed values; called once the pose has left the node's list.
    virtual void settlePose(Node& node) = 0;

private:
    friend class Node;
    OwedPose* nextPose_ = nullptr;
    Node* owedBy_ = nullptr;
};

// A named node of the scene tree: transform, children, components.
class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by setActive and reparenting, so the walks of every frame read one flag.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    Node* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // A descendant by slash-separated path of child names ("ImgUp/ImgGold/TxtVlaue"); an empty path
    // is this node.
    Node* find(std::string_view path) const;
    // Depth-first search of this node and its active descendants; the last one so named wins.
    Node* findLastActive(std::string_view name);
    // Moves this node under `newParent` (null: to the scene root), keeping its world transform
    // when asked.
    void setParent(Node* newParent, bool keepWorldTransform = true);
    Scene* scene() const { return scene_; }
    // Changes whenever a node below this one is added, removed, moved in the tree or renamed: what
    // find gives for any path is the same while it stands (see NodeLookup).
    uint64_t treeStamp() const { return treeStamp_; }
    // Slash path from the root, for messages.
    std::string path() const;

    // Transform: local values relative to the parent, world values in the scene.
    // World values are cached and recomputed only after this node or one of its ancestors moved;
    // every write of a local value goes through these setters, which mark the subtree.
    const Vec3& localPosition() const {
        settlePoses();
        return localPosition_;
    }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const {
        settlePoses();
        return localRotation_;
    }
    void setLocalRotation(const Quat& q);
    const Vec3& localScale() const {
        settlePoses();
        return localScale_;
    }
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation()); }
    void setLocalEulerAngles(const Vec3& e);
    // What setLocalEulerAngles does with the rotation quatFromEuler built from the angles: it is
    // stored as it is (setLocalRotation would normalise it once more).
    void setLocalEulerRotation(const Quat& fromEuler);

    Vec3 position() const { return world().position; }
    void setPosition(const Vec3& p);
    Quat rotation() const { return world().rotation; }
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    Vec3 lossyScale() const { return world().scale; }
    // What position() and lossyScale() give, to the last bit, without bringing this node's own
    // cached world values up to date: for a reader that looks at many nodes moving with their
    // parent at every step and needs neither their rotation nor their matrix (the physics world's
    // waiting triggers). A cache left out of date also keeps the parent's next moves from walking
    // down to the node and its watchers.
    void peekPositionAndScale(Vec3& position, Vec3& scale) const;
    const Mat4& localToWorld() const {
        const World& w = world();
        if (matrixDirty_) refreshMatrix();
        return w.matrix;
    }
    // Changes whenever the world transform of this node may have changed (its own local values,
    // an ancestor's, or its place in the tree): a value read now differs after any such change.
    uint64_t transformStamp() const {
        world();
        return transformStamp_;
    }
    // The stamp as it stands, without bringing the cached world values up to date first: equal
    // to an earlier transformStamp() only if nothing has moved since.
    uint64_t currentTransformStamp() const { return transformStamp_; }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void addTransformWatcher(TransformWatcher* w);
    void removeTransformWatcher(TransformWatcher* w);
    // The node is owed `pose` (see OwedPose); already owed, it stays so and nothing else happens.
    void owePose(OwedPose& pose);
    // Drops an owed pose unwritten.
    void forgetPose(OwedPose& pose);
    // Writes every pose the node is owed.
    void settlePoses() const {
        if (poses_) settleOwedPoses();
    }
    // Turns the node so that forward points at `target`.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Components.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* add() {
        return static_cast<T*>(addComponent(std::make_unique<T>()));
    }
    Component* addComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroys at the end of the current physics step or frame.
    void destroy();
    // Destroys at once, with the whole subtree.
    void destroyNow();
    bool destroyPending() const { return destroyPending_; }

    // Deep copy of the subtree with its components, detached from any scene; references between
    // objects inside the subtree are redirected to their copies.
    std::unique_ptr<Node> clone() const;
    // Copies of several trees at once (the roots of a built scene), references between them
    // redirected to the copies and every transform kept bit for bit: the copy of a scene built from
    // its file is that scene as the file builds it. Where `recycled[i]` holds a subtree made ready
    // by recycleAsSceneRoot(*roots[i]), that subtree is the copy of root i. A `plan` kept with
    // roots that never change makes their later copies cheaper.
    static std::vector<std::unique_ptr<Node>> copyTrees(const std::vector<std::unique_ptr<Node>>& roots,
                                                        std::vector<std::unique_ptr<Node>> recycled = {},
                                                        CopyPlan* plan = nullptr);
    // Turns this subtree, destroyed and detached, into what `source.clone()` would make, keeping
    // its nodes and giving each component a fresh copy; refs taken before still read null. False,
    // with nothing changed, unless the subtree is destroyed and detached.
    bool recycleAs(const Node& source);
    // The same for a root of a built scene, transforms bit for bit; its references still point
    // at the source's objects until copyTrees takes it.
    bool recycleAsSceneRoot(const Node& source);
    // A subtree given a pool goes back to it when destroyed instead of being deleted.
    void setPool(NodePool* pool) { pool_ = pool; }
    NodePool* pool() const { return pool_; }

    // Scene bookkeeping.
    void setScene(Scene* s);
    std::unique_ptr<Node> detachChild(Node* child);
    Node* adoptChild(std::unique_ptr<Node> child, int index = -1);

private:
    struct Copying;
    static std::unique_ptr<Node> copyTree(const Node& src, Node* parent, Copying& copying);
    void resetAs(const Node& source, Node* parent, Copying& copying);
    // Hands a destroyed node to its pool, if it has one; otherwise `self` deletes it.
    static void release(std::unique_ptr<Node> self);
    static void dropChild(std::unique_ptr<Node>& child);
    static void listCopy(const Node& src, Node& copy, Copying& copying);

    struct World {
        Mat4 matrix{1.0f};
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
    };
    const World& world() const {
        if (worldDirty_) refreshWorld();
        return world_;
    }
    void refreshWorld() const;
    // The matrix is built only when asked for: most moving nodes (birds, the ball) are read for
    // their position and rotation alone, and a full matrix product costs more than both.
    void refreshMatrix() const;
    // Marks this node's world values and those of every descendant out of date. A dirty node's
    // descendants are all dirty (refreshing a node refreshes its ancestors first), so the walk
    // stops at the first one already marked.
    void markWorldDirty();
    void settleOwedPoses() const;
    void dropOwedPoses();
    void refreshActiveInHierarchy();
    void noteStructureChange();
    // This node's children or their names changed: the stamps of the node and its ancestors move.
    void noteTreeChange();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable World world_;
    mutable bool worldDirty_ = true;
    // Set with worldDirty_; cleared after it, by refreshMatrix. A child's refresh builds its
    // parent's matrix, so a node with a clean child has a clean matrix.
    mutable bool matrixDirty_ = true;
    bool activeInHierarchy_ = true;
    uint64_t transformStamp_ = 0;
    uint64_t treeStamp_ = 0;
    TransformWatcher* watchers_ = nullptr;
    // Owed poses, newest first. While any is owed the world values are marked out of date.
    mutable OwedPose* poses_ = nullptr;
    NodePool* pool_ = nullptr;
};

template <class T>
T* Node::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (auto& c : children_)
        if (auto* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Node::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    for (auto& c : children_) c->getAllInChildren<T>(out, includeInactive);
}

template <class T>
void FieldVisitor::operator()(const char* name, Ref<T>& r) {
    ref(name, RefSlot{r, [](Node* n) -> Object* {
                          if (!n) return nullptr;
                          if constexpr (std::is_same_v<T, Node>) {
                              return n;
                          } else {
                              return n->get<T>();
                          }
                      }});
}

template <class T>
void FieldVisitor::operator()(const char* name, std::vector<Ref<T>>& list) {
    refList(name, RefListSlot{[&list] { return list.size(); }, [&list](size_t n) { list.resize(n); },
                              [&list](size_t i) {
                                  return RefSlot{list[i], [](Node* n) -> Object* {
                                                     if (!n) return nullptr;
                                                     if constexpr (std::is_same_v<T, Node>) {
                                                         return n;
                                                     } else {
                                                         return n->get<T>();
                                                     }
                                                 }};
                              }});
}

}  // namespace ls
