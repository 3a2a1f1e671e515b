#pragma once

#include "platform/core/Core.h"

namespace ls {
class Text;
}

namespace game {

// The end-of-run window: shows the run's gold, offers to triple it for a rewarded advertisement,
// pays it on the claim and reloads the scene for the next run. It also owns the interstitial
// pacing counters that the end of a run moves.
class UISettlementWindow : public ls::Behaviour<UISettlementWindow> {
public:
    static constexpr const char* kTypeName = "UISettlementWindow";

    static void describe(ls::TypeBuilder<UISettlementWindow>& b);

    // Saved counters with no copy in memory: every access goes to the store.
    int adsNum() const;
    void setAdsNum(int v);
    int adsTime() const;
    void setAdsTime(int v);

    ls::Node* imgBackGround() const { return node()->find("ImgBackGround"); }
    ls::Text* txtGoldValue() const;
    ls::Node* btnClaim() const { return node()->find("ImgBackGround/BtnClaim"); }
    ls::Node* goldEf() const { return node()->find("ImgBackGround/ImgIcon/Ef"); }
    ls::Node* imgBrid() const { return node()->find("ImgBackGround/ImgBrid"); }

    void WindowStart();
    void Adaptation();
    void OpenWindow();
    void CloseWindow(float time);
    void CloseTheWindow();

    void WatchADSX3();
    void GetX3();
    void OpenbtnClaim();
    void ReStartGame();
    void LoadScence();

private:
    ls::Sequence IEGoldTimes();
    void setGoldText(int value);
    // What the window shows beyond the design's figures: the run's distance and gold counting
    // up as the window comes in, the new-record ribbon, the figure counting up to the tripled
    // amount, and the claimed coins flying into the gold counter.
    ls::Sequence CountFigure(int from, int to, float seconds);
    ls::Sequence CountDistance(float dirM);
    ls::Sequence CountGoldCounter(int from, int to);
    void FlyCoins(int goldBefore, int goldAfter);

    ls::SequenceHandle ieGoldTimes_;
    ls::SequenceHandle figureCount_;
};

}  // namespace game
