#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/adsdk/AdSdk.h"
#include "platform/core/Core.h"

namespace game {

// The rewarded advertisement: the game's second currency. A caller hands over what the reward
// is, and it is granted in the frame loop 1 s after the user has earned it.
class RewardedAdADS : public ls::Behaviour<RewardedAdADS> {
public:
    static constexpr const char* kTypeName = "RewardedAdADS";

    // One operation of the caller, run with no arguments. It holds the caller by reference, so a
    // reward that pays out after the caller's scene has gone runs nothing.
    class AdsReward {
    public:
        AdsReward() = default;
        template <class T>
        AdsReward(T* caller, void (T::*operation)())
            : caller_(caller), run_([operation](ls::Component& c) { (static_cast<T&>(c).*operation)(); }) {}

        explicit operator bool() const { return static_cast<bool>(run_); }
        void operator()() const {
            if (ls::Component* c = caller_.get()) run_(*c);
        }

    private:
        ls::Ref<ls::Component> caller_;
        std::function<void(ls::Component&)> run_;
    };

    static ls::Ref<RewardedAdADS> instance;

    std::string appId = "longshot-app-0001";
    std::string adUnitId3 = "longshot-rewarded-0001";
    // The callback of the advertisement on show, if any.
    AdsReward reward;
    std::unique_ptr<ls::RewardedAd> rewardedAd;

    RewardedAdADS() = default;
    RewardedAdADS(const RewardedAdADS& other);

    static void describe(ls::TypeBuilder<RewardedAdADS>& b);
    void reflect(ls::FieldVisitor& f) override;
    void awake() override;
    void start() override;

    // Shows the rewarded advertisement if one is ready; otherwise `reward` is dropped unrun and
    // the caller notices nothing.
    static void OpenRewardedAd(AdsReward reward);

    void LoadRewardedAd();
    void LoadADS();
    void GetReard();
    // The SDK's events do no work themselves: they only schedule the steps above, which then run
    // in the frame loop.
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

private:
    void openRewardedAd(AdsReward reward);
};

}  // namespace game
