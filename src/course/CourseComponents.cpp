/*
 * Adds the five ground, bird and tree component types to the caller's registry; ResManager is not
 * among them, being a static catalogue rather than a component.
 */
#include "course/CourseComponents.h"

#include "course/BirdFly.h"
#include "course/Brid.h"
#include "course/ChangeTree.h"
#include "course/NewTree.h"
#include "course/TheGround.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void registerCourseComponents(ls::ComponentRegistry& registry) {
    registry.add<TheGround>();
    registry.add<Brid>();
    registry.add<BirdFly>();
    registry.add<NewTree>();
    registry.add<ChangeTree>();
}

}  // namespace game
