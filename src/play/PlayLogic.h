#pragma once

// The slideshow's stepping and the state of its controls, without a widget: which tile gets
// which photo on each step, when the show ends, what ＞＞, Start and the sliders do, and the
// remaining time. The player screen turns events into calls here and shows the results.

#include "db/Zel_ConstDef.h"

#include <QString>
#include <QVector>

enum class PlayMode { Sequential = 0, Row = 1, Page = 2 }; // 順次, 段, 一括
enum class PlayRepeat { Repeat = 0, Once = 1 };            // 繰り返す, 繰り返さない
enum class StepSource { Timer, Next };

inline constexpr int kPlayMaxSide = 6;
inline constexpr int kPlayMaxTiles = kPlayMaxSide * kPlayMaxSide;
inline constexpr int kPlayIntervalMin = 1000;
inline constexpr int kPlayIntervalMax = 10000;
inline constexpr int kPlayIntervalStep = 500;

// Relative path of a photo in the album store: what "00000" / year "0000" month "00" /
// serial "00000" "." file type.
QString F_PlayFilePath(const PlayItem& item);

// One tile filled with one photo (1-based position in the play list).
struct TileFill {
    int tile = 0;
    int photo = 0;
    bool operator==(const TileFill&) const = default;
};

// Where the show stands. position is the next photo to show; count + 1 means past the end.
struct PlayCursor {
    int position = 1;
    int tileCursor = 0; // 順次: next tile
    int rowCounter = 0; // 段: next row
    int rowOffset = 0;  // 段: first tile of that row
    bool operator==(const PlayCursor&) const = default;
};

struct PlayGrid {
    int columns = 1;
    int rows = 1;
    int tiles() const { return columns * rows; }
};

struct StepOutcome {
    QVector<TileFill> fills;
    bool ended = false; // without repeat, the last photo has been shown
    int shown = 0;      // the last photo filled (what Slider2 shows); 0 when nothing was filled
};

// One step of the show. Without repeat it stops right after the last photo; the end path of
// ＞＞ moves the row counter of 段 on by one row, the timer's does not.
StepOutcome S_PlayStep(PlayCursor& cursor, int count, const PlayGrid& grid, PlayMode mode, PlayRepeat repeat,
                       StepSource source);

// The three remaining-time numbers: hours, minutes, seconds; an empty text is not shown.
struct RemainText {
    QString hours;
    QString minutes;
    QString seconds;
    bool operator==(const RemainText&) const = default;
};

// Seconds left until the last photo, rounded half to even, as the labels show them.
// A position past the end counts from photo 1, where the next step starts.
RemainText S_Remain(PlayMode mode, int intervalMs, int position, int count, const PlayGrid& grid);

// The player's controls as the show drives them. Every event returns the step it ran, if any.
class PlayerLogic {
public:
    PlayerLogic(int count, PlayGrid grid, PlayMode mode, PlayRepeat repeat, int intervalMs);

    StepOutcome Tick();                   // the step clock, also run directly by Start and a released slider
    StepOutcome StartStop();              // C_Disp_Start_End
    StepOutcome Next();                   // C_Disp_Next: one step by hand
    void ChooseMode(PlayMode mode);       // C_Disp_Jyotai
    void ChooseRepeat(PlayRepeat repeat); // C_Disp_Repert
    void SliderPressed();                 // either slider: pauses the clock while held
    void Slider1Changed(int value);       // the interval
    StepOutcome Slider1Released();
    StepOutcome Slider2Released(int value); // moves to a photo
    void PauseForView();                    // the single view is open
    void ResumeAfterView();

    // The fills the next step would make, for decoding its pictures ahead.
    QVector<TileFill> PeekNextStep() const;

    const PlayCursor& cursor() const { return m_cursor; }
    int count() const { return m_count; }
    const PlayGrid& grid() const { return m_grid; }
    PlayMode mode() const { return m_mode; }
    PlayRepeat repeat() const { return m_repeat; }
    int interval() const { return m_interval; }
    bool running() const { return m_running; }
    bool timerOn() const { return m_timerOn; }
    bool nextEnabled() const { return m_nextEnabled; }
    bool remainVisible() const { return m_remainVisible; }
    int slider2() const { return m_slider2; }
    const RemainText& remain() const { return m_remain; }

private:
    StepOutcome step(StepSource source);
    void stop();
    bool positionToShow() const { return m_cursor.position <= m_count; }

    int m_count;
    PlayGrid m_grid;
    PlayMode m_mode;
    PlayRepeat m_repeat;
    int m_interval;
    PlayCursor m_cursor;
    bool m_running = false;
    bool m_timerOn = false;
    bool m_timerWasOn = false; // saved while a slider is held
    bool m_sliderHeld = false;
    bool m_viewWasOn = false; // saved while the single view is open
    bool m_nextEnabled = true;
    bool m_remainVisible = false;
    int m_slider2 = 1;
    RemainText m_remain;
};
