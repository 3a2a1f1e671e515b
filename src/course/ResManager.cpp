#include "course/ResManager.h"

#include <optional>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"

namespace game {

namespace {

// The host whose Resources filled the members below.
ls::Resources* loadedFrom = nullptr;

std::optional<ResManager::Templates<4>> theGroundArray;
std::optional<ResManager::Sprites<17>> ballArray;
std::optional<ResManager::Sprites<17>> ballLockArray;
std::optional<ResManager::Sprites<12>> roleArray;
std::optional<ResManager::Sprites<12>> roleLockArray;
std::optional<ResManager::Templates<17>> ballModeArray;
std::optional<ResManager::Templates<12>> roleModeArray;
std::optional<ResManager::Sprites<8>> lockBackGroundArray;
std::optional<ResManager::Templates<10>> effectsArray;
std::optional<ResManager::Sprites<4>> settingArray;

void checkSource(ls::Resources& resources) {
    if (loadedFrom != &resources) {
        ResManager::Clear();
        loadedFrom = &resources;
    }
}

template <class T, size_t N, class Load>
const std::array<const T*, N>& members(std::optional<std::array<const T*, N>>& member,
                                       ls::Resources& resources, const char* prefix, Load load) {
    checkSource(resources);
    if (member) return *member;
    member.emplace();
    member->fill(nullptr);
    for (size_t i = 0; i < N; ++i) (*member)[i] = load(resources, prefix + std::to_string(i));
    return *member;
}

template <size_t N>
const ResManager::Templates<N>& templates(std::optional<ResManager::Templates<N>>& member,
                                          ls::Resources& resources, const char* prefix) {
    return members(member, resources, prefix,
                   [](ls::Resources& r, const std::string& path) { return r.loadTemplate(path); });
}

template <size_t N>
const ResManager::Sprites<N>& sprites(std::optional<ResManager::Sprites<N>>& member, ls::Resources& resources,
                                      const char* prefix) {
    return members(member, resources, prefix,
                   [](ls::Resources& r, const std::string& path) { return r.loadOptionalSprite(path); });
}

}  // namespace

const ResManager::Templates<4>& ResManager::theGround(ls::Resources& resources) {
    return templates(theGroundArray, resources, "TheGround/");
}

const ResManager::Sprites<17>& ResManager::ball(ls::Resources& resources) {
    return sprites(ballArray, resources, "UI/Ball/");
}

const ResManager::Sprites<17>& ResManager::ballLock(ls::Resources& resources) {
    return sprites(ballLockArray, resources, "UI/BallLock/");
}

const ResManager::Sprites<12>& ResManager::role(ls::Resources& resources) {
    return sprites(roleArray, resources, "UI/Role/");
}

const ResManager::Sprites<12>& ResManager::roleLock(ls::Resources& resources) {
    return sprites(roleLockArray, resources, "UI/RoleLock/");
}

const ResManager::Templates<17>& ResManager::ballMode(ls::Resources& resources) {
    return templates(ballModeArray, resources, "Mode/Ball/");
}

const ResManager::Templates<12>& ResManager::roleMode(ls::Resources& resources) {
    return templates(roleModeArray, resources, "Mode/Role/");
}

const ResManager::Sprites<8>& ResManager::lockBackGround(ls::Resources& resources) {
    return sprites(lockBackGroundArray, resources, "UI/");
}

const ResManager::Templates<10>& ResManager::effects(ls::Resources& resources) {
    return templates(effectsArray, resources, "Effects/");
}

const ResManager::Sprites<4>& ResManager::setting(ls::Resources& resources) {
    return sprites(settingArray, resources, "UI/Setting/");
}

void ResManager::Clear() {
    loadedFrom = nullptr;
    theGroundArray.reset();
    ballArray.reset();
    ballLockArray.reset();
    roleArray.reset();
    roleLockArray.reset();
    ballModeArray.reset();
    roleModeArray.reset();
    lockBackGroundArray.reset();
    effectsArray.reset();
    settingArray.reset();
}

}  // namespace game
