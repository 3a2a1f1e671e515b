#pragma once

#include <cstdint>
#include <string>

namespace ls {

// A calendar moment in the device's local time.
struct LocalDateTime {
    int year = 2020, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// Seconds from `from` to `to`, both read as local calendar times (no time-zone shifts between).
int64_t secondsBetween(const LocalDateTime& from, const LocalDateTime& to);
// The moment `seconds` after `t`.
LocalDateTime addSeconds(const LocalDateTime& t, int64_t seconds);

// Local date and time. Game code reads the clock only through this, so tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime t = {2024, 1, 1, 12, 0, 0}) : now_(t) {}
    LocalDateTime now() const override { return now_; }
    void set(const LocalDateTime& t) { now_ = t; }
    void advance(int64_t seconds) { now_ = addSeconds(now_, seconds); }

private:
    LocalDateTime now_;
};

}  // namespace ls
