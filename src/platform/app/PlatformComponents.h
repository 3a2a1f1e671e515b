#pragma once

#include "platform/anim/AnimComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/UiComponents.h"

namespace ls {

class ComponentRegistry;

// Registers the component types of every engine module (colliders, animators, UI, ...).
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace ls
