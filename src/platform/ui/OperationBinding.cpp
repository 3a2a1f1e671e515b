/*
 * Turns a component name and an operation name into a call on a live node. fault() and fire() both
 * go through resolve(), so they agree on what can be called, and the lookup is repeated each time
 * because no component pointer is kept.
 */
#include "platform/ui/OperationBinding.h"

#include "platform/core/Node.h"

namespace ls {

Component* OperationBinding::resolve(Node* target) const {
    if (!target || operation.empty()) return nullptr;
    for (auto& c : target->components()) {
        if (!component.empty() && c->type().name != component) continue;
        if (c->type().operation(operation)) return c.get();
        // A named component without the operation is a fault, not a reason to look further.
        if (!component.empty()) return nullptr;
    }
    return nullptr;
}

std::string OperationBinding::fault(Node* target) const {
    if (operation.empty()) return "no operation named";
    if (!target) return "no target node";
    if (resolve(target)) return "";
    // Reached only after resolve() has failed, so what remains is to tell the reasons apart for
    // the message.
    if (component.empty())
        return "node '" + target->path() + "' has no component with operation '" + operation + "'";
    for (auto& c : target->components())
        if (c->type().name == component)
            return "component '" + component + "' has no operation '" + operation + "'";
    return "node '" + target->path() + "' has no component '" + component + "'";
}

bool OperationBinding::fire(Node* target) const {
    Component* c = resolve(target);
    if (!c) return false;
    return c->call(operation, argument);
}

}  // namespace ls
