/*
 * Puts up one banner at the bottom of the screen and replaces or takes it down on request. awake
 * claims the shared instance and reads the ids from Settings, so that start can initialise the SDK
 * with them and open the banner. The static calls pass to the registered instance and do nothing
 * while there is none.
 */
#include "ads/BannerViewADS.h"

#include "ads/ServiceRegistration.h"
#include "platform/app/Settings.h"

namespace game {

ls::Ref<BannerViewADS> BannerViewADS::instance;

BannerViewADS::BannerViewADS(const BannerViewADS& other)
    : ls::Behaviour<BannerViewADS>(other), appId(other.appId), adUnitId1(other.adUnitId1) {}

void BannerViewADS::describe(ls::TypeBuilder<BannerViewADS>& b) {
    b.op("OpenBanner", &BannerViewADS::openBanner).op("CloseBanner", &BannerViewADS::closeBanner);
}

void BannerViewADS::reflect(ls::FieldVisitor& f) {
    f("appId", appId);
    f("adUnitId1", adUnitId1);
}

void BannerViewADS::awake() {
    // A duplicate stops here, since registerAdService has already called destroy on its node.
    if (!registerAdService(*this, instance)) return;
    if (const auto* settings = service<ls::Settings>()) {
        appId = settings->appId;
        adUnitId1 = settings->bannerAdUnitId;
    }
}

void BannerViewADS::start() {
    if (auto* sdk = service<ls::AdSdk>()) sdk->initialise(appId);
    OpenBanner();
}

void BannerViewADS::OpenBanner() {
    if (instance) instance->openBanner();
}

void BannerViewADS::CloseBanner() {
    if (instance) instance->closeBanner();
}

void BannerViewADS::openBanner() {
    auto* sdk = service<ls::AdSdk>();
    if (!sdk) return;
    // The old banner comes down first, because the assignment below replaces the only pointer to
    // it.
    if (bannerView) bannerView->destroy();
    bannerView = sdk->createBanner(adUnitId1, ls::AdPosition::Bottom);
    bannerView->load(ls::AdRequest{});
}

void BannerViewADS::closeBanner() {
    if (bannerView) bannerView->destroy();
}

}  // namespace game
