#include "course/ResManager.h"

#include <optional>
#include <string>

#include "platform/assets/Resources.h"

namespace game {

namespace {

// The host whose Resources filled the members below.
ls::Resources* loadedFrom = nullptr;

std::optional<ResManager::Templates<4>> theGroundArray;
std::optional<ResManager::Templates<17>> ballModeArray;
std::optional<ResManager::Templates<12>> roleModeArray;
std::optional<ResManager::Templates<10>> effectsArray;

void checkSource(ls::Resources& resources) {
    if (loadedFrom != &resources) {
        ResManager::Clear();
        loadedFrom = &resources;
    }
}

template <size_t N>
const ResManager::Templates<N>& templates(std::optional<ResManager::Templates<N>>& member,
                                          ls::Resources& resources, const char* prefix) {
    checkSource(resources);
    if (member) return *member;
    member.emplace();
    member->fill(nullptr);
    for (size_t i = 0; i < N; ++i) (*member)[i] = resources.loadTemplate(prefix + std::to_string(i));
    return *member;
}

}  // namespace

const ResManager::Templates<4>& ResManager::theGround(ls::Resources& resources) {
    return templates(theGroundArray, resources, "TheGround/");
}

const ResManager::Templates<17>& ResManager::ballMode(ls::Resources& resources) {
    return templates(ballModeArray, resources, "Mode/Ball/");
}

const ResManager::Templates<12>& ResManager::roleMode(ls::Resources& resources) {
    return templates(roleModeArray, resources, "Mode/Role/");
}

const ResManager::Templates<10>& ResManager::effects(ls::Resources& resources) {
    return templates(effectsArray, resources, "Effects/");
}

void ResManager::Clear() {
    loadedFrom = nullptr;
    theGroundArray.reset();
    ballModeArray.reset();
    roleModeArray.reset();
    effectsArray.reset();
}

}  // namespace game
