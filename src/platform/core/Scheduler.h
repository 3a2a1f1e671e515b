#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace ls {

// Delayed calls and timed sequences, run in phase 4 of the frame.
//
// A delayed call targets its component by reference: it runs even while the node is inactive
// and is dropped once the node is destroyed. A timed sequence stops when its owner's node is
// deactivated or destroyed, or by its handle.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void delayedCall(Component* target, Operation op, OpArg arg, double delay);
    // Runs the first step of `seq` at once and keeps the rest.
    SequenceHandle start(Component* owner, Sequence seq);
    void stop(SequenceHandle handle);
    void stopOwnedBy(const Component* owner);
    bool running(SequenceHandle handle) const;

    // Runs the delayed calls that are due, then the sequence steps that are due. Work scheduled
    // during this pass waits for the next frame.
    void runDue();

    size_t pendingCalls() const { return calls_.size(); }
    size_t runningSequences() const;
    void clear();

private:
    struct Call {
        Ref<Component> target;
        Operation op;
        OpArg arg;
        double due;
        uint64_t order;
    };
    struct Running {
        uint64_t id;
        Ref<Component> owner;
        const Component* ownerRaw;
        Sequence::Handle handle;
        Wait wait;
        double due;
        uint64_t dueFrame;
        uint64_t order;
        bool stopped = false;
    };
    void advance(Running& r, bool cameDue);
    bool isDue(const Running& r) const;
    void destroyFinished();

    const Time& time_;
    std::vector<Call> calls_;
    std::vector<Running> sequences_;
    // The storage of runDue's lists of what came due, kept between frames: a frame with a delayed
    // call or a sequence step due would otherwise allocate and free both.
    std::vector<Call> dueScratch_;
    std::vector<uint64_t> readyScratch_;
    uint64_t nextOrder_ = 1;
    uint64_t nextId_ = 1;
    uint64_t resuming_ = 0;
};

}  // namespace ls
