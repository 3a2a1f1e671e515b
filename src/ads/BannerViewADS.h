#pragma once

#include <memory>
#include <string>

#include "platform/adsdk/AdSdk.h"
#include "platform/core/Core.h"

namespace game {

// The banner at the bottom of the screen, up from start-up for the whole application run.
class BannerViewADS : public ls::Behaviour<BannerViewADS> {
public:
    static constexpr const char* kTypeName = "BannerViewADS";

    static ls::Ref<BannerViewADS> instance;

    std::string appId = "longshot-app-0001";
    std::string adUnitId1 = "longshot-banner-0001";
    // Empty before the first OpenBanner. A closed banner stays here: the next OpenBanner takes
    // it down once more before it makes a new one.
    std::unique_ptr<ls::BannerAd> bannerView;

    BannerViewADS() = default;
    // A copy is a service of its own: it gets its banner at its own start.
    BannerViewADS(const BannerViewADS& other);

    static void describe(ls::TypeBuilder<BannerViewADS>& b);
    void reflect(ls::FieldVisitor& f) override;
    void awake() override;
    void start() override;

    static void OpenBanner();
    static void CloseBanner();

private:
    void openBanner();
    void closeBanner();
};

}  // namespace game
