/*
 * Keeps a component's lifecycle flags and links it to its scene and host. The flag setters write
 * first and then tell the scene through updatingChanged, so the scene sees the new value.
 * Operations called by name are looked up in the class's type entry and run at once or handed to
 * the scheduler.
 */
#include "platform/core/Component.h"

#include "platform/core/Host.h"

namespace ls {

const Operation* ComponentType::operation(std::string_view op) const {
    auto it = operations.find(std::string(op));
    return it == operations.end() ? nullptr : &it->second;
}

// Of the state declared in Component only the enabled flag is copied; a copy starts with no node,
// not awoken and in no walk list.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component& Component::operator=(const Component& other) {
    enabled_ = other.enabled_;
    awoken_ = false;
    started_ = false;
    updating_ = true;
    for (size_t& slot : sceneSlots) slot = kNoSlot;
    return *this;
}

Component::~Component() = default;

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Told even when the node is inactive or the component not yet awoken, cases where the hooks
    // below are skipped.
    if (node_ && node_->scene()) node_->scene()->updatingChanged(this);
    if (!node_ || !node_->scene() || !awoken_ || !node_->activeInHierarchy()) return;
    if (e) {
        onEnable();
        // A component enabled for the first time after awaking still needs its start(); one
        // already started gets only onEnable().
        if (!started_) node_->scene()->queueStart(this);
    } else {
        onDisable();
    }
}

void Component::markStarted() {
    started_ = true;
    if (node_ && node_->scene()) node_->scene()->updatingChanged(this);
}

void Component::setUpdating(bool on) {
    if (on == updating_) return;
    updating_ = on;
    if (node_ && node_->scene()) node_->scene()->updatingChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

Host& Component::host() const { return node_->scene()->host(); }
Scene& Component::scene() const { return *node_->scene(); }
const Time& Component::time() const { return host().time(); }
Time& Component::mutableTime() const { return host().time(); }
Scheduler& Component::scheduler() const { return host().scheduler(); }
Random& Component::random() const { return host().random(); }
const Input& Component::input() const { return host().input(); }

bool Component::call(std::string_view op, const OpArg& arg) {
    const Operation* fn = type().operation(op);
    if (!fn) return false;
    (*fn)(*this, arg);
    return true;
}

void Component::invoke(std::string_view op, double delay, const OpArg& arg) {
    // The name is resolved now, not when the delay ends; an unknown one schedules nothing.
    const Operation* fn = type().operation(op);
    if (!fn) return;
    scheduler().delayedCall(this, *fn, arg, delay);
}

SequenceHandle Component::startSequence(Sequence seq) { return scheduler().start(this, std::move(seq)); }

void Component::stopSequence(SequenceHandle handle) {
    if (handle) scheduler().stop(handle);
}

}  // namespace ls
