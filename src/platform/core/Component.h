#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace ls {

class Node;
class Host;
class Scene;
class Time;
class Scheduler;
class Random;
class Input;
class Component;

// Argument of an operation called by name (button bindings, delayed calls). Null when the binding
// gives none.
using OpArg = nlohmann::json;
using Operation = std::function<void(Component&, const OpArg&)>;

// What the registry knows of one component class: its name, how to make one, and the operations
// that scene bindings and delayed calls may call by name.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::unordered_map<std::string, Operation> operations;

    const Operation* operation(std::string_view op) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : type_(t) {}
    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        type_.operations[name] = [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class A>
    TypeBuilder& op(const std::string& name, void (T::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        type_.operations[name] = [fn](Component& c, const OpArg& arg) {
            Plain value{};
            if (!arg.is_null()) value = arg.get<Plain>();
            (static_cast<T&>(c).*fn)(value);
        };
        return *this;
    }

private:
    ComponentType& type_;
};

// Something that happened between this component's body and another one during a physics step.
struct Collision {
    Node* other = nullptr;
};

// Behaviour attached to one node. The host calls the hooks in the order of the frame (see Host);
// all of them run on the main thread.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    // Enabling or disabling calls onEnable / onDisable when the node is active.
    void setEnabled(bool e);
    // Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual const ComponentType& type() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // Makes this component, released by its scene, into what `source.clone()` would make, keeping
    // the object: for the nodes of a pool, which come back as copies of the same template again
    // and again. `source` is of this component's class. False, with nothing changed, for a class
    // that is only ever copied afresh.
    virtual bool recycleFrom(const Component&) { return false; }
    virtual void reflect(FieldVisitor&) {}

    // Hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onTriggerEnter(Node*) {}
    virtual void onTriggerExit(Node*) {}

    // Services of the host that owns this component's scene. Only valid on components in a scene.
    Host& host() const;
    Scene& scene() const;
    const Time& time() const;
    Time& mutableTime() const;
    Scheduler& scheduler() const;
    Random& random() const;
    const Input& input() const;
    template <class S>
    S* service() const;

    // Calls one of this component's own operations by name at once; false when it has none of
    // that name.
    bool call(std::string_view op, const OpArg& arg = nullptr);
    // Runs one of this component's own operations by name after `delay` seconds of game time.
    void invoke(std::string_view op, double delay, const OpArg& arg = nullptr);
    // Starts a timed sequence owned by this component; its first step runs at once.
    SequenceHandle startSequence(Sequence seq);
    void stopSequence(SequenceHandle handle);

    // Which per-frame and per-step hooks the class overrides, so the scene walks only those.
    enum Hook : unsigned { kUpdateHook = 1, kFixedUpdateHook = 2 };
    virtual unsigned hooks() const { return kUpdateHook | kFixedUpdateHook; }

    // Host bookkeeping.
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    // Positions of this component in the scene's walk lists (all, per frame, per step).
    size_t sceneSlots[3] = {kNoSlot, kNoSlot, kNoSlot};
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }
    // Whether the per-frame walk calls update(): a component with nothing to do for a while (an
    // animator with no clip playing) leaves the walk until it has work again.
    bool updating() const { return updating_; }
    void attach(Node* n) { node_ = n; }
    void markAwoken() { awoken_ = true; }
    void markStarted();

protected:
    // What the copy constructor makes of `other`, over this component: its fields copied, its
    // lifecycle back at the start. The token and the node stay. For recycleFrom only.
    Component& operator=(const Component& other);

    // Read by the walk at each visit, so a component switched back on before the walk reaches
    // it still runs this frame, exactly as if it had stayed in.
    void setUpdating(bool on);

private:
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool updating_ = true;
};

// Base for concrete components: T must define `static constexpr const char* kTypeName` and may
// define `static void describe(TypeBuilder<T>&)` to list its operations.
template <class T>
class Behaviour : public Component {
public:
    static const ComponentType& staticType() {
        static const ComponentType type = [] {
            ComponentType t;
            t.name = T::kTypeName;
            t.create = [] { return std::unique_ptr<Component>(new T()); };
            if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
                TypeBuilder<T> b(t);
                T::describe(b);
            }
            return t;
        }();
        return type;
    }
    const ComponentType& type() const override { return staticType(); }
    // A class that does not declare its own update() names Component's.
    unsigned hooks() const override {
        constexpr bool ownUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        constexpr bool ownFixed = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
        return (ownUpdate ? kUpdateHook : 0u) | (ownFixed ? kFixedUpdateHook : 0u);
    }
    std::unique_ptr<Component> clone() const override {
        return std::unique_ptr<Component>(new T(static_cast<const T&>(*this)));
    }
    // A class whose copy is its fields and nothing more (no copy constructor or destructor of its
    // own, nothing held elsewhere on its behalf while it runs) says so with
    // `static constexpr bool kCopiedByFields = true`; a recycled one takes the source's fields
    // over its own, which keeps its strings' and lists' storage.
    bool recycleFrom(const Component& source) override {
        if constexpr (requires { requires T::kCopiedByFields; }) {
            static_cast<T&>(*this) = static_cast<const T&>(source);
            return true;
        } else {
            return false;
        }
    }
};

// `c` as a T, or null: dynamic_cast's answer. A Behaviour class is a leaf (its copies are made as
// exactly that class), so for one of those the class's type entry answers without the walk of
// the class hierarchy, which the lookups of every frame would pay for each component they pass.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<Behaviour<T>, T>) {
        return c && &c->type() == &T::staticType() ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace ls
