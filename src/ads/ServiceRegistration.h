#pragma once

#include "platform/core/Core.h"

namespace game {

// The three ad services exist once per application run. The first copy publishes itself and
// keeps its node through scene loads; a copy brought in by a reloaded scene takes its node away
// again. Returns whether `self` is the registered service.
template <class T>
bool registerAdService(T& self, ls::Ref<T>& instance) {
    if (instance) {
        self.node()->destroy();
        return false;
    }
    instance = &self;
    self.scene().keepOnLoad(self.node());
    return true;
}

}  // namespace game
