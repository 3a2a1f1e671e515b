#include "platform/ui/Button.h"

#include "platform/assets/SceneLoader.h"
#include "platform/core/Node.h"

namespace ls {

void Button::start() {
    if (binding_.empty() && !target_) return;  // a button the game drives from code
    const std::string fault = binding_.fault(target_.get());
    if (!fault.empty()) throw AssetError("Button on node '" + node()->path() + "': " + fault);
}

bool Button::click() {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    ++clicks_;
    // A target destroyed since the scene was built leaves nothing to call.
    binding_.fire(target_.get());
    return true;
}

}  // namespace ls
