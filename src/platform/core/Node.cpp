#include "platform/core/Node.h"

#include <cstring>
#include <unordered_map>

#include "platform/core/Scene.h"

namespace ls {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first, so their refs to us read null while they are torn down.
    invalidate();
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
    noteStructureChange();
}

void Node::noteStructureChange() {
    if (scene_) scene_->noteStructureChange();
}

void Node::refreshActiveInHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below depends on this value only
    activeInHierarchy_ = now;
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

void Node::refreshMatrix() const {
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    world_.matrix = parent_ ? parent_->localToWorld() * local : local;
    matrixDirty_ = false;
}

void Node::setLocalPosition(const Vec3& p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    markWorldDirty();
}

void Node::setLocalRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    markWorldDirty();
}

void Node::setLocalScale(const Vec3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    markWorldDirty();
}

void Node::setLocalEulerAngles(const Vec3& e) {
    const Quat q = quatFromEuler(e);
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

int Node::siblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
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
        auto self = parent_->detachChild(this);
        return;  // `self` deletes this node
    }
    if (scene_) {
        auto self = scene_->detachRoot(this);
        return;
    }
    // A detached root belongs to whoever holds it; it stays, emptied of its scene role.
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Node> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            out->markWorldDirty();
            out->refreshActiveInHierarchy();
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

// Redirects references that point into the copied subtree to the copies.
class RemapVisitor final : public FieldVisitor {
public:
    explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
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

private:
    void remap(RefBase& r) {
        auto it = map_.find(r.object());
        if (it != map_.end()) r.assign(it->second);
    }
    const std::unordered_map<const Object*, Object*>& map_;
};

std::unique_ptr<Node> copyTree(const Node& src, std::unordered_map<const Object*, Object*>& map,
                               std::vector<Component*>& copies) {
    auto n = std::make_unique<Node>(src.name());
    map[&src] = n.get();
    n->setTag(src.tag());
    n->setLocalPosition(src.localPosition());
    n->setLocalRotation(src.localRotation());
    n->setLocalScale(src.localScale());
    if (!src.activeSelf()) n->setActive(false);
    for (auto& c : src.components()) {
        auto copy = c->clone();
        map[c.get()] = copy.get();
        copies.push_back(copy.get());
        n->addComponent(std::move(copy));
    }
    for (auto& ch : src.children()) n->adoptChild(copyTree(*ch, map, copies));
    return n;
}

}  // namespace

std::unique_ptr<Node> Node::clone() const {
    std::unordered_map<const Object*, Object*> map;
    std::vector<Component*> copies;
    auto root = copyTree(*this, map, copies);
    RemapVisitor remap(map);
    for (Component* c : copies) c->reflect(remap);
    return root;
}

}  // namespace ls
