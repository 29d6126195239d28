#pragma once
// A Clock for tests: its time is set by hand and its pauses return at once,
// after being recorded (and, when set, reported to onPause).

#include "clock.h"

#include <QList>
#include <functional>

namespace quorvane {

class ManualClock final : public Clock {
public:
    QDateTime time = QDateTime(QDate(2013, 2, 19), QTime(11, 37));
    QList<int> pauses;
    std::function<void(int)> onPause;

    QDateTime now() const override { return time; }
    void pause(int milliseconds) override
    {
        pauses.append(milliseconds);
        if (onPause)
            onPause(milliseconds);
    }
};

} // namespace quorvane
