#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ls {

// A request for an advertisement. The game only ever sends the default one: no targeting, no
// extras.
struct AdRequest {};

enum class AdPosition { Top, Bottom };

// Every operation below is called on the main thread, and every subscribed handler runs there
// too: the SDK hands its events to the host's main-thread queue, so they arrive at the start of a
// frame, never in the middle of the game's work.
//
// Ad objects belong to whoever created them. Dropping one is always safe, also while it loads or
// shows: its pending events are then discarded, and an advertisement already on screen stays
// there until the user closes it.

// The standard-size banner. It appears once it has loaded and stays until destroyed.
class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void load(const AdRequest& request) = 0;
    // Takes the banner off the screen for good; later calls, and later loads, do nothing.
    virtual void destroy() = 0;
};

// A full-screen advertisement shown between runs.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    // Ignored while a load of this object is in flight.
    virtual void load(const AdRequest& request) = 0;
    // True once a load has filled, until the advertisement is shown.
    virtual bool isLoaded() const = 0;
    // Does nothing unless loaded. An advertisement shown while another covers the screen waits
    // for that one to close.
    virtual void show() = 0;
    virtual void onClosed(std::function<void()> handler) = 0;
};

// A full-screen advertisement that pays a reward when watched to the end. "User earned reward"
// comes before "closed"; a user who closes it early gets only "closed".
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void onUserEarnedReward(std::function<void()> handler) = 0;
    virtual void onClosed(std::function<void()> handler) = 0;
};

// The mobile advertising SDK as the game uses it.
class AdSdk {
public:
    virtual ~AdSdk() = default;
    // Calling it again with the same identifier does nothing more.
    virtual void initialise(const std::string& appId) = 0;
    virtual std::unique_ptr<BannerAd> createBanner(const std::string& adUnitId, AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
};

}  // namespace ls
