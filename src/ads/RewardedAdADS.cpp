/*
 * Shows rewarded ads and pays the caller's reward later, from the frame loop. start loads the
 * first ad; a request stores its callback and shows the ad; the SDK's events then schedule the
 * payout and, after closing, the next load. The single stored callback is shared by these steps,
 * so the payout has to run before the reload clears it.
 */
#include "ads/RewardedAdADS.h"

#include "ads/ServiceRegistration.h"
#include "platform/app/Settings.h"

namespace game {

ls::Ref<RewardedAdADS> RewardedAdADS::instance;

RewardedAdADS::RewardedAdADS(const RewardedAdADS& other)
    : ls::Behaviour<RewardedAdADS>(other), appId(other.appId), adUnitId3(other.adUnitId3) {}

// GetReard and LoadADS are the same strings the two handlers give to invoke, so a rename must
// change both places.
void RewardedAdADS::describe(ls::TypeBuilder<RewardedAdADS>& b) {
    b.op("LoadRewardedAd", &RewardedAdADS::LoadRewardedAd)
        .op("LoadADS", &RewardedAdADS::LoadADS)
        .op("GetReard", &RewardedAdADS::GetReard);
}

void RewardedAdADS::reflect(ls::FieldVisitor& f) {
    f("appId", appId);
    f("adUnitId3", adUnitId3);
}

void RewardedAdADS::awake() {
    if (!registerAdService(*this, instance)) return;
    if (const auto* settings = service<ls::Settings>()) {
        appId = settings->appId;
        adUnitId3 = settings->rewardedAdUnitId;
    }
}

void RewardedAdADS::start() {
    if (auto* sdk = service<ls::AdSdk>()) sdk->initialise(appId);
    LoadRewardedAd();
}

void RewardedAdADS::OpenRewardedAd(AdsReward reward) {
    if (instance) instance->openRewardedAd(std::move(reward));
}

void RewardedAdADS::openRewardedAd(AdsReward callback) {
    // This check comes before the callback is stored, so a refused request leaves an earlier
    // pending reward untouched.
    if (!rewardedAd || !rewardedAd->isLoaded()) return;
    reward = std::move(callback);
    rewardedAd->show();
}

void RewardedAdADS::LoadRewardedAd() {
    auto* sdk = service<ls::AdSdk>();
    if (!sdk) return;
    rewardedAd = sdk->createRewarded(adUnitId3);
    // The handlers outlive nothing they point at: the ad object is this component's, and the
    // reference reads null if the service is ever taken down with events still in flight.
    ls::Ref<RewardedAdADS> self(this);
    rewardedAd->onUserEarnedReward([self] {
        if (self) self->HandleUserEarnedReward();
    });
    rewardedAd->onClosed([self] {
        if (self) self->HandleRewardedAdClosed();
    });
    rewardedAd->load(ls::AdRequest{});
}

void RewardedAdADS::HandleUserEarnedReward() { invoke("GetReard", 1.0); }

// The 2 s delay leaves room for the 1 s payout: earned at 30 s and closed at 31 s, the reward runs
// at 31 s and is cleared at 33 s.
void RewardedAdADS::HandleRewardedAdClosed() { invoke("LoadADS", 2.0); }

void RewardedAdADS::GetReard() {
    if (reward) reward();
}

void RewardedAdADS::LoadADS() {
    reward = AdsReward();
    LoadRewardedAd();
}

}  // namespace game
