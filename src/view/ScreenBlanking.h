#pragma once

#include <QString>

// Holds off the desktop's own screen blanking while it lives, through the desktop's screensaver
// service on the session bus. Where there is no session bus or no such service it does nothing.
class ScreenBlankingHold {
public:
    explicit ScreenBlankingHold(const QString& reason);
    ~ScreenBlankingHold();
    ScreenBlankingHold(const ScreenBlankingHold&) = delete;
    ScreenBlankingHold& operator=(const ScreenBlankingHold&) = delete;

    bool IsHeld() const { return m_held; }

private:
    unsigned m_cookie = 0;
    bool m_held = false;
};
