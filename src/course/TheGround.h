#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Core.h"

namespace game {

// Keeps ground tiles laid end to end under and ahead of the ball, replacing the oldest once the
// ball has passed it far enough. Tile kinds come in a fixed rotation, three tiles of each. Three
// tiles are enough for any ball that moves less than a tile in a frame; a faster ball near the
// ground gets as many tiles ahead as it can cross before the next frame, so it never outruns the
// solid ground, and one that has left every tile behind, high over the course, gets its tiles
// where it comes down.
class TheGround : public ls::Behaviour<TheGround> {
public:
    static constexpr const char* kTypeName = "TheGround";

    static constexpr float kTileLength = 300.0f;
    // How far the ball must be past the oldest tile before it is replaced.
    static constexpr float kPassedLimit = 500.0f;
    // A ball lower than this over the ground (trees and goals stand below it) may touch what
    // the tiles hold before the next frame.
    static constexpr float kReachHeight = 30.0f;
    // Tiles laid in one frame at the most. A ball near the ground never needs more: the fastest
    // one, at saturated tracks, is at the foot only in the frame of its kick.
    static constexpr int kMostTilesPerFrame = 32;
    // Tile kinds in the rotation, each a template of ResManager::theGround.
    static constexpr int kKinds = 4;

    static ls::Ref<TheGround> instance;

    std::vector<ls::Ref<ls::Node>> theGroundList;
    int tgNum = 0;
    int CreateNum = 3;

    static void describe(ls::TypeBuilder<TheGround>& b);
    void awake() override;
    void start() override;
    void update() override;

    void CreateTheGround(int index);

private:
    // The kind of the next tile in the rotation; advances it every three tiles.
    int nextKind();
    // The newest tile's place; with none in the list, the last one laid, or before the first
    // one, the place from which the first is laid at the origin.
    ls::Vec3 newestPosition() const;
    // Where the ground laid ends ahead of the ball.
    float groundEnd() const;
    // The most game seconds of physics the coming frame can run.
    float horizon() const;
    // Whether the ball may come low enough before the next frame to touch what the tiles hold.
    bool inReach() const;
    // How far ahead of the ball the ground must reach before the next frame.
    float reachAhead() const;
    // Tiles skipped in the rotation since the newest one was laid: they lie between it and the
    // next tile, which is laid that much further on.
    int skipped_ = 0;
    // Reads a kind's template and copies its tiles into the pool, once per scene (the pool and
    // the template outlive the scene, so a later scene's call finds them ready).
    void prepareKind(int kind);
    // The first kind not yet prepared, if any.
    void prepareNextKind();
    std::array<bool, kKinds> prepared_{};
    uint64_t startFrame_ = 0;
    ls::Vec3 lastLaid_{0, 0, -kTileLength};
    bool laidAny_ = false;
};

}  // namespace game
