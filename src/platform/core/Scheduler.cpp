#include "platform/core/Scheduler.h"

#include <algorithm>

namespace ls {

namespace {
// Frame times are sums of floats; a wait of 0.9 s must not miss its frame by a rounding error.
constexpr double kTimeEpsilon = 1e-6;
// Carried real-time waits shorter than a frame resume a sequence several times in one frame;
// this bounds a sequence that waits a vanishing time in a loop.
constexpr int kMaxResumesPerFrame = 1000;
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    calls_.clear();
    for (auto& r : sequences_)
        if (r.handle) r.handle.destroy();
    sequences_.clear();
}

void Scheduler::delayedCall(Component* target, Operation op, OpArg arg, double delay) {
    if (!target || !op) return;
    calls_.push_back(
        Call{Ref<Component>(target), std::move(op), std::move(arg), time_.time() + delay, nextOrder_++});
}

SequenceHandle Scheduler::start(Component* owner, Sequence seq) {
    Sequence::Handle h = seq.release();
    if (!h) return {};
    const uint64_t id = nextId_++;
    sequences_.push_back(Running{id, Ref<Component>(owner), owner, h, {}, 0, 0, nextOrder_++});
    // The first step runs now, inside the caller, as the design of the game's sequences expects.
    advance(sequences_.back(), false);
    destroyFinished();
    return SequenceHandle{id};
}

// Resumes one sequence and records what it waits for next. `r` may be invalidated by sequences
// started from inside, so it is looked up again by id afterwards.
//
// A real-time wait that follows a real-time wait which came due is counted from when the first
// one was due, not from the frame that noticed it: otherwise every wait shorter than a frame
// would last a whole frame, and a ramp of them would run slower at lower frame rates.
void Scheduler::advance(Running& r, bool cameDue) {
    const uint64_t id = r.id;
    Sequence::Handle h = r.handle;
    const double carriedFrom =
        cameDue && r.wait.kind == Wait::Kind::RealSeconds ? r.due : time_.realtimeSinceStartup();
    const uint64_t outer = resuming_;
    resuming_ = id;
    h.resume();
    resuming_ = outer;
    auto it =
        std::find_if(sequences_.begin(), sequences_.end(), [id](const Running& x) { return x.id == id; });
    if (it == sequences_.end()) return;
    if (h.done()) {
        it->stopped = true;
        if (auto error = h.promise().error) {
            destroyFinished();
            std::rethrow_exception(error);
        }
        return;
    }
    it->wait = h.promise().pending;
    it->order = nextOrder_++;
    switch (it->wait.kind) {
        case Wait::Kind::GameSeconds:
            it->due = time_.time() + it->wait.amount;
            break;
        case Wait::Kind::RealSeconds:
            it->due = carriedFrom + it->wait.amount;
            break;
        case Wait::Kind::NextFrame:
            it->dueFrame = time_.frameCount() + 1;
            break;
    }
}

bool Scheduler::isDue(const Running& r) const {
    switch (r.wait.kind) {
        case Wait::Kind::GameSeconds:
            return time_.time() + kTimeEpsilon >= r.due;
        case Wait::Kind::RealSeconds:
            return time_.realtimeSinceStartup() + kTimeEpsilon >= r.due;
        case Wait::Kind::NextFrame:
            return time_.frameCount() >= r.dueFrame;
    }
    return false;
}

void Scheduler::stop(SequenceHandle handle) {
    for (auto& r : sequences_)
        if (r.id == handle.id) r.stopped = true;
    if (!resuming_) destroyFinished();
}

void Scheduler::stopOwnedBy(const Component* owner) {
    bool any = false;
    for (auto& r : sequences_)
        if (r.ownerRaw == owner && !r.stopped) {
            r.stopped = true;
            any = true;
        }
    if (any && !resuming_) destroyFinished();
}

bool Scheduler::running(SequenceHandle handle) const {
    for (auto& r : sequences_)
        if (r.id == handle.id) return !r.stopped;
    return false;
}

size_t Scheduler::runningSequences() const {
    return static_cast<size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return !r.stopped; }));
}

void Scheduler::destroyFinished() {
    // A frame that is still executing must not be destroyed under its own feet.
    auto it = std::remove_if(sequences_.begin(), sequences_.end(), [this](Running& r) {
        if (!r.stopped || r.id == resuming_) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
    sequences_.erase(it, sequences_.end());
}

void Scheduler::runDue() {
    const uint64_t limit = nextOrder_;
    const double now = time_.time();

    // Delayed calls: take out the due ones first, so calls scheduled while they run stay queued.
    // The lists are taken from the scratch members (left empty meanwhile, so a pass run from inside
    // a call has lists of its own) and handed back empty at the end.
    std::vector<Call> due = std::move(dueScratch_);
    due.clear();
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->order < limit && it->due <= now + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& c : due)
        if (Component* target = c.target.get()) c.op(*target, c.arg);

    // Timed sequences.
    std::vector<uint64_t> ready = std::move(readyScratch_);
    ready.clear();
    for (auto& r : sequences_) {
        if (r.stopped || r.order >= limit) continue;
        if (!r.owner) {
            r.stopped = true;
            continue;
        }
        if (isDue(r)) ready.push_back(r.id);
    }
    for (uint64_t id : ready) {
        auto find = [this, id] {
            return std::find_if(sequences_.begin(), sequences_.end(),
                                [id](const Running& x) { return x.id == id; });
        };
        auto it = find();
        // A carried real-time wait may already be over: it resumes again in this frame.
        for (int n = 0; n < kMaxResumesPerFrame; ++n) {
            if (it == sequences_.end() || it->stopped || !it->owner) break;
            advance(*it, true);
            it = find();
            if (it == sequences_.end() || it->stopped || it->wait.kind != Wait::Kind::RealSeconds ||
                !(it->wait.amount > 0) || !isDue(*it))
                break;
        }
    }
    destroyFinished();
    due.clear();
    dueScratch_ = std::move(due);
    ready.clear();
    readyScratch_ = std::move(ready);
}

}  // namespace ls
