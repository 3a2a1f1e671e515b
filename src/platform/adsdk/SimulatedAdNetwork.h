#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/adsdk/AdScreen.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/adsdk/SimulatedAdConfig.h"
#include "platform/core/PointerCover.h"

namespace ls {

class MainThreadQueue;

// The advertising SDK served on this machine. Loads complete after a delay and fill by chance; a
// shown advertisement covers the screen for a countdown with a close button; a rewarded one pays
// when its countdown ends. Events are raised on the network's side (its worker thread, or inside
// `advance`) and reach subscribers only through the main-thread queue.
class SimulatedAdNetwork final : public AdSdk, public AdScreen, public PointerCover {
public:
    // `mainThread` must outlive the worker: call `stop` before the queue goes.
    SimulatedAdNetwork(MainThreadQueue& mainThread, SimulatedAdConfig config, AdClock clock);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void initialise(const std::string& appId) override;
    std::unique_ptr<BannerAd> createBanner(const std::string& adUnitId, AdPosition position) override;
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

    AdScreenState screenState() const override;
    // The close button of the advertisement on show; false when there is none or its button is
    // not enabled yet.
    bool pressClose();
    // The pointer's view of the same: while an advertisement shows it takes every press, and one
    // on its close button closes it.
    bool coversScreen() const override { return screenState().cover.has_value(); }
    void pressCover(Vec2 fraction) override;

    // Runs on the main thread as each event reaches a live advertisement ("loaded", "unfilled",
    // "earned", "closed"), before its handlers: a journal of the session records these.
    using DeliveryListener = std::function<void(AdKind kind, std::string_view event)>;
    void setDeliveryListener(DeliveryListener listener);

    // While the game is paused the network's time stands still: a showing advertisement's
    // countdown, its reward and pending loads all wait for play to go on.
    void setPaused(bool paused);
    // Manual clock only: moves the network's time on by `seconds` and raises what fell due.
    void advance(double seconds);
    // Ends the worker thread; pending timers never fire. Safe to call twice.
    void stop();

    AdClock clock() const { return clock_; }
    const SimulatedAdConfig& config() const { return config_; }
    // The identifier of the last initialise, empty before the first.
    std::string appId() const;

    class Core;

private:
    SimulatedAdConfig config_;
    AdClock clock_;
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

}  // namespace ls
