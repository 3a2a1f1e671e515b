#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Makes the component types of this folder (the banner and the full-screen advertisements) known to scene
// files.
void registerAdsComponents(ls::ComponentRegistry& registry);

}  // namespace game
