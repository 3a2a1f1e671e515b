#pragma once

#include "platform/core/Core.h"

namespace game {

class UIGameWindow;
class UIMenuWindow;

// The progress controller, so far with only the members the kick and the flight use: the run's
// distance and experience, the bird count, the record and the vibration switch, and the window
// accessors. Saving, the HUD labels and the scene start-up belong with the progress controller's
// own work and are added there.
class UIController : public ls::Behaviour<UIController> {
public:
    static constexpr const char* kTypeName = "UIController";

    // Set at the start of the start-up. A Ref: after a scene reload it reads null until the new
    // controller has started.
    static ls::Ref<UIController> instance;

    void start() override;

    float exp() const { return exp_; }
    void setExp(float v) { exp_ = v; }
    float dirM() const { return dirM_; }
    void setDirM(float v) { dirM_ = v; }
    int birdNum() const { return birdNum_; }
    // More than three birds are never kept.
    void setBirdNum(int v);
    int recordDir() const { return recordDir_; }
    // Held for the run; saving it comes with the end of a run.
    void setRecordDir(int v) { recordDir_ = v; }
    // Read from and written to the store at every use ("canShock", inverted).
    bool canShock() const;
    void setCanShock(bool v);

    // Windows are found by node name beside the controller at every use.
    UIGameWindow* uiGameWindow() const;
    UIMenuWindow* uiMenuWindow() const;

private:
    template <class W>
    W* window(const char* name) const;

    int recordDir_ = 0;
    float dirM_ = 0;
    float exp_ = 0;
    int birdNum_ = 0;
};

}  // namespace game
