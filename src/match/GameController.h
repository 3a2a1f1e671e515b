#pragma once

#include "platform/core/Core.h"

namespace game {

// The mode of a run: the distance kick, or the drawn-curve shot at a goal.
enum class GameMode { Common = 0, Penaltykick = 1 };

// The run's state. Its node is also the root of the kicker: the model hangs below it as "Role".
class GameController : public ls::Behaviour<GameController> {
public:
    static constexpr const char* kTypeName = "GameController";

    // The run-state object of the current scene load. A Ref, so it reads null once the scene
    // that owned it is gone instead of pointing into a dead scene.
    static ls::Ref<GameController> instance;

    GameMode gameMode = GameMode::Common;
    // True until the launched ball is in play; never set again within a scene load.
    bool isGameOver = true;
    // The end-of-run sequence; once set it stays set, so the run ends once per scene load.
    ls::SequenceHandle ieGameOver;

    static void describe(ls::TypeBuilder<GameController>& b);
    void awake() override;

    void GameStart();
    void GameOver();

private:
    ls::Sequence IEGameOver();
};

}  // namespace game
