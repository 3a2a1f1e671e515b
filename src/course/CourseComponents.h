#pragma once

namespace ls {
class ComponentRegistry;
}

namespace game {

// Makes the component types of this folder (the ground, its trees and its birds) known to scene files.
void registerCourseComponents(ls::ComponentRegistry& registry);

}  // namespace game
