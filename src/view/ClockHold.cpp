/*
 * Builds a pause and resume pair that share a guarded timer pointer and a was-running flag, so
 * resuming without a pause, or after the timer is gone, starts nothing.
 */
#include "ClockHold.h"

#include <QPointer>
#include <QTimer>

#include <memory>

ClockHold ClockHold::ForTimer(QTimer* timer)
{
    auto guarded = std::make_shared<QPointer<QTimer>>(timer);
    auto wasRunning = std::make_shared<bool>(false);
    ClockHold hold;
    hold.pause = [guarded, wasRunning] {
        QTimer* t = *guarded;
        *wasRunning = t && t->isActive();
        if (*wasRunning) {
            t->stop();
        }
    };
    hold.resume = [guarded, wasRunning] {
        QTimer* t = *guarded;
        if (t && *wasRunning) {
            t->start();
        }
        *wasRunning = false;
    };
    return hold;
}
