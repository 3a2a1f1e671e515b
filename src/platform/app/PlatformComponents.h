#pragma once

namespace ls {

class ComponentRegistry;

// Registers the component types of every engine module (colliders, animators, UI, ...).
void registerPlatformComponents(ComponentRegistry& registry);

void registerPhysicsComponents(ComponentRegistry& registry);
void registerAnimComponents(ComponentRegistry& registry);
void registerRenderComponents(ComponentRegistry& registry);
void registerUiComponents(ComponentRegistry& registry);
void registerAudioComponents(ComponentRegistry& registry);
void registerTweenComponents(ComponentRegistry& registry);

}  // namespace ls
