#include "course/TheGround.h"

#include <algorithm>

#include "course/ResManager.h"
#include "match/Player.h"
#include "platform/assets/Assets.h"
#include "platform/physics/Rigidbody.h"

namespace game {

ls::Ref<TheGround> TheGround::instance;

void TheGround::describe(ls::TypeBuilder<TheGround>& b) {
    b.op("CreateTheGround", &TheGround::CreateTheGround);
}

void TheGround::awake() { instance = this; }

void TheGround::start() {
    // Every kind's three tiles are copied at the first load, not when a run first reaches the kind:
    // the pool holds from the first run all that it will hold, and every tile laid later, here or
    // as the ball passes one, is one of them made fresh. Only the kind laid now is read and copied
    // before the first frame, which a start waits for; the others follow one a frame from the
    // next (update), a few milliseconds each while the menu stands, long before a ball reaches
    // them, and at once should one be wanted sooner.
    startFrame_ = time().frameCount();
    for (int i = 0; i < 3; ++i) CreateTheGround(CreateNum);
}

void TheGround::prepareKind(int kind) {
    const auto k = static_cast<size_t>(kind);
    if (prepared_[k]) return;
    prepared_[k] = true;
    ls::Resources& resources = ls::Assets::of(host()).resources();
    if (const ls::Node* templ = ResManager::theGround(resources, k)) resources.preparePooledCopies(*templ, 3);
}

void TheGround::prepareNextKind() {
    for (int kind = 0; kind < kKinds; ++kind)
        if (!prepared_[static_cast<size_t>(kind)]) {
            prepareKind(kind);
            return;
        }
}

void TheGround::CreateTheGround(int index) {
    prepareKind(index);
    ls::Resources& resources = ls::Assets::of(host()).resources();
    const ls::Node* templ = ResManager::theGround(resources, static_cast<size_t>(index));
    const ls::Vec3 base = newestPosition();
    const ls::Vec3 at = base + ls::Vec3(0, 0, kTileLength * static_cast<float>(1 + skipped_));
    skipped_ = 0;
    // A kind without a file still takes its place in the rotation, as an empty tile. Tiles are
    // copied from the pool: a passed tile, or one of the last scene's, comes back as a new copy.
    ls::Node* tile =
        templ ? scene().instantiate(resources.pooledCopy(*templ), at, templ->localRotation(), node())
              : scene().createNode("TheGround", node());
    tile->setPosition(at);
    lastLaid_ = at;
    laidAny_ = true;
    theGroundList.emplace_back(tile);
    ++tgNum;
}

int TheGround::nextKind() {
    if (tgNum >= 3) {
        tgNum = 0;
        CreateNum = (CreateNum + 1) % kKinds;
    }
    return CreateNum;
}

ls::Vec3 TheGround::newestPosition() const {
    if (!theGroundList.empty() && theGroundList.back()) return theGroundList.back()->position();
    return lastLaid_;
}

float TheGround::groundEnd() const { return newestPosition().z + kTileLength / 2; }

float TheGround::horizon() const {
    // However long the coming frame, it runs this many seconds of physics at the most.
    return time().fixedDeltaTime() * static_cast<float>(host().config().maxStepsPerFrame);
}

bool TheGround::inReach() const {
    const ls::Rigidbody* body = Player::instance->my_Rigibody.get();
    const float fall = body ? std::min(body->velocity().y, 0.0f) * horizon() : 0.0f;
    return Player::instance->node()->position().y + fall <= kReachHeight;
}

float TheGround::reachAhead() const {
    const ls::Rigidbody* body = Player::instance->my_Rigibody.get();
    if (!body || body->velocity().z <= 0 || !inReach()) return 0;
    return body->velocity().z * horizon();
}

void TheGround::update() {
    if (time().frameCount() != startFrame_) prepareNextKind();
    if (!Player::instance || (theGroundList.empty() && !laidAny_)) return;
    const float ballZ = Player::instance->node()->position().z;
    // Every tile the ball is more than 500 past goes, then as many are laid after the newest: three
    // stay, however far the ball got since the last frame.
    while (!theGroundList.empty()) {
        ls::Node* oldest = theGroundList.front().get();
        if (oldest && ballZ - oldest->position().z <= kPassedLimit) break;
        if (oldest) oldest->destroy();
        theGroundList.erase(theGroundList.begin());
    }
    // A ball that has left every tile behind flies high over the course, far faster than tiles
    // could be laid under it (it cannot reach what they hold): none is laid until it comes down
    // within reach, and then at once where it is.
    if (theGroundList.empty() && !inReach()) return;
    for (int laid = 0; laid < kMostTilesPerFrame; ++laid) {
        if (theGroundList.size() >= 3 && groundEnd() >= ballZ + reachAhead()) return;
        // A tile the ball is already that far past would go again at the next check: it keeps its
        // place in the rotation, but only the tiles from the ball's on are laid.
        const float lastZ = newestPosition().z;
        while (ballZ - (lastZ + kTileLength * static_cast<float>(1 + skipped_)) > kPassedLimit) {
            nextKind();
            ++tgNum;
            ++skipped_;
        }
        CreateTheGround(nextKind());
    }
}

}  // namespace game
