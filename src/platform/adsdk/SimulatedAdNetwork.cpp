/*
 * Plays the part of an advertising network with timers in place of a server. Ad objects live on
 * the main thread and hold an id into a shared Core, which keeps their records, a heap of timers,
 * the advertisement on show and the queue behind it. A load or a show schedules a timer, run by
 * the worker thread or by `advance`, and its outcome travels back as a task on the main-thread
 * queue. A full-screen ad therefore goes load, posted result, show, countdown, posted events, and
 * it must be loaded again before it can be shown again.
 */
#include "platform/adsdk/SimulatedAdNetwork.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/core/MainThreadQueue.h"

namespace ls {

namespace {

enum class Format { Banner, Interstitial, Rewarded };

// The part of an ad object that its events reach. Only the main thread reads or writes it; the
// network holds it weakly, so an event of a dropped object finds nothing and is discarded.
struct Listeners {
    // Set by load() and cleared by the posted result, so further loads are ignored until the main
    // thread has run that task, not merely until the timer fires.
    bool loading = false;
    bool loaded = false;
    std::vector<std::function<void()>> earned;
    std::vector<std::function<void()>> closed;
};

using Event = std::vector<std::function<void()>> Listeners::*;

}  // namespace

// The network's state and timers. Everything here is guarded by `mutex_`; timer actions run with
// it held, so they may only touch this state and post to the main-thread queue (whose own lock
// is never held while the main thread calls in here).
class SimulatedAdNetwork::Core {
public:
    Core(MainThreadQueue& mainThread, const SimulatedAdConfig& config, AdClock clock)
        : mainThread_(mainThread),
          config_(config),
          manual_(clock == AdClock::Manual),
          start_(std::chrono::steady_clock::now()),
          random_(config.seed) {}

    // The listener is wrapped in a shared pointer so that posting an event copies a pointer. An
    // empty function becomes null, which the events test before calling.
    void setDelivery(SimulatedAdNetwork::DeliveryListener listener) {
        std::lock_guard<std::mutex> lock(mutex_);
        delivery_ = listener
                        ? std::make_shared<const SimulatedAdNetwork::DeliveryListener>(std::move(listener))
                        : nullptr;
    }

    void initialise(const std::string& appId) {
        std::lock_guard<std::mutex> lock(mutex_);
        appId_ = appId;
    }
    std::string appId() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return appId_;
    }

    uint64_t add(Format format, const std::string& adUnitId, AdPosition position,
                 std::weak_ptr<Listeners> listeners) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ids start at 1 and are not reused, so a late timer cannot hit a newer object. They also
        // make the map's order the order of creation, which state() relies on to find the newest
        // banner.
        const uint64_t id = nextId_++;
        records_[id] = Record{format, adUnitId, position, std::move(listeners)};
        return id;
    }

    // An object that is on show lives on in its presentation, which keeps what it needs.
    void release(uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.erase(id);
    }

    void load(uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = records_.find(id);
        if (it == records_.end() || it->second.destroyed) return;
        // The action carries the id, not the iterator, because release() may erase the record
        // before the timer is due; completeLoad() looks it up again.
        schedule(now() + config_.loadDelaySeconds, [this, id] { completeLoad(id); });
    }

    void destroyBanner(uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = records_.find(id);
        if (it == records_.end()) return;
        // The record stays until the banner object goes, so this flag is what makes later loads,
        // and loads already on the heap, do nothing.
        it->second.destroyed = true;
        it->second.bannerVisible = false;
    }

    void show(uint64_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = records_.find(id);
        if (it == records_.end()) return;
        // Everything the showing needs is copied out of the record, so release() can erase the
        // record while the ad is on screen or waiting. A waiting ad has no end time yet; begin()
        // sets it.
        Presentation p;
        p.serial = nextSerial_++;
        p.kind = it->second.format == Format::Rewarded ? AdKind::Rewarded : AdKind::Interstitial;
        p.adUnitId = it->second.adUnitId;
        p.listeners = it->second.listeners;
        if (current_) {
            waiting_.push_back(std::move(p));
        } else {
            begin(std::move(p));
        }
    }

    bool pressClose() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!current_ || !closeEnabled(*current_)) return false;
        close();
        return true;
    }

    AdScreenState state() const {
        std::lock_guard<std::mutex> lock(mutex_);
        AdScreenState s;
        if (current_) {
            AdCover c;
            c.kind = current_->kind;
            c.adUnitId = current_->adUnitId;
            // Without a simulated user the ad stays up after its countdown, so the difference goes
            // negative and is held at 0.
            c.secondsLeft = std::max(0.0, current_->endsAt - now());
            c.closeEnabled = closeEnabled(*current_);
            c.rewardEarned = current_->rewardEarned;
            s.cover = c;
        }
        s.waiting = static_cast<int>(waiting_.size());
        // The newest banner that has loaded is the one on the strip.
        for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
            const Record& r = it->second;
            if (r.format == Format::Banner && r.bannerVisible) {
                s.banner = BannerStrip{r.adUnitId, r.position};
                break;
            }
        }
        return s;
    }

    void setPaused(bool paused) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (paused == paused_) return;
            if (paused) {
                // Must be read before `paused_` changes, since now() answers `pausedAt_` once it
                // is set. Pausing at real second 10 and resuming at 25 makes `pausedFor_` 15, so
                // time continues from 10. A second pause at real 30 stores 15, and resuming at 40
                // makes the lag 25: earlier pauses are already included, so nothing is added up.
                pausedAt_ = now();
            } else if (!manual_) {
                // Time picks up where it stood.
                pausedFor_ = realNow() - pausedAt_;
            }
            paused_ = paused;
        }
        // On resume the worker sits in a wait without a time limit and would not notice the change
        // by itself.
        wake_.notify_all();
    }

    void advance(double seconds) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || paused_) return;
        // A negative step counts as 0, so time does not run backwards, though timers already due
        // still run.
        const double target = manualNow_ + (seconds > 0 ? seconds : 0);
        // Actions may schedule timers that fall due within the same advance; the heap picks them up.
        while (!timers_.empty() && timers_.front().due <= target) {
            Timer t = popTimer();
            // The clock steps to each timer's due time before its action, so whatever the action
            // schedules counts from there. With 5-second ads watched to the end, one on show from
            // 0 and one waiting, advance(12) closes the first at 5, begins the second at 5 and
            // closes it at 10.
            manualNow_ = std::max(manualNow_, t.due);
            t.action();
        }
        manualNow_ = target;
    }

    // The lock is held except during the waits, so actions run under it. After each wake the loop
    // checks everything afresh, which also covers spurious wakes.
    void runWorker() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            if (timers_.empty() || paused_) {
                wake_.wait(lock);
                continue;
            }
            // A long wait is cut into slices of at most 60 seconds: a timer 150 seconds off is
            // reached in waits of 60, 60 and 30, the rest being recomputed each time.
            const double wait = timers_.front().due - now();
            if (wait > 0) {
                // A new, earlier timer or stop() wakes the wait early.
                wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 60.0)));
                continue;
            }
            // Taken off the heap before it runs, because the action may schedule timers and
            // rearrange the heap.
            Timer t = popTimer();
            t.action();
        }
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock so the worker cannot miss it between its check and its wait.
            // Timers still on the heap are not run afterwards.
            stopping_ = true;
        }
        wake_.notify_all();
    }

private:
    struct Record {
        Format format;
        std::string adUnitId;
        AdPosition position;
        std::weak_ptr<Listeners> listeners;
        bool bannerVisible = false;
        bool destroyed = false;
    };
    // One showing of a full-screen ad. Its serial tells it apart from later ones, since its timers
    // stay on the heap after it has closed.
    struct Presentation {
        uint64_t serial = 0;
        AdKind kind = AdKind::Interstitial;
        std::string adUnitId;
        std::weak_ptr<Listeners> listeners;
        double endsAt = 0;
        bool countdownDone = false;
        bool rewardEarned = false;
        // When false, the ad stays up after its countdown until a press closes it.
        bool closeAtEnd = false;
    };
    struct Timer {
        double due;
        uint64_t order;
        std::function<void()> action;
    };
    // Earliest first; equal times in the order they were scheduled.
    static bool later(const Timer& a, const Timer& b) {
        // The standard heap keeps its greatest element in front, so the comparison is reversed to
        // bring the earliest timer there.
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }

    // The network's time: it stands still while the game is paused.
    double now() const {
        if (manual_) return manualNow_;
        if (paused_) return pausedAt_;
        return realNow() - pausedFor_;
    }
    double realNow() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    // The top 53 bits scaled into 0 up to but not including 1. A probability of 1 therefore always
    // succeeds in a "less than" test, and 0 never does.
    double unit() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

    // Call with `mutex_` held. The wake lets a sleeping worker see a timer that is due before the
    // one it waits for.
    void schedule(double due, std::function<void()> action) {
        timers_.push_back(Timer{due, nextOrder_++, std::move(action)});
        std::push_heap(timers_.begin(), timers_.end(), later);
        wake_.notify_one();
    }
    Timer popTimer() {
        std::pop_heap(timers_.begin(), timers_.end(), later);
        Timer t = std::move(timers_.back());
        timers_.pop_back();
        return t;
    }

    // Handlers are posted, not called here: `mutex_` is held and is not recursive, so a handler
    // that loads or shows an ad from here would deadlock.
    void raise(const std::weak_ptr<Listeners>& target, Event event, AdKind kind) {
        mainThread_.post([target, event, kind, delivery = delivery_] {
            // The strong reference keeps the listeners alive while the handlers run, even if one
            // of them drops the ad object.
            auto listeners = target.lock();
            if (!listeners) return;
            if (delivery) (*delivery)(kind, event == &Listeners::earned ? "earned" : "closed");
            // A copy: a handler may subscribe again or drop the very object it listens to.
            auto handlers = (*listeners).*event;
            for (auto& h : handlers) h();
        });
    }

    void completeLoad(uint64_t id) {
        auto it = records_.find(id);
        if (it == records_.end() || it->second.destroyed) return;
        // Drawn for banners too, so every completed load of a live object advances the seeded
        // sequence by one.
        const bool filled = unit() < config_.fillProbability;
        Record& r = it->second;
        if (r.format == Format::Banner) {
            // A failed refresh leaves a banner that already shows in place.
            r.bannerVisible = r.bannerVisible || filled;
            return;
        }
        const AdKind kind = r.format == Format::Rewarded ? AdKind::Rewarded : AdKind::Interstitial;
        // The flags change inside the posted task because Listeners belongs to the main thread and
        // `mutex_` does not guard it.
        mainThread_.post([target = r.listeners, filled, kind, delivery = delivery_] {
            auto listeners = target.lock();
            if (!listeners) return;
            if (delivery) (*delivery)(kind, filled ? "loaded" : "unfilled");
            listeners->loading = false;
            listeners->loaded = filled;
        });
    }

    static bool closeEnabled(const Presentation& p) {
        // Closing a rewarded advertisement early forfeits the reward; an interstitial has to run
        // its countdown first.
        return p.kind == AdKind::Rewarded || p.countdownDone;
    }

    void begin(Presentation p) {
        const double start = now();
        p.endsAt = start + config_.showSeconds;
        bool skip = false;
        // Without a simulated user no closing is arranged at all, and only the countdown timer is
        // scheduled.
        if (config_.simulatedUser) {
            switch (config_.headlessUser) {
                case AdUserPolicy::Watch:
                    skip = false;
                    break;
                case AdUserPolicy::Skip:
                    skip = true;
                    break;
                case AdUserPolicy::Random:
                    // With a probability of 0.7, a draw of 0.65 watches and 0.82 skips. The draw
                    // is made for interstitials as well, though they run to the end either way.
                    skip = unit() >= config_.watchProbability;
                    break;
            }
            // An interstitial cannot be skipped before its button appears, at the end.
            p.closeAtEnd = !skip || p.kind == AdKind::Interstitial;
        }
        // Copied out before `p` is moved from, for the timers to carry.
        const uint64_t serial = p.serial;
        const bool skipEarly = config_.simulatedUser && skip && p.kind == AdKind::Rewarded;
        current_ = std::move(p);
        // Scheduled first, so at equal times the countdown ends before a skip.
        schedule(current_->endsAt, [this, serial] { countdownEnded(serial); });
        if (skipEarly) {
            // Half way through, so a 5-second rewarded ad closes at 2.5 seconds, before its reward
            // is earned. The serial check keeps the timer from closing a successor if the ad was
            // closed sooner.
            schedule(start + config_.showSeconds / 2, [this, serial] {
                if (current_ && current_->serial == serial) close();
            });
        }
    }

    void countdownEnded(uint64_t serial) {
        // The timer of an ad closed early still fires; without this check it would end the
        // countdown of the next one.
        if (!current_ || current_->serial != serial) return;
        current_->countdownDone = true;
        if (current_->kind == AdKind::Rewarded) {
            current_->rewardEarned = true;
            // Posted before close() posts "closed", which gives the order the RewardedAd interface
            // promises.
            raise(current_->listeners, &Listeners::earned, current_->kind);
        }
        if (current_->closeAtEnd) close();
    }

    // Needs an ad on show and `mutex_` held. The next one waiting begins at once, with a full
    // countdown from now.
    void close() {
        raise(current_->listeners, &Listeners::closed, current_->kind);
        current_.reset();
        if (!waiting_.empty()) {
            Presentation next = std::move(waiting_.front());
            waiting_.pop_front();
            begin(std::move(next));
        }
    }

    MainThreadQueue& mainThread_;
    const SimulatedAdConfig config_;
    const bool manual_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    double manualNow_ = 0;
    bool paused_ = false;
    double pausedAt_ = 0;   // the network's time when the pause began
    double pausedFor_ = 0;  // how far the network's time lags the real clock, for past pauses
    std::mt19937_64 random_;
    std::string appId_;
    // Shared with the events in flight, so a listener replaced meanwhile does not go under them.
    std::shared_ptr<const SimulatedAdNetwork::DeliveryListener> delivery_;
    std::map<uint64_t, Record> records_;
    std::optional<Presentation> current_;
    std::deque<Presentation> waiting_;
    std::vector<Timer> timers_;
    uint64_t nextId_ = 1;
    uint64_t nextSerial_ = 1;
    uint64_t nextOrder_ = 1;
};

namespace {

using Core = SimulatedAdNetwork::Core;

class SimulatedBanner final : public BannerAd {
public:
    SimulatedBanner(std::shared_ptr<Core> core, const std::string& adUnitId, AdPosition position)
        : core_(std::move(core)), id_(core_->add(Format::Banner, adUnitId, position, {})) {}
    // Nobody could take an ownerless banner down, so it goes with its object.
    ~SimulatedBanner() override { core_->release(id_); }
    void load(const AdRequest&) override { core_->load(id_); }
    void destroy() override { core_->destroyBanner(id_); }

private:
    // Shared, so a banner object may outlive the network that made it.
    std::shared_ptr<Core> core_;
    uint64_t id_;
};

// What interstitials and rewarded advertisements share: the load state and the events.
class FullScreenAd {
public:
    FullScreenAd(std::shared_ptr<Core> core, Format format, const std::string& adUnitId)
        : core_(std::move(core)),
          listeners_(std::make_shared<Listeners>()),
          id_(core_->add(format, adUnitId, AdPosition::Bottom, listeners_)) {}
    ~FullScreenAd() { core_->release(id_); }
    // A copy would share the id, and the first destructor to run would release the record under
    // the other.
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    void load() {
        if (listeners_->loading) return;
        listeners_->loading = true;
        // Loading again gives up an ad that had already filled, so isLoaded() is false until the
        // new result arrives.
        listeners_->loaded = false;
        core_->load(id_);
    }
    bool isLoaded() const { return listeners_->loaded; }
    void show() {
        if (!listeners_->loaded) return;
        // Shown once per load, like the real thing.
        listeners_->loaded = false;
        core_->show(id_);
    }
    Listeners& listeners() { return *listeners_; }

private:
    std::shared_ptr<Core> core_;
    // The lasting strong reference: once the ad object is gone, its pending events find nothing.
    // Declared before `id_`, whose initialiser hands it to the network.
    std::shared_ptr<Listeners> listeners_;
    uint64_t id_;
};

class SimulatedInterstitial final : public InterstitialAd {
public:
    SimulatedInterstitial(std::shared_ptr<Core> core, const std::string& adUnitId)
        : ad_(std::move(core), Format::Interstitial, adUnitId) {}
    void load(const AdRequest&) override { ad_.load(); }
    bool isLoaded() const override { return ad_.isLoaded(); }
    void show() override { ad_.show(); }
    void onClosed(std::function<void()> handler) override {
        ad_.listeners().closed.push_back(std::move(handler));
    }

private:
    FullScreenAd ad_;
};

class SimulatedRewarded final : public RewardedAd {
public:
    SimulatedRewarded(std::shared_ptr<Core> core, const std::string& adUnitId)
        : ad_(std::move(core), Format::Rewarded, adUnitId) {}
    void load(const AdRequest&) override { ad_.load(); }
    bool isLoaded() const override { return ad_.isLoaded(); }
    void show() override { ad_.show(); }
    void onUserEarnedReward(std::function<void()> handler) override {
        ad_.listeners().earned.push_back(std::move(handler));
    }
    void onClosed(std::function<void()> handler) override {
        ad_.listeners().closed.push_back(std::move(handler));
    }

private:
    FullScreenAd ad_;
};

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(MainThreadQueue& mainThread, SimulatedAdConfig config, AdClock clock)
    : config_(config), clock_(clock), core_(std::make_shared<Core>(mainThread, config_, clock)) {
    // The thread holds its own reference to the core, not to this object.
    if (clock_ == AdClock::Threaded) worker_ = std::thread([core = core_] { core->runWorker(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() { stop(); }

// May be called more than once: after the first join the thread is no longer joinable, so the
// destructor's call does no harm.
void SimulatedAdNetwork::stop() {
    core_->stop();
    if (worker_.joinable()) worker_.join();
}

void SimulatedAdNetwork::initialise(const std::string& appId) { core_->initialise(appId); }

void SimulatedAdNetwork::setDeliveryListener(DeliveryListener listener) {
    core_->setDelivery(std::move(listener));
}

std::string SimulatedAdNetwork::appId() const { return core_->appId(); }

std::unique_ptr<BannerAd> SimulatedAdNetwork::createBanner(const std::string& adUnitId, AdPosition position) {
    return std::make_unique<SimulatedBanner>(core_, adUnitId, position);
}

std::unique_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(const std::string& adUnitId) {
    return std::make_unique<SimulatedInterstitial>(core_, adUnitId);
}

std::unique_ptr<RewardedAd> SimulatedAdNetwork::createRewarded(const std::string& adUnitId) {
    return std::make_unique<SimulatedRewarded>(core_, adUnitId);
}

AdScreenState SimulatedAdNetwork::screenState() const { return core_->state(); }

bool SimulatedAdNetwork::pressClose() { return core_->pressClose(); }

void SimulatedAdNetwork::pressCover(Vec2 fraction) {
    // The button spans 0.86 to 0.98 across and 0.91 to 0.98 up, so a press at (0.9, 0.95) counts
    // and one at (0.5, 0.5) does nothing. Even on the button, an interstitial stays until its
    // countdown is done.
    if (closeButtonRect().contains(fraction.x, fraction.y)) pressClose();
}

void SimulatedAdNetwork::setPaused(bool paused) { core_->setPaused(paused); }

void SimulatedAdNetwork::advance(double seconds) {
    if (clock_ != AdClock::Manual)
        throw std::logic_error("SimulatedAdNetwork::advance: the network runs on its own clock");
    core_->advance(seconds);
}

}  // namespace ls
