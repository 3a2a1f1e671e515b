#pragma once

#include <memory>
#include <string>

#include "platform/adsdk/AdSdk.h"
#include "platform/core/Core.h"

namespace game {

// The full-screen advertisement between runs; the end of a run asks for it now and then.
class InterstitialADS : public ls::Behaviour<InterstitialADS> {
public:
    static constexpr const char* kTypeName = "InterstitialADS";

    static ls::Ref<InterstitialADS> instance;

    std::string appId = "longshot-app-0001";
    std::string adUnitId2 = "longshot-interstitial-0001";
    // The one being loaded or ready. Replaced by a fresh one at every load.
    std::unique_ptr<ls::InterstitialAd> interstitial;

    InterstitialADS() = default;
    InterstitialADS(const InterstitialADS& other);

    static void describe(ls::TypeBuilder<InterstitialADS>& b);
    void reflect(ls::FieldVisitor& f) override;
    void awake() override;
    void start() override;

    // Shows the interstitial if one is ready; otherwise nothing happens and nothing is reloaded.
    static void OpenInterstitial();
    void LoadInterstitial();

private:
    void openInterstitial();
};

}  // namespace game
