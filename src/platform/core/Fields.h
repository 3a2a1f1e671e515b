#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ls {

class Node;

// A reference field as seen by a visitor: it can be read, assigned, and resolved from the node a
// scene file names (for a component reference: the first component of the field's type there).
struct RefSlot {
    RefBase& ref;
    std::function<Object*(Node*)> fromNode;
};

// A list of references: visitors resize it and fill it slot by slot.
struct RefListSlot {
    std::function<size_t()> size;
    std::function<void(size_t)> resize;
    std::function<RefSlot(size_t)> at;
};

// Components list their data fields through one visitor; the same list serves loading from scene
// files and remapping references when a subtree is copied.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    // False for a visitor that only looks at references (redirecting them in a copy): a
    // component may then skip handing over values it keeps shared.
    virtual bool visitsValues() const { return true; }
    virtual void value(const char* name, bool& v) = 0;
    virtual void value(const char* name, int& v) = 0;
    virtual void value(const char* name, float& v) = 0;
    virtual void value(const char* name, double& v) = 0;
    virtual void value(const char* name, std::string& v) = 0;
    virtual void value(const char* name, Vec2& v) = 0;
    virtual void value(const char* name, Vec3& v) = 0;
    virtual void value(const char* name, Vec4& v) = 0;
    virtual void value(const char* name, std::vector<std::string>& v) = 0;
    virtual void value(const char* name, std::vector<float>& v) = 0;
    // Structured data kept as JSON (animation clips, particle settings, ...).
    virtual void value(const char* name, nlohmann::json& v) = 0;
    virtual void ref(const char* name, RefSlot slot) = 0;
    virtual void refList(const char* name, RefListSlot slot) = 0;

    template <class T>
    void operator()(const char* name, T& v) {
        value(name, v);
    }
    template <class T>
    void operator()(const char* name, Ref<T>& r);
    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& list);
};

}  // namespace ls
