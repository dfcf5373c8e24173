#pragma once

#include <functional>

class QTimer;

// How a screen that opens over a running show holds the show's clock: the opener says how to pause
// and how to go on, so the opened screen needs nothing of the opener's class.
struct ClockHold {
    std::function<void()> pause;
    std::function<void()> resume;

    // Stops the timer; going on restarts it with a full interval, and only when it was running.
    static ClockHold ForTimer(QTimer* timer);
};
