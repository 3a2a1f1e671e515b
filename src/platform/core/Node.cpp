#include "platform/core/Node.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/core/Scene.h"

namespace ls {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first, so their refs to us read null while they are torn down.
    invalidate();
    dropOwedPoses();
    for (auto& c : children_) dropChild(c);
    children_.clear();
    for (auto& c : components_) c->invalidate();
    components_.clear();
}

namespace {
// Bit for bit: a write of the same value leaves the cached world values as they are, and
// nothing else (not even a zero's sign) may count as the same.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Node::setName(std::string n) {
    name_ = std::move(n);
    if (parent_) parent_->noteTreeChange();
    noteStructureChange();
}

void Node::noteStructureChange() {
    if (scene_) scene_->noteStructureChange();
}

void Node::noteTreeChange() {
    for (Node* n = this; n; n = n->parent_) ++n->treeStamp_;
}

void Node::refreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below depends on this value only
    activeInHierarchy_ = now;
    if (scene_)
        for (auto& c : components_) scene_->updatingChanged(c.get());
    for (auto& c : children_) c->refreshActiveInHierarchy();
}

void Node::markWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    matrixDirty_ = true;
    ++transformStamp_;
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->worldTransformMayHaveChanged();
    for (auto& c : children_) c->markWorldDirty();
}

OwedPose::~OwedPose() {
    if (owedBy_) owedBy_->forgetPose(*this);
}

void Node::owePose(OwedPose& pose) {
    if (pose.owedBy_ == this) return;
    if (pose.owedBy_) pose.owedBy_->forgetPose(pose);
    pose.owedBy_ = this;
    pose.nextPose_ = poses_;
    poses_ = &pose;
    markWorldDirty();
}

void Node::forgetPose(OwedPose& pose) {
    if (pose.owedBy_ != this) return;
    for (OwedPose** at = &poses_; *at; at = &(*at)->nextPose_) {
        if (*at == &pose) {
            *at = pose.nextPose_;
            break;
        }
    }
    pose.nextPose_ = nullptr;
    pose.owedBy_ = nullptr;
}

// Each pose leaves the list before it is written, so the setters it calls find it gone; one that
// reads the node meanwhile settles the others first, which touch other values.
void Node::settleOwedPoses() const {
    Node& self = const_cast<Node&>(*this);
    while (OwedPose* pose = poses_) {
        poses_ = pose->nextPose_;
        pose->nextPose_ = nullptr;
        pose->owedBy_ = nullptr;
        pose->settlePose(self);
    }
}

void Node::dropOwedPoses() {
    while (OwedPose* pose = poses_) {
        poses_ = pose->nextPose_;
        pose->nextPose_ = nullptr;
        pose->owedBy_ = nullptr;
    }
}

void Node::addTransformWatcher(TransformWatcher* w) {
    w->nextWatcher_ = watchers_;
    watchers_ = w;
}

void Node::removeTransformWatcher(TransformWatcher* w) {
    for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_) {
        if (*at == w) {
            *at = w->nextWatcher_;
            w->nextWatcher_ = nullptr;
            return;
        }
    }
}

// The same arithmetic, in the same order, as computing each value up the ancestor chain: the
// cache changes how often the numbers are computed, never the numbers.
void Node::refreshWorld() const {
    settlePoses();
    if (parent_) {
        const World& p = parent_->world();
        const Mat4& parentMatrix = parent_->localToWorld();
        world_.position = Vec3(parentMatrix * Vec4(localPosition_, 1.0f));
        world_.rotation = glm::normalize(p.rotation * localRotation_);
        world_.scale = p.scale * localScale_;
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    worldDirty_ = false;
}

// The arithmetic of refreshWorld for these two values.
void Node::peekPositionAndScale(Vec3& position, Vec3& scale) const {
    if (!worldDirty_) {
        position = world_.position;
        scale = world_.scale;
        return;
    }
    settlePoses();
    if (parent_) {
        const Mat4& parentMatrix = parent_->localToWorld();
        position = Vec3(parentMatrix * Vec4(localPosition_, 1.0f));
        scale = parent_->world().scale * localScale_;
    } else {
        position = localPosition_;
        scale = localScale_;
    }
}

void Node::refreshMatrix() const {
    settlePoses();
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    world_.matrix = parent_ ? parent_->localToWorld() * local : local;
    matrixDirty_ = false;
}

void Node::setLocalPosition(const Vec3& p) {
    settlePoses();
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    markWorldDirty();
}

void Node::setLocalRotation(const Quat& q) {
    settlePoses();
    const Quat n = glm::normalize(q);
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    markWorldDirty();
}

void Node::setLocalScale(const Vec3& s) {
    settlePoses();
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    markWorldDirty();
}

void Node::setLocalEulerAngles(const Vec3& e) { setLocalEulerRotation(quatFromEuler(e)); }

void Node::setLocalEulerRotation(const Quat& q) {
    settlePoses();
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    markWorldDirty();
}

void Node::setActive(bool active) {
    if (active == activeSelf_) return;
    const bool before = activeInHierarchy_;
    activeSelf_ = active;
    refreshActiveInHierarchy();
    const bool after = activeInHierarchy_;
    if (scene_ && before != after) {
        if (after)
            scene_->subtreeActivated(this);
        else
            scene_->subtreeDeactivated(this);
    }
}

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Node*>(cur);
}

namespace {
void findLast(Node* n, std::string_view name, Node*& found) {
    if (!n->activeSelf()) return;
    if (n->name() == name) found = n;
    for (auto& c : n->children()) findLast(c.get(), name, found);
}
}  // namespace

Node* Node::findLastActive(std::string_view name) {
    if (!activeInHierarchy()) return nullptr;
    Node* found = nullptr;
    findLast(this, name, found);
    return found;
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void Node::setParent(Node* newParent, bool keepWorldTransform) {
    if (newParent == parent_) return;
    for (Node* n = newParent; n; n = n->parent_)
        if (n == this) return;  // would make a cycle
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool before = activeInHierarchy();

    std::unique_ptr<Node> self;
    if (parent_)
        self = parent_->detachChild(this);
    else if (scene_)
        self = scene_->detachRoot(this);
    if (!self) return;  // a detached root is owned by whoever made it

    Node* me = self.get();
    if (newParent) {
        newParent->adoptChild(std::move(self));
    } else if (scene_) {
        scene_->adoptRoot(std::move(self));
    }
    if (keepWorldTransform) {
        me->setPosition(worldPos);
        me->setRotation(worldRot);
        const Vec3 ps = me->parent_ ? me->parent_->lossyScale() : Vec3(1);
        me->setLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                               ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                               ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    const bool after = me->activeInHierarchy();
    if (me->scene_ && before != after) {
        if (after)
            me->scene_->subtreeActivated(me);
        else
            me->scene_->subtreeDeactivated(me);
    }
}

void Node::setPosition(const Vec3& p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1.0f)));
}

void Node::setRotation(const Quat& q) {
    // setLocalRotation normalises once more; normalising a unit quaternion again may move its last
    // bits, so the value is stored as computed here.
    const Quat local = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    settlePoses();
    if (sameBits(local, localRotation_)) return;
    localRotation_ = local;
    markWorldDirty();
}

void Node::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

Component* Node::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->attach(this);
    components_.push_back(std::move(c));
    if (scene_) scene_->componentAdded(raw);
    return raw;
}

void Node::destroy() {
    if (destroyPending_) return;
    if (scene_) {
        destroyPending_ = true;
        scene_->queueDestroy(this);
    } else {
        destroyNow();
    }
}

void Node::destroyNow() {
    if (scene_) scene_->release(this);
    if (parent_) {
        release(parent_->detachChild(this));
        return;
    }
    if (scene_) {
        release(scene_->detachRoot(this));
        return;
    }
    // A detached root belongs to whoever holds it; it stays, emptied of its scene role.
}

// A pooled child destroyed with its parent (their scene released them together) goes back to
// its pool; any other is deleted.
void Node::dropChild(std::unique_ptr<Node>& child) {
    if (child && child->pool_ && child->invalidated()) {
        child->parent_ = nullptr;
        release(std::move(child));
    }
    child.reset();
}

void Node::release(std::unique_ptr<Node> self) {
    if (self && self->pool_ && self->invalidated()) {
        NodePool* pool = self->pool_;
        pool->giveBack(std::move(self));
    }
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Node> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            out->markWorldDirty();
            out->refreshActiveInHierarchy();
            noteTreeChange();
            noteStructureChange();
            return out;
        }
    }
    return nullptr;
}

Node* Node::adoptChild(std::unique_ptr<Node> child, int index) {
    Node* raw = child.get();
    raw->parent_ = this;
    raw->markWorldDirty();
    raw->refreshActiveInHierarchy();
    if (index < 0 || index >= childCount())
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    noteTreeChange();
    noteStructureChange();
    if (raw->scene_ != scene_) {
        if (scene_)
            scene_->adoptSubtree(raw);
        else
            raw->setScene(nullptr);
    }
    return raw;
}

void Node::setScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setScene(s);
    noteStructureChange();
}

namespace {

// A visitor that passes every value by and hands each reference, single or in a list, to remap.
class ReferenceVisitor : public FieldVisitor {
public:
    bool visitsValues() const override { return false; }
    void value(const char*, bool&) override {}
    void value(const char*, int&) override {}
    void value(const char*, float&) override {}
    void value(const char*, double&) override {}
    void value(const char*, std::string&) override {}
    void value(const char*, Vec2&) override {}
    void value(const char*, Vec3&) override {}
    void value(const char*, Vec4&) override {}
    void value(const char*, std::vector<std::string>&) override {}
    void value(const char*, std::vector<float>&) override {}
    void value(const char*, nlohmann::json&) override {}
    void ref(const char*, RefSlot slot) override { remap(slot.ref); }
    void refList(const char*, RefListSlot slot) override {
        for (size_t i = 0; i < slot.size(); ++i) remap(slot.at(i).ref);
    }

protected:
    virtual void remap(RefBase& r) = 0;
};

// Redirects references that point into the copied subtrees to the copies. The pairs (original,
// copy) come in the order the copy made them and are sorted once, at the first reference met:
// most copied components (shapes, colliders) hold none.
class RemapVisitor final : public ReferenceVisitor {
public:
    explicit RemapVisitor(std::vector<std::pair<const Object*, Object*>>& pairs) : pairs_(pairs) {}

private:
    void remap(RefBase& r) override {
        const Object* target = r.object();
        if (!target) return;
        if (!sorted_) {
            std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) {
                return std::less<const Object*>()(a.first, b.first);
            });
            sorted_ = true;
        }
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), target, [](const auto& p, const Object* o) {
            return std::less<const Object*>()(p.first, o);
        });
        if (it != pairs_.end() && it->first == target) r.assign(it->second);
    }
    std::vector<std::pair<const Object*, Object*>>& pairs_;
    bool sorted_ = false;
};

// The same redirection for a copy of roots that never change, by a plan: the first copy finds
// each target by a search and writes down its place in the pairs (or that there is nothing to
// redirect); every later copy, made in the same order, takes the targets from those places.
class PlannedRemapVisitor final : public ReferenceVisitor {
public:
    PlannedRemapVisitor(const std::vector<std::pair<const Object*, Object*>>& pairs,
                        std::vector<int32_t>& targets, bool learning)
        : pairs_(pairs), targets_(targets), learning_(learning) {}
    // The targets taken so far, when following a plan.
    size_t cursor() const { return cursor_; }

private:
    void remap(RefBase& r) override {
        int32_t at;
        if (learning_) {
            // What a component with nothing to redirect wrote down is taken back, so the place
            // written is always the last.
            at = find(r.object());
            targets_.push_back(at);
        } else {
            if (cursor_ >= targets_.size())
                throw std::logic_error("Node::copyTrees: the roots changed since their plan was made");
            at = targets_[cursor_++];
        }
        if (at >= 0) r.assign(pairs_[static_cast<size_t>(at)].second);
    }
    int32_t find(const Object* target) {
        if (!target) return -1;
        if (order_.empty()) {
            order_.resize(pairs_.size());
            for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int32_t>(i);
            std::sort(order_.begin(), order_.end(), [this](int32_t a, int32_t b) {
                return std::less<const Object*>()(pairs_[static_cast<size_t>(a)].first,
                                                  pairs_[static_cast<size_t>(b)].first);
            });
        }
        auto it = std::lower_bound(order_.begin(), order_.end(), target, [this](int32_t i, const Object* o) {
            return std::less<const Object*>()(pairs_[static_cast<size_t>(i)].first, o);
        });
        return it != order_.end() && pairs_[static_cast<size_t>(*it)].first == target ? *it : -1;
    }
    const std::vector<std::pair<const Object*, Object*>>& pairs_;
    std::vector<int32_t>& targets_;
    const bool learning_;
    size_t cursor_ = 0;
    std::vector<int32_t> order_;
};

}  // namespace

struct Node::Copying {
    // Keep each local rotation bit for bit instead of normalising it again as a clone does.
    bool exact = false;
    // List the pairs and copies for redirectReferences (a scene root made ready in place is
    // listed later, by copyTrees).
    bool listing = true;
    std::vector<std::pair<const Object*, Object*>> pairs;
    std::vector<Component*> copies;

    void redirectReferences() {
        RemapVisitor remap(pairs);
        for (Component* c : copies) c->reflect(remap);
    }

    void redirectReferences(CopyPlan& plan) {
        PlannedRemapVisitor remap(pairs, plan.targets_, !plan.learnt_);
        if (plan.learnt_) {
            for (uint32_t i : plan.components_) copies[i]->reflect(remap);
            if (remap.cursor() != plan.targets_.size())
                throw std::logic_error("Node::copyTrees: the roots changed since their plan was made");
            return;
        }
        // Only the components with a reference to redirect are visited again.
        for (size_t i = 0; i < copies.size(); ++i) {
            const size_t before = plan.targets_.size();
            copies[i]->reflect(remap);
            if (std::any_of(plan.targets_.begin() + static_cast<std::ptrdiff_t>(before), plan.targets_.end(),
                            [](int32_t at) { return at >= 0; }))
                plan.components_.push_back(static_cast<uint32_t>(i));
            else
                plan.targets_.resize(before);
        }
        plan.learnt_ = true;
    }
};

// The same values, in the same order, as a new node given each value through its setters and
// its children through adoptChild, without the bookkeeping a detached node does not need.
std::unique_ptr<Node> Node::copyTree(const Node& src, Node* parent, Copying& copying) {
    src.settlePoses();
    auto n = std::make_unique<Node>(src.name_);
    if (copying.listing) copying.pairs.emplace_back(&src, n.get());
    n->parent_ = parent;
    n->tag_ = src.tag_;
    n->localPosition_ = src.localPosition_;
    n->localRotation_ = copying.exact ? src.localRotation_ : glm::normalize(src.localRotation_);
    n->localScale_ = src.localScale_;
    n->activeSelf_ = src.activeSelf_;
    n->activeInHierarchy_ = n->activeSelf_ && (!parent || parent->activeInHierarchy_);
    n->components_.reserve(src.components_.size());
    for (auto& c : src.components_) {
        auto copy = c->clone();
        if (copying.listing) {
            copying.pairs.emplace_back(c.get(), copy.get());
            copying.copies.push_back(copy.get());
        }
        copy->attach(n.get());
        n->components_.push_back(std::move(copy));
    }
    n->children_.reserve(src.children_.size());
    for (auto& ch : src.children_) n->children_.push_back(copyTree(*ch, n.get(), copying));
    return n;
}

std::unique_ptr<Node> Node::clone() const {
    Copying copying;
    copying.pairs.reserve(64);
    auto root = copyTree(*this, nullptr, copying);
    copying.redirectReferences();
    return root;
}

// What copyTree makes, in the same order, over the nodes already here: each keeps its place and
// takes the source's values; components are copied afresh (the old ones, already released, are
// deleted); surplus children are deleted and missing ones copied.
void Node::resetAs(const Node& src, Node* parent, Copying& copying) {
    renew();
    src.settlePoses();
    // What it was owed is overwritten below.
    dropOwedPoses();
    if (copying.listing) copying.pairs.emplace_back(&src, this);
    // Its name and children become the source's.
    ++treeStamp_;
    name_ = src.name_;
    tag_ = src.tag_;
    parent_ = parent;
    scene_ = nullptr;
    pool_ = nullptr;
    destroyPending_ = false;
    localPosition_ = src.localPosition_;
    localRotation_ = copying.exact ? src.localRotation_ : glm::normalize(src.localRotation_);
    localScale_ = src.localScale_;
    world_ = World{};
    worldDirty_ = true;
    matrixDirty_ = true;
    transformStamp_ = 0;
    // The bodies that watched it went with their colliders; no one hears of the new copy's moves.
    watchers_ = nullptr;
    activeSelf_ = src.activeSelf_;
    activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
    // A component at the place of one of the source's class is made into its copy where it stands
    // (a surplus one, or one of another class, is deleted and a copy made).
    const size_t recyclable = std::min(components_.size(), src.components_.size());
    for (size_t i = 0; i < src.components_.size(); ++i) {
        const Component& from = *src.components_[i];
        std::unique_ptr<Component>* slot = i < recyclable ? &components_[i] : nullptr;
        if (slot && &(*slot)->type() == &from.type() && (*slot)->recycleFrom(from)) {
            (*slot)->renew();
        } else {
            auto copy = from.clone();
            copy->attach(this);
            if (slot)
                *slot = std::move(copy);
            else
                components_.push_back(std::move(copy));
        }
        if (copying.listing) {
            copying.pairs.emplace_back(&from, components_[i].get());
            copying.copies.push_back(components_[i].get());
        }
    }
    components_.resize(src.components_.size());
    const size_t kept = std::min(children_.size(), src.children_.size());
    for (size_t i = 0; i < kept; ++i) children_[i]->resetAs(*src.children_[i], this, copying);
    for (size_t i = kept; i < children_.size(); ++i) dropChild(children_[i]);
    children_.resize(kept);
    for (size_t i = kept; i < src.children_.size(); ++i)
        children_.push_back(copyTree(*src.children_[i], this, copying));
}

bool Node::recycleAs(const Node& source) {
    if (parent_ || !invalidated()) return false;
    Copying copying;
    copying.pairs.reserve(64);
    resetAs(source, nullptr, copying);
    copying.redirectReferences();
    return true;
}

bool Node::recycleAsSceneRoot(const Node& source) {
    if (parent_ || !invalidated()) return false;
    Copying copying;
    copying.exact = true;
    copying.listing = false;
    resetAs(source, nullptr, copying);
    return true;
}

// The pairs and copies copyTree would have listed for `copy`, made from `src` before.
void Node::listCopy(const Node& src, Node& copy, Copying& copying) {
    copying.pairs.emplace_back(&src, &copy);
    for (size_t i = 0; i < src.components_.size(); ++i) {
        copying.pairs.emplace_back(src.components_[i].get(), copy.components_[i].get());
        copying.copies.push_back(copy.components_[i].get());
    }
    for (size_t i = 0; i < src.children_.size(); ++i)
        listCopy(*src.children_[i], *copy.children_[i], copying);
}

std::vector<std::unique_ptr<Node>> Node::copyTrees(const std::vector<std::unique_ptr<Node>>& roots,
                                                   std::vector<std::unique_ptr<Node>> recycled,
                                                   CopyPlan* plan) {
    Copying copying;
    copying.exact = true;
    copying.pairs.reserve(2048);
    copying.copies.reserve(1024);
    std::vector<std::unique_ptr<Node>> out;
    out.reserve(roots.size());
    recycled.resize(roots.size());
    for (size_t i = 0; i < roots.size(); ++i) {
        if (recycled[i]) {
            listCopy(*roots[i], *recycled[i], copying);
            out.push_back(std::move(recycled[i]));
        } else {
            out.push_back(copyTree(*roots[i], nullptr, copying));
        }
    }
    if (plan)
        copying.redirectReferences(*plan);
    else
        copying.redirectReferences();
    return out;
}

}  // namespace ls
