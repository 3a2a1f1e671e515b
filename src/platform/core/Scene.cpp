#include "platform/core/Scene.h"

#include <algorithm>
#include <bit>

#include "platform/core/Host.h"

namespace ls {

Scene::~Scene() {
    // Tear down without calling game hooks: the host is going away.
    for (auto& l : lists_) l.clear();
    mayUpdate_.clear();
    pendingStart_.clear();
    // Last, because the roots own the nodes whose components the lists point to.
    roots_.clear();
}

Node* Scene::createNode(std::string name, Node* parent) {
    return adopt(std::make_unique<Node>(std::move(name)), parent);
}

// A parent in another scene, or in none, is ignored: the node then becomes a root here.
Node* Scene::adopt(std::unique_ptr<Node> node, Node* parent) {
    Node* raw = node.get();
    if (parent && parent->scene() == this) {
        parent->adoptChild(std::move(node));  // calls adoptSubtree
    } else {
        // Joins the roots before its hooks run, so find already sees it from awake.
        roots_.push_back(std::move(node));
        adoptSubtree(raw);
    }
    return raw;
}

void Scene::adoptSubtree(Node* n) {
    // The whole subtree has its scene and its list slots before the first awake runs.
    n->setScene(this);
    registerSubtree(n);
    if (n->activeInHierarchy()) wakeSubtree(n);
}

Node* Scene::instantiate(const Node& templ, const Vec3& position, const Quat& rotation, Node* parent) {
    return instantiate(templ.clone(), position, rotation, parent);
}

Node* Scene::instantiate(std::unique_ptr<Node> copy, const Vec3& position, const Quat& rotation,
                         Node* parent) {
    // For a copy that becomes a root, local values are world values, so these two lines place it
    // fully.
    copy->setLocalPosition(position);
    copy->setLocalRotation(rotation);
    Node* raw = copy.get();
    // Place in world space before waking, so components see their final transform.
    if (parent && parent->scene() == this) {
        parent->adoptChild(std::move(copy));
        raw->setPosition(position);
        raw->setRotation(rotation);
    } else {
        roots_.push_back(std::move(copy));
        adoptSubtree(raw);
    }
    return raw;
}

Node* Scene::instantiate(const Node& templ, Node* parent) {
    auto copy = templ.clone();
    Node* raw = copy.get();
    adopt(std::move(copy), parent);
    return raw;
}

namespace {
// Depth first, a node before its children; inactive nodes are found too.
Node* findByName(Node* n, std::string_view name) {
    if (n->name() == name) return n;
    for (auto& c : n->children())
        if (Node* f = findByName(c.get(), name)) return f;
    return nullptr;
}
}  // namespace

Node* Scene::find(std::string_view name) const {
    for (auto& r : roots_)
        if (Node* f = findByName(r.get(), name)) return f;
    return nullptr;
}

// "A/B/C" looks for a root "A", then asks it for "B/C". Roots may share a name: if the first "A"
// has no such path, the next one is tried.
Node* Scene::findPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Node* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void Scene::keepOnLoad(Node* node) {
    if (!node || node->scene() != this) return;
    // Only a root survives on its own; like any engine of this kind, move it to the root first.
    if (node->parent()) node->setParent(nullptr, true);
    if (!keptOnLoad(node)) kept_.emplace_back(node);
}

bool Scene::keptOnLoad(const Node* node) const {
    for (auto& k : kept_)
        if (k.get() == node) return true;
    return false;
}

void Scene::loadNow(const std::string& name) {
    // Drops a background load still under way, so that it cannot replace the scene loaded here.
    background_.reset();
    replaceWith(name, host_.loadSceneRoots(name));
}

// Only one background load exists at a time; a second request discards the first. The building
// itself is done step by step in applyPendingLoad.
std::shared_ptr<SceneLoadOperation> Scene::loadInBackground(std::string name) {
    auto load = std::make_unique<BackgroundLoad>();
    load->build = host_.sceneBuild(name);
    load->name = std::move(name);
    load->operation = std::make_shared<SceneLoadOperation>();
    auto operation = load->operation;
    background_ = std::move(load);
    return operation;
}

void Scene::replaceWith(const std::string& name, std::vector<std::unique_ptr<Node>> roots) {
    // Destroy every root that is not kept, newest last, the way a destroy at the end of a frame
    // would.
    std::vector<Node*> doomed;
    // Gathered first, since detachRoot erases from roots_ and would upset a walk over it.
    for (auto& r : roots_)
        if (!keptOnLoad(r.get())) doomed.push_back(r.get());
    for (Node* n : doomed) n->destroyNow();
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [](const Ref<Node>& r) { return !r; }),
                kept_.end());
    pendingDestroy_.clear();
    name_ = name;
    // All new roots join before any of them wakes, so creation hooks can find each other.
    std::vector<Node*> added;
    for (auto& r : roots) {
        Node* raw = r.get();
        roots_.push_back(std::move(r));
        raw->setScene(this);
        registerSubtree(raw);
        added.push_back(raw);
    }
    for (Node* n : added)
        if (n->activeInHierarchy()) wakeSubtree(n);
    compact();
}

void Scene::registerSubtree(Node* n) {
    for (auto& c : n->components()) enlist(c.get());
    for (auto& ch : n->children()) registerSubtree(ch.get());
}

void Scene::enlist(Component* c) {
    const unsigned hooks = c->hooks();
    const bool wants[3] = {true, (hooks & Component::kUpdateHook) != 0,
                           (hooks & Component::kFixedUpdateHook) != 0};
    for (int k = 0; k < 3; ++k) {
        if (!wants[k]) continue;
        c->sceneSlots[k] = lists_[k].size();
        lists_[k].push_back(c);
    }
    if (wants[kUpdate]) {
        const size_t slot = c->sceneSlots[kUpdate];
        if (slot / 64 >= mayUpdate_.size()) mayUpdate_.push_back(0);
        setMayUpdate(slot, mayUpdate(c));
    }
}

void Scene::updatingChanged(Component* c) {
    const size_t slot = c->sceneSlots[kUpdate];
    if (slot < lists_[kUpdate].size() && lists_[kUpdate][slot] == c) setMayUpdate(slot, mayUpdate(c));
}

void Scene::componentAdded(Component* c) {
    enlist(c);
    // On an inactive node the component is only enlisted; wakeSubtree wakes it once the node
    // becomes active.
    if (c->node()->activeInHierarchy()) {
        if (!c->awoken()) {
            c->markAwoken();
            c->awake();
        }
        if (c->enabled()) c->onEnable();
        if (!c->started()) pendingStart_.emplace_back(c);
    }
}

// Wakes the components of an active subtree: creation hook once, then enable, then queue start.
void Scene::wakeSubtree(Node* n) {
    // Checks this node's own flag only, so callers must know that its ancestors are active. An
    // inactive child keeps its whole branch asleep.
    if (!n->activeSelf()) return;
    // A hook may destroy this very node; the ref then reads null and `n` must not be touched
    // again.
    Ref<Node> guard(n);
    // Goes by index and reads the size each turn, because a hook may add components and move the
    // vector's storage.
    for (size_t i = 0; i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        if (!c->awoken()) {
            c->markAwoken();
            c->awake();
            if (!guard) return;
        }
        if (c->enabled()) c->onEnable();
        if (!c->started()) pendingStart_.emplace_back(c);
        if (!guard) return;
    }
    for (size_t i = 0; i < n->children().size();) {
        Node* child = n->children()[i].get();
        wakeSubtree(child);
        if (!guard) return;
        // A child that left while waking (kept on load, it moves to the root) shifts the ones
        // after it down by one; they still have to wake.
        if (i < n->children().size() && n->children()[i].get() == child) ++i;
    }
}

void Scene::subtreeActivated(Node* n) { wakeSubtree(n); }

// A subtree going inactive stops its timed sequences; delayed calls stay.
void Scene::sleepSubtree(Node* n) {
    for (auto& c : n->components()) {
        host_.scheduler().stopOwnedBy(c.get());
        if (c->awoken() && c->enabled()) c->onDisable();
    }
    // A child switched off by itself is already asleep; entering it would call onDisable a second
    // time.
    for (auto& ch : n->children())
        if (ch->activeSelf()) sleepSubtree(ch.get());
}

void Scene::subtreeDeactivated(Node* n) { sleepSubtree(n); }

void Scene::releaseSubtree(Node* n) {
    // Decides for all components of this node whether onDisable is due, before their hooks run.
    const bool active = n->activeInHierarchy();
    for (auto& c : n->components()) {
        Component* raw = c.get();
        host_.scheduler().stopOwnedBy(raw);
        if (raw->awoken()) {
            if (active && raw->enabled()) raw->onDisable();
            raw->onDestroy();
        }
        for (int k = 0; k < 3; ++k) {
            size_t& slot = raw->sceneSlots[k];
            if (slot < lists_[k].size() && lists_[k][slot] == raw) {
                // Blanked, not erased, so the indices of a running update pass stay valid. The
                // stale mayUpdate_ flag does no harm, as updateAll tests the pointer too.
                lists_[k][slot] = nullptr;
                needsCompact_ = true;
            }
            slot = Component::kNoSlot;
        }
        // Only after its own hooks, so refs to the component still work inside onDestroy.
        raw->invalidate();
    }
    for (auto& ch : n->children()) releaseSubtree(ch.get());
    n->invalidate();
}

void Scene::release(Node* n) { releaseSubtree(n); }

// Held as a ref: a node queued twice, or destroyed earlier along with its parent, reads null when
// its turn comes.
void Scene::queueDestroy(Node* n) { pendingDestroy_.emplace_back(n); }

// Passes ownership to the caller without running hooks or touching the lists; null if `n` is not a
// root.
std::unique_ptr<Node> Scene::detachRoot(Node* n) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == n) {
            auto out = std::move(*it);
            roots_.erase(it);
            noteStructureChange();
            return out;
        }
    }
    return nullptr;
}

Node* Scene::adoptRoot(std::unique_ptr<Node> n) {
    Node* raw = n.get();
    roots_.push_back(std::move(n));
    // A node that merely moved to the root is already registered and awake, and must not go
    // through that twice.
    if (raw->scene() != this) adoptSubtree(raw);
    return raw;
}

namespace {
bool destroyPendingAbove(const Node* n) {
    for (; n; n = n->parent())
        if (n->destroyPending()) return true;
    return false;
}
}  // namespace

void Scene::startPending() {
    // Components queued while starting others start on the next pass.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch) {
        Component* c = r.get();
        // Entries can be dead, or queued more than once when a node is switched off and on before
        // its start.
        if (!c || c->started()) continue;
        if (!c->isActiveAndEnabled()) continue;  // starts when it is next enabled
        // A node marked for destruction before its first frame (a duplicate removing itself while
        // it wakes, say) never starts: the destroy lands before anything else could run.
        if (destroyPendingAbove(c->node())) continue;
        // Marked first, so that being woken again from within start does not queue it anew.
        c->markStarted();
        c->start();
    }
}

void Scene::fixedUpdateAll() {
    const auto& list = lists_[kFixed];
    // Components added by a hook lie beyond `n` and wait for the next pass. compact must not run
    // inside this loop: it would shorten the list below `n`.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started() && c->enabled() && c->node() && c->node()->activeInHierarchy())
            c->fixedUpdate();
    }
}

void Scene::updateAll() {
    const auto& list = lists_[kUpdate];
    // Components that join during the walk run from the next frame on.
    const size_t n = list.size();
    for (size_t word = 0; word * 64 < n; ++word) {
        uint64_t bits = mayUpdate_[word];
        while (bits != 0) {
            const int bit = std::countr_zero(bits);
            const size_t i = word * 64 + static_cast<size_t>(bit);
            if (i >= n) break;
            Component* c = list[i];
            if (c && c->updating() && c->started() && c->enabled() && c->node() &&
                c->node()->activeInHierarchy())
                c->update();
            // Read again: that update may have changed what the slots after it are to do.
            bits = bit == 63 ? 0 : mayUpdate_[word] & (~uint64_t{0} << (bit + 1));
        }
    }
}

void Scene::flushDestroys() {
    // Hooks run by a destroy may queue further nodes, so this repeats until nothing is left.
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Node>> batch;
        batch.swap(pendingDestroy_);
        for (auto& r : batch)
            if (Node* n = r.get()) n->destroyNow();
    }
    compact();
}

void Scene::applyPendingLoad() {
    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        // Cleared before loading, so a load requested by the new scene's hooks is kept for the
        // next call.
        pendingLoad_.clear();
        loadNow(name);
        return;
    }
    if (!background_) return;
    BackgroundLoad& load = *background_;
    if (!load.complete) {
        load.complete = load.build->step();
        // Building fills the first 0.9: half built reads 0.45. A finished build stays at 0.9 until
        // activation is allowed, and reaches 1 once the scene is replaced.
        load.operation->progress_ = load.complete ? 0.9f : 0.9f * load.build->progress();
    }
    if (!load.complete || !load.operation->allowActivation_) return;
    // The handle outlives the scene that asked for it, which goes now.
    std::unique_ptr<BackgroundLoad> done = std::move(background_);
    // The load was moved out of background_ first, so a hook that starts another one here does not
    // destroy the one in use.
    replaceWith(done->name, done->build->take());
    done->operation->progress_ = 1.0f;
    done->operation->done_ = true;
}

void Scene::compact() {
    if (!needsCompact_) return;
    for (int k = 0; k < 3; ++k) {
        auto& list = lists_[k];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            c->sceneSlots[k] = out;
            if (k == kUpdate) setMayUpdate(out, (mayUpdate_[i / 64] >> (i % 64)) & 1);
            list[out++] = c;
        }
        list.resize(out);
        // A slot that joins later writes its own bit.
        if (k == kUpdate) mayUpdate_.resize((out + 63) / 64);
    }
    needsCompact_ = false;
}

}  // namespace ls
