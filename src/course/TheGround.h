#pragma once

#include <vector>

#include "platform/core/Core.h"

namespace game {

// Keeps three ground tiles laid end to end ahead of the ball, replacing the oldest once the ball
// has passed it far enough. Tile kinds come in a fixed rotation, three tiles of each.
class TheGround : public ls::Behaviour<TheGround> {
public:
    static constexpr const char* kTypeName = "TheGround";

    static constexpr float kTileLength = 300.0f;
    // How far the ball must be past the oldest tile before it is replaced.
    static constexpr float kPassedLimit = 500.0f;

    static ls::Ref<TheGround> instance;

    std::vector<ls::Ref<ls::Node>> theGroundList;
    int tgNum = 0;
    int CreateNum = 3;

    static void describe(ls::TypeBuilder<TheGround>& b);
    void awake() override;
    void start() override;
    void update() override;

    void CreateTheGround(int index);
};

}  // namespace game
