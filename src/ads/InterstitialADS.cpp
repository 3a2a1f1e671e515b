/*
 * Keeps one full-screen ad loading ahead of need. awake claims the shared instance and takes the
 * ids from Settings, then start initialises the SDK and loads the first ad. Requests come through
 * the static call to the registered instance, and showing an ad starts the next load at once.
 */
#include "ads/InterstitialADS.h"

#include "ads/ServiceRegistration.h"
#include "platform/app/Settings.h"

namespace game {

ls::Ref<InterstitialADS> InterstitialADS::instance;

// The ad itself is not copied, as a unique_ptr cannot be, so a copy begins with none.
InterstitialADS::InterstitialADS(const InterstitialADS& other)
    : ls::Behaviour<InterstitialADS>(other), appId(other.appId), adUnitId2(other.adUnitId2) {}

void InterstitialADS::describe(ls::TypeBuilder<InterstitialADS>& b) {
    b.op("LoadInterstitial", &InterstitialADS::LoadInterstitial)
        .op("OpenInterstitial", &InterstitialADS::openInterstitial);
}

void InterstitialADS::reflect(ls::FieldVisitor& f) {
    f("appId", appId);
    f("adUnitId2", adUnitId2);
}

void InterstitialADS::awake() {
    if (!registerAdService(*this, instance)) return;
    if (const auto* settings = service<ls::Settings>()) {
        appId = settings->appId;
        adUnitId2 = settings->interstitialAdUnitId;
    }
}

void InterstitialADS::start() {
    if (auto* sdk = service<ls::AdSdk>()) sdk->initialise(appId);
    LoadInterstitial();
}

void InterstitialADS::OpenInterstitial() {
    if (instance) instance->openInterstitial();
}

void InterstitialADS::LoadInterstitial() {
    auto* sdk = service<ls::AdSdk>();
    // Without an SDK the pointer stays as it was, and openInterstitial copes with an empty one.
    if (!sdk) return;
    interstitial = sdk->createInterstitial(adUnitId2);
    interstitial->load(ls::AdRequest{});
}

void InterstitialADS::openInterstitial() {
    if (!interstitial || !interstitial->isLoaded()) return;
    interstitial->show();
    // The next one loads while this one is on screen, so a second request in the same frame
    // finds it not ready.
    LoadInterstitial();
}

}  // namespace game
