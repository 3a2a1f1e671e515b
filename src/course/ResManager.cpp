/*
 * Turns a path prefix and a number into a template or sprite pointer and remembers the answer in
 * file-wide arrays. The public accessors differ only in array, prefix and loader: whole-array
 * calls go through members, single ones through entry, and both fill the same slots. Each access
 * first compares the caller's Resources with the remembered one, so arrays filled from another are
 * emptied before a pointer is handed out.
 */
#include "course/ResManager.h"

#include <string>

#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"

namespace game {

namespace {

// The host whose Resources filled the members below.
ls::Resources* loadedFrom = nullptr;

// A member's entries, each read when first asked for, alone or with the whole array.
template <class T, size_t N>
struct Member {
    // Null means either not read yet or no file; the read flag tells the two apart, so a missing
    // file is looked up once, not at every access.
    std::array<const T*, N> items{};
    std::array<bool, N> read{};
    // Set only by a whole-array request; it lets later ones skip the loop over the read flags.
    bool complete = false;
};

Member<ls::Node, 4> theGroundArray;
Member<ls::Sprite, 17> ballArray;
Member<ls::Sprite, 17> ballLockArray;
Member<ls::Sprite, 12> roleArray;
Member<ls::Sprite, 12> roleLockArray;
Member<ls::Node, 17> ballModeArray;
Member<ls::Node, 12> roleModeArray;
Member<ls::Sprite, 8> lockBackGroundArray;
Member<ls::Node, 10> effectsArray;
Member<ls::Sprite, 4> settingArray;

// Clear also resets loadedFrom, so the new source is recorded after it. Sources are told apart by
// address alone, which is why a torn-down host needs its own Clear: a later Resources could occupy
// the same address.
void checkSource(ls::Resources& resources) {
    if (loadedFrom != &resources) {
        ResManager::Clear();
        loadedFrom = &resources;
    }
}

// The index is not range-checked and must be below N. Prefix "UI/Ball/" with index 3 loads
// "UI/Ball/3".
template <class T, size_t N, class Load>
const T* entry(Member<T, N>& member, ls::Resources& resources, const char* prefix, size_t i, Load load) {
    checkSource(resources);
    if (!member.read[i]) {
        member.items[i] = load(resources, prefix + std::to_string(i));
        member.read[i] = true;
    }
    return member.items[i];
}

template <class T, size_t N, class Load>
const std::array<const T*, N>& members(Member<T, N>& member, ls::Resources& resources, const char* prefix,
                                       Load load) {
    // Must come before the test of complete, or a full array from another Resources would be
    // returned as it stands.
    checkSource(resources);
    if (!member.complete) {
        // Slots already read alone are kept: after ballMode for ball 5, the whole array loads only
        // the other 16.
        for (size_t i = 0; i < N; ++i) entry(member, resources, prefix, i, load);
        member.complete = true;
    }
    return member.items;
}

const auto loadTemplate = [](ls::Resources& r, const std::string& path) { return r.loadTemplate(path); };
const auto loadSprite = [](ls::Resources& r, const std::string& path) { return r.loadOptionalSprite(path); };

template <size_t N>
const ResManager::Templates<N>& templates(Member<ls::Node, N>& member, ls::Resources& resources,
                                          const char* prefix) {
    return members(member, resources, prefix, loadTemplate);
}

template <size_t N>
const ResManager::Sprites<N>& sprites(Member<ls::Sprite, N>& member, ls::Resources& resources,
                                      const char* prefix) {
    return members(member, resources, prefix, loadSprite);
}

}  // namespace

const ResManager::Templates<4>& ResManager::theGround(ls::Resources& resources) {
    return templates(theGroundArray, resources, "TheGround/");
}

const ls::Node* ResManager::theGround(ls::Resources& resources, size_t kind) {
    return entry(theGroundArray, resources, "TheGround/", kind, loadTemplate);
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

const ls::Node* ResManager::ballMode(ls::Resources& resources, size_t ball) {
    return entry(ballModeArray, resources, "Mode/Ball/", ball, loadTemplate);
}

const ls::Node* ResManager::roleMode(ls::Resources& resources, size_t role) {
    return entry(roleModeArray, resources, "Mode/Role/", role, loadTemplate);
}

// These sprites are numbered directly under "UI/", from "UI/0" to "UI/7", beside the named
// subfolders.
const ResManager::Sprites<8>& ResManager::lockBackGround(ls::Resources& resources) {
    return sprites(lockBackGroundArray, resources, "UI/");
}

const ResManager::Templates<10>& ResManager::effects(ls::Resources& resources) {
    return templates(effectsArray, resources, "Effects/");
}

const ResManager::Sprites<4>& ResManager::setting(ls::Resources& resources) {
    return sprites(settingArray, resources, "UI/Setting/");
}

// Drops the pointers without deleting anything, since the Resources own what they point to. Arrays
// returned earlier by reference are emptied too.
void ResManager::Clear() {
    loadedFrom = nullptr;
    theGroundArray = {};
    ballArray = {};
    ballLockArray = {};
    roleArray = {};
    roleLockArray = {};
    ballModeArray = {};
    roleModeArray = {};
    lockBackGroundArray = {};
    effectsArray = {};
    settingArray = {};
}

}  // namespace game
