#include "course/TheGround.h"

#include "course/ResManager.h"
#include "match/Player.h"
#include "platform/assets/Assets.h"

namespace game {

ls::Ref<TheGround> TheGround::instance;

void TheGround::describe(ls::TypeBuilder<TheGround>& b) {
    b.op("CreateTheGround", &TheGround::CreateTheGround);
}

void TheGround::awake() { instance = this; }

void TheGround::start() {
    // Every kind's three tiles are copied at the first load, not when a run first reaches the kind:
    // the pool holds from the first run all that it will hold, and every tile laid later, here or
    // as the ball passes one, is one of them made fresh.
    ls::Resources& resources = ls::Assets::of(host()).resources();
    for (const ls::Node* templ : ResManager::theGround(resources))
        if (templ) resources.preparePooledCopies(*templ, 3);
    for (int i = 0; i < 3; ++i) CreateTheGround(CreateNum);
}

void TheGround::CreateTheGround(int index) {
    ls::Resources& resources = ls::Assets::of(host()).resources();
    const ls::Node* templ = ResManager::theGround(resources)[static_cast<size_t>(index)];
    ls::Vec3 base(0, 0, -kTileLength);
    if (!theGroundList.empty() && theGroundList.back()) base = theGroundList.back()->position();
    const ls::Vec3 at = base + ls::Vec3(0, 0, kTileLength);
    // A kind without a file still takes its place in the rotation, as an empty tile. Tiles are
    // copied from the pool: a passed tile, or one of the last scene's, comes back as a new copy.
    ls::Node* tile =
        templ ? scene().instantiate(resources.pooledCopy(*templ), at, templ->localRotation(), node())
              : scene().createNode("TheGround", node());
    tile->setPosition(at);
    theGroundList.emplace_back(tile);
    ++tgNum;
}

void TheGround::update() {
    if (!Player::instance || theGroundList.empty()) return;
    ls::Node* oldest = theGroundList.front().get();
    if (oldest && Player::instance->node()->position().z - oldest->position().z <= kPassedLimit) return;
    if (oldest) oldest->destroy();
    theGroundList.erase(theGroundList.begin());
    if (tgNum >= 3) {
        tgNum = 0;
        CreateNum = (CreateNum + 1) % 4;
    }
    CreateTheGround(CreateNum);
}

}  // namespace game
