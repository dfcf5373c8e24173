/*
 * Holds the play state without any widget: S_PlayStep advances a PlayCursor by one step of the
 * chosen mode and returns the tile fills, and S_Remain turns the photos left into a remaining
 * time. PlayerLogic keeps the cursor, interval and flags (running, clock on, Next enabled,
 * remaining time shown) that the form reads after each call. Slider presses save the clock state
 * and releases restore it, and viewing a single photo pauses and resumes it the same way.
 */
#include "PlayLogic.h"

#include "master/Calendar.h"

#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

QString F_PlayFilePath(const PlayItem& item)
{
    // The path is the what number, then year and month, then serial and file type, joined by
    // slashes.
    return F_ZeroPad(item.what, 5) + u'/' + F_ZeroPad(item.year, 4) + F_ZeroPad(item.month, 2) + u'/' +
           F_ZeroPad(item.serial, 5) + u'.' + item.fileType;
}

StepOutcome S_PlayStep(PlayCursor& cursor, int count, const PlayGrid& grid, PlayMode mode, PlayRepeat repeat,
                       StepSource source)
{
    StepOutcome out;
    // With no photos or no tiles the outcome is empty and the cursor is not touched.
    if (count < 1 || grid.tiles() < 1) {
        return out;
    }
    auto fill = [&](int tile) {
        // A position past the end, left behind when a show ended, restarts at the first photo
        // here.
        if (cursor.position > count || cursor.position < 1) {
            cursor.position = 1;
        }
        out.fills.push_back({tile, cursor.position});
        out.shown = cursor.position;
    };
    // False when the show has ended: the position stays past the end.
    auto advance = [&] {
        ++cursor.position;
        if (cursor.position <= count) {
            return true;
        }
        if (repeat == PlayRepeat::Repeat) {
            cursor.position = 1;
            return true;
        }
        out.ended = true;
        return false;
    };

    switch (mode) {
    case PlayMode::Sequential:
        // One tile per step, wrapping through the grid: in a 2×2 grid tiles 0, 1, 2, 3, 0 and so
        // on.
        fill(cursor.tileCursor);
        cursor.tileCursor = (cursor.tileCursor + 1) % grid.tiles();
        advance();
        break;
    case PlayMode::Row:
        // One row per step; after the last row it starts again at the top.
        if (cursor.rowCounter >= grid.rows) {
            cursor.rowCounter = 0;
            cursor.rowOffset = 0;
        }
        for (int j = 0; j < grid.columns; ++j) {
            fill(cursor.rowOffset + j);
            if (!advance()) {
                // When the show ends partway through a row, only a Next step moves the row
                // counters on.
                if (source == StepSource::Next) {
                    ++cursor.rowCounter;
                    cursor.rowOffset += grid.columns;
                }
                return out;
            }
        }
        ++cursor.rowCounter;
        cursor.rowOffset += grid.columns;
        break;
    case PlayMode::Page:
        // A whole page per step; without repeating, an ending stops the loop and the remaining
        // tiles keep what they showed, while with repeating the page wraps back to photo 1.
        for (int t = 0; t < grid.tiles(); ++t) {
            fill(t);
            if (!advance()) {
                return out;
            }
        }
        break;
    }
    return out;
}

RemainText S_Remain(PlayMode mode, int intervalMs, int position, int count, const PlayGrid& grid)
{
    // Steps left times the interval, divided by 1000 and by the photos shown per step. Example: 10
    // photos from position 4 at 3000 ms in rows of 3: 6 × 3000 / 3000 = 6 seconds.
    const int from = (position < 1 || position > count) ? 1 : position;
    std::int64_t divisor = 1000;
    if (mode == PlayMode::Row) {
        divisor *= std::max(1, grid.columns);
    } else if (mode == PlayMode::Page) {
        divisor *= std::max(1, grid.tiles());
    }
    // Exact arithmetic, so that a half second really rounds to the even one.
    const std::int64_t numerator = std::int64_t(std::max(0, count - from)) * intervalMs;
    std::int64_t s = numerator / divisor;
    const std::int64_t rest = numerator % divisor;
    // Round half to even: with an exact half remainder, s 2 stays 2 and s 3 becomes 4.
    if (2 * rest > divisor || (2 * rest == divisor && s % 2 == 1)) {
        ++s;
    }

    RemainText text;
    if (s < 60) {
        text.seconds = F_ZeroPad(int(s), 2);
        return text;
    }
    // From a minute on, seconds are not padded. Example: 3725 s gives 1 hour, 2 minutes and 5
    // seconds.
    text.seconds = QString::number(s % 60);
    const std::int64_t m = s / 60;
    if (m < 60) {
        text.minutes = QString::number(m);
    } else {
        text.minutes = QString::number(m % 60);
        text.hours = QString::number(m / 60);
    }
    return text;
}

PlayerLogic::PlayerLogic(int count, PlayGrid grid, PlayMode mode, PlayRepeat repeat, int intervalMs)
    : m_count(count), m_grid(grid), m_mode(mode), m_repeat(repeat),
      m_interval(std::clamp(intervalMs, kPlayIntervalMin, kPlayIntervalMax))
{
    // These calls reset the tile and row cursors and set the Next and remaining-time flags; with
    // one photo or none, Next stays off.
    ChooseMode(mode);
    ChooseRepeat(repeat);
    if (m_count <= 1) {
        m_nextEnabled = false;
    }
}

StepOutcome PlayerLogic::step(StepSource source)
{
    StepOutcome out = S_PlayStep(m_cursor, m_count, m_grid, m_mode, m_repeat, source);
    // The position slider follows the last photo shown and stays put when nothing was shown.
    if (out.shown > 0) {
        m_slider2 = out.shown;
    }
    return out;
}

void PlayerLogic::stop()
{
    m_timerOn = false;
    m_running = false;
    m_remainVisible = false;
    m_nextEnabled = true;
}

StepOutcome PlayerLogic::Tick()
{
    m_timerOn = true;
    if (m_repeat == PlayRepeat::Once) {
        // The remaining time is worked out before the step, from the position about to be shown,
        // and only when not repeating.
        m_remain = S_Remain(m_mode, m_interval, m_cursor.position, m_count, m_grid);
    }
    StepOutcome out = step(StepSource::Timer);
    if (out.ended) {
        stop();
    }
    return out;
}

StepOutcome PlayerLogic::StartStop()
{
    if (m_running) {
        stop();
        return {};
    }
    m_running = true;
    if (m_repeat == PlayRepeat::Once) {
        m_remainVisible = true;
    }
    m_nextEnabled = false;
    // Starting shows the first step at once instead of waiting one interval.
    return Tick();
}

StepOutcome PlayerLogic::Next()
{
    if (!m_nextEnabled) {
        return {};
    }
    m_remainVisible = false;
    StepOutcome out = step(StepSource::Next);
    if (out.ended) {
        m_nextEnabled = false;
    }
    return out;
}

void PlayerLogic::ChooseMode(PlayMode mode)
{
    // The position is kept, so play goes on from the same photo in the new mode.
    m_mode = mode;
    m_cursor.tileCursor = 0;
    m_cursor.rowCounter = 0;
    m_cursor.rowOffset = 0;
}

void PlayerLogic::ChooseRepeat(PlayRepeat repeat)
{
    m_repeat = repeat;
    if (repeat == PlayRepeat::Once) {
        if (m_running) {
            m_remainVisible = true;
            m_nextEnabled = false;
        } else if (positionToShow()) {
            m_nextEnabled = true;
        } else {
            m_nextEnabled = false;
            m_remainVisible = false;
        }
        return;
    }
    m_remainVisible = false;
    if (m_running) {
        m_nextEnabled = false;
    } else {
        if (!positionToShow()) {
            // When repeating, a stopped show whose position has nothing to show goes back to the
            // first photo.
            m_cursor.position = 1;
            m_slider2 = 1;
        }
        m_nextEnabled = true;
    }
}

void PlayerLogic::SliderPressed()
{
    // Only the first press saves the clock state; a second press while held would otherwise save
    // "off".
    if (m_sliderHeld) {
        return;
    }
    m_sliderHeld = true;
    m_timerWasOn = m_timerOn;
    m_timerOn = false;
}

void PlayerLogic::Slider1Changed(int value)
{
    m_interval = std::clamp(value, kPlayIntervalMin, kPlayIntervalMax);
}

StepOutcome PlayerLogic::Slider1Released()
{
    m_sliderHeld = false;
    if (m_timerWasOn) {
        m_timerWasOn = false;
        return Tick();
    }
    return {};
}

StepOutcome PlayerLogic::Slider2Released(int value)
{
    m_sliderHeld = false;
    // A value below 1 becomes 1 and one above the count becomes the count.
    m_cursor.position = value < 1 ? 1 : std::min(value, m_count);
    m_slider2 = m_cursor.position;
    StepOutcome out;
    if (m_timerWasOn) {
        m_timerWasOn = false;
        out = Tick();
    }
    // Next is enabled only while stopped and with a photo at the new position.
    m_nextEnabled = !m_running && positionToShow();
    return out;
}

void PlayerLogic::PauseForView()
{
    // A flag separate from the slider's, so a view opened while a slider is held does not
    // overwrite what the release restores.
    m_viewWasOn = m_timerOn;
    m_timerOn = false;
}

void PlayerLogic::ResumeAfterView()
{
    m_timerOn = m_viewWasOn;
    m_viewWasOn = false;
}

QVector<TileFill> PlayerLogic::PeekNextStep() const
{
    // A copy of the cursor and a Timer source, so peeking neither moves the show nor takes the
    // Next branch of a row ending.
    PlayCursor ahead = m_cursor;
    return S_PlayStep(ahead, m_count, m_grid, m_mode, m_repeat, StepSource::Timer).fills;
}
