#pragma once

#include <string>

#include "platform/core/Component.h"

namespace ls {

class Node;

// An operation called by name on a component of a node, with an optional argument: what a
// button press or a touch event does, as a scene file binds it. The component is named by its
// type name; left empty, the first component of the node that has the operation is used.
struct OperationBinding {
    std::string component;
    std::string operation;
    OpArg argument;

    bool empty() const { return operation.empty(); }
    // The component on `target` that the binding calls, or null.
    Component* resolve(Node* target) const;
    // What is wrong with the binding against `target` ("" when it can be called).
    std::string fault(Node* target) const;
    // Calls the operation; false when the target, component or operation is missing.
    bool fire(Node* target) const;
};

}  // namespace ls
