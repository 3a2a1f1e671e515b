#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace ls {

// The one way for other threads (the ad network, background loading) to reach the game: work
// posted here runs on the main thread at the start of the next frame.
class MainThreadQueue {
public:
    void post(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }
    // Runs everything posted before the call; work posted meanwhile waits for the next drain.
    void drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& w : batch) w();
    }
    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace ls
