#pragma once
// The time of day for the status bar and the deliberate pauses of the
// program (start-up, after the Font item). Tests use ManualClock.

#include <QDateTime>

namespace quorvane {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Blocks the user-interface thread for the given time.
    virtual void pause(int milliseconds) = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    void pause(int milliseconds) override;
};

} // namespace quorvane
