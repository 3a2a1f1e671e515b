#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/OperationBinding.h"

namespace ls {

// A control that calls one operation by name when the player clicks it. Bound in the scene file:
//
//   {"type": "Button", "fields": {"target": "Canvas/ImgMenuWindow", "component": "UIMenuWindow",
//                                 "operation": "LevelUp", "argument": 0, "interactable": true}}
//
// "target" is a node path like any reference of the file; "component" and "argument" may be
// left out. A click is a press and a release over the same button (the pointer routing of the
// Canvas decides that), so a player who slides off before lifting the finger cancels it. A button
// that is not interactable still takes the press, so nothing behind it reacts either.
//
// A binding that names a missing component or operation is a broken scene: it is reported when
// the button starts, naming the button's node.
//
// While a press that would click it is held over it, the button is pressed, and the UI draws it
// (and everything on it) a little smaller and darker, so the finger sees it go down; sliding off
// lifts it again.
class Button : public Behaviour<Button> {
public:
    static constexpr const char* kTypeName = "Button";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override {
        f("target", target_);
        f("component", binding_.component);
        f("operation", binding_.operation);
        f("argument", binding_.argument);
        f("interactable", interactable_);
    }
    void start() override;

    bool interactable() const { return interactable_; }
    void setInteractable(bool v) { interactable_ = v; }
    Node* target() const { return target_.get(); }
    void setTarget(Node* n) { target_ = n; }
    const OperationBinding& binding() const { return binding_; }
    void setBinding(OperationBinding b) { binding_ = std::move(b); }

    // Calls the bound operation now, if the button is active and interactable; true if it ran.
    bool click();
    // Clicks so far, for tests and diagnostics.
    int clicks() const { return clicks_; }
    // Held down by the pointer now; the Canvas's pointer routing keeps it.
    bool pressed() const { return pressed_ && interactable_; }
    void setPressed(bool v) { pressed_ = v; }

private:
    Ref<Node> target_;
    OperationBinding binding_;
    bool interactable_ = true;
    int clicks_ = 0;
    bool pressed_ = false;
};

}  // namespace ls
