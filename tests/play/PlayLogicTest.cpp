/*
 * Checks the player's logic apart from any widgets. S_PlayStep moves a PlayCursor through a list
 * of photos and reports which tiles get which photos. S_Remain turns the photos still to come into
 * hours, minutes and seconds, and F_PlayFilePath gives a photo's path in the store. PlayerLogic
 * holds the cursor, the running and timer state and whether Next is enabled. Its start, next, tick
 * and slider handlers return the step they took, so the tests compare the fills reported and then
 * the state left behind.
 */
#include "play/PlayLogic.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

RemainText remain(const char* hours, const char* minutes, const char* seconds)
{
    return {QString::fromUtf8(hours), QString::fromUtf8(minutes), QString::fromUtf8(seconds)};
}

constexpr PlayGrid k3x2{3, 2};
constexpr PlayMode kSeq = PlayMode::Sequential;
constexpr PlayMode kRow = PlayMode::Row;
constexpr PlayMode kPage = PlayMode::Page;
constexpr PlayRepeat kRep = PlayRepeat::Repeat;
constexpr PlayRepeat kOnce = PlayRepeat::Once;
constexpr StepSource kTimer = StepSource::Timer;
constexpr StepSource kNext = StepSource::Next;

// "tile:photo tile:photo …", with "|end" when the step ended the show.
std::string show(const StepOutcome& out)
{
    // Photos are 1-based and tiles 0-based, so "0:1" is photo 1 in the first tile; a step with no
    // fills prints an empty string.
    std::string text;
    for (const TileFill& f : out.fills) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(f.tile) + ':' + std::to_string(f.photo);
    }
    return out.ended ? text + "|end" : text;
}

struct StepCase {
    const char* name;
    PlayMode mode;
    PlayRepeat repeat;
    StepSource source;
    // count is the number of photos in the list; start is a 1-based photo number and may lie past
    // count.
    int count;
    int start; // position before the first step
    std::vector<std::string> steps;
};

// Grid 3 x 2 (6 tiles); lists of 1, tiles - 1, tiles, tiles + 1 and 100,000 photos.
const StepCase kStepCases[] = {
    {"seq repeat 1", kSeq, kRep, kTimer, 1, 1, {"0:1", "1:1", "2:1", "3:1", "4:1", "5:1", "0:1"}},
    {"seq once 1", kSeq, kOnce, kTimer, 1, 1, {"0:1|end", "1:1|end"}},
    {"seq repeat 5", kSeq, kRep, kTimer, 5, 1, {"0:1", "1:2", "2:3", "3:4", "4:5", "5:1", "0:2"}},
    {"seq once 5", kSeq, kOnce, kTimer, 5, 1, {"0:1", "1:2", "2:3", "3:4", "4:5|end", "5:1"}},
    {"seq once 6", kSeq, kOnce, kTimer, 6, 1, {"0:1", "1:2", "2:3", "3:4", "4:5", "5:6|end", "0:1"}},
    // The seventh photo overwrites tile 0, then photo 1 follows in tile 1.
    {"seq repeat 7", kSeq, kRep, kTimer, 7, 1, {"0:1", "1:2", "2:3", "3:4", "4:5", "5:6", "0:7", "1:1"}},
    {"seq once 7", kSeq, kOnce, kTimer, 7, 1, {"0:1", "1:2", "2:3", "3:4", "4:5", "5:6", "0:7|end", "1:1"}},
    {"seq once at n", kSeq, kOnce, kTimer, 100000, 100000, {"0:100000|end", "1:1"}},
    {"seq repeat at n", kSeq, kRep, kTimer, 100000, 100000, {"0:100000", "1:1"}},
    {"seq past the end", kSeq, kOnce, kNext, 7, 8, {"0:1", "1:2"}},

    {"row repeat 1", kRow, kRep, kTimer, 1, 1, {"0:1 1:1 2:1", "3:1 4:1 5:1", "0:1 1:1 2:1"}},
    {"row once 1 timer", kRow, kOnce, kTimer, 1, 1, {"0:1|end", "0:1|end"}},
    {"row once 1 next", kRow, kOnce, kNext, 1, 1, {"0:1|end", "3:1|end", "0:1|end"}},
    {"row once 5", kRow, kOnce, kTimer, 5, 1, {"0:1 1:2 2:3", "3:4 4:5|end", "3:1 4:2 5:3"}},
    {"row repeat 5", kRow, kRep, kTimer, 5, 1, {"0:1 1:2 2:3", "3:4 4:5 5:1", "0:2 1:3 2:4"}},
    {"row once 6", kRow, kOnce, kTimer, 6, 1, {"0:1 1:2 2:3", "3:4 4:5 5:6|end", "3:1 4:2 5:3"}},
    {"row once 6 next", kRow, kOnce, kNext, 6, 1, {"0:1 1:2 2:3", "3:4 4:5 5:6|end", "0:1 1:2 2:3"}},
    // Row 0, row 1, then photo 7 alone in tile 0: tiles 1-5 keep photos 2-6.
    {"row once 7 timer", kRow, kOnce, kTimer, 7, 1, {"0:1 1:2 2:3", "3:4 4:5 5:6", "0:7|end", "0:1 1:2 2:3"}},
    {"row once 7 next", kRow, kOnce, kNext, 7, 1, {"0:1 1:2 2:3", "3:4 4:5 5:6", "0:7|end", "3:1 4:2 5:3"}},
    {"row repeat 7", kRow, kRep, kTimer, 7, 1, {"0:1 1:2 2:3", "3:4 4:5 5:6", "0:7 1:1 2:2", "3:3 4:4 5:5"}},
    {"row 100000 at the end", kRow, kRep, kTimer, 100000, 99999, {"0:99999 1:100000 2:1"}},
    {"row once at n", kRow, kOnce, kTimer, 100000, 100000, {"0:100000|end"}},

    {"page repeat 1", kPage, kRep, kTimer, 1, 1, {"0:1 1:1 2:1 3:1 4:1 5:1"}},
    {"page once 1", kPage, kOnce, kTimer, 1, 1, {"0:1|end", "0:1|end"}},
    // Fewer photos than tiles: the page repeats the list from photo 1.
    {"page repeat 5", kPage, kRep, kTimer, 5, 1, {"0:1 1:2 2:3 3:4 4:5 5:1", "0:2 1:3 2:4 3:5 4:1 5:2"}},
    {"page once 5", kPage, kOnce, kTimer, 5, 1, {"0:1 1:2 2:3 3:4 4:5|end", "0:1 1:2 2:3 3:4 4:5|end"}},
    {"page repeat 6", kPage, kRep, kTimer, 6, 1, {"0:1 1:2 2:3 3:4 4:5 5:6", "0:1 1:2 2:3 3:4 4:5 5:6"}},
    {"page once 6",
     kPage,
     kOnce,
     kTimer,
     6,
     1,
     {"0:1 1:2 2:3 3:4 4:5 5:6|end", "0:1 1:2 2:3 3:4 4:5 5:6|end"}},
    {"page once 7",
     kPage,
     kOnce,
     kTimer,
     7,
     1,
     {"0:1 1:2 2:3 3:4 4:5 5:6", "0:7|end", "0:1 1:2 2:3 3:4 4:5 5:6"}},
    {"page repeat 7", kPage, kRep, kTimer, 7, 1, {"0:1 1:2 2:3 3:4 4:5 5:6", "0:7 1:1 2:2 3:3 4:4 5:5"}},
    {"page once 100000", kPage, kOnce, kTimer, 100000, 99997, {"0:99997 1:99998 2:99999 3:100000|end"}},
    {"page repeat 100000",
     kPage,
     kRep,
     kTimer,
     100000,
     99997,
     {"0:99997 1:99998 2:99999 3:100000 4:1 5:2", "0:3 1:4 2:5 3:6 4:7 5:8"}},
};

// Sequential fills one tile a step, moving on a tile each time; Row fills one row of 3; Page fills
// the whole grid from tile 0. Under Once, the step that shows the last photo is marked |end, and
// the next step starts again at photo 1. A start past the end also begins at photo 1. Repeat wraps
// the list inside a step (row repeat 5 shows 4, 5, 1).
TEST(PlayStep, ModesAndRepeatOverListSizes)
{
    // After an end, Row under the timer refills the same row, while Next moves to the following
    // one. For example, row once 7 timer goes 0:7|end then 0:1 1:2 2:3, and row once 7 next goes
    // 0:7|end then 3:1 4:2 5:3.
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        // The cursor is carried through all steps of a case, so each expected string depends on
        // the ones before it.
        PlayCursor cursor;
        cursor.position = c.start;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(show(S_PlayStep(cursor, c.count, k3x2, c.mode, c.repeat, c.source)), c.steps[i])
                << "step " << i + 1;
        }
    }
}

TEST(PlayStep, EndLeavesThePositionPastTheLastPhoto)
{
    PlayCursor cursor;
    cursor.position = 7;
    // Position is the next photo to show: showing photo 7, the last, leaves position at 8, one
    // past the end.
    const StepOutcome out = S_PlayStep(cursor, 7, k3x2, kSeq, kOnce, kTimer);
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.shown, 7);
    EXPECT_EQ(cursor.position, 8);
}

TEST(PlayStep, OneByOneGridAndFullGrid)
{
    PlayCursor one;
    // On a 1 × 1 grid, Row fills a single tile, so each step puts the next photo in tile 0.
    EXPECT_EQ(show(S_PlayStep(one, 3, {1, 1}, kRow, kRep, kTimer)), "0:1");
    EXPECT_EQ(show(S_PlayStep(one, 3, {1, 1}, kRow, kRep, kTimer)), "0:2");
    PlayCursor full;
    // A default cursor starts at photo 1; a 6 × 6 page fills 36 tiles and leaves position at 37.
    const StepOutcome page = S_PlayStep(full, 100000, {6, 6}, kPage, kRep, kTimer);
    ASSERT_EQ(page.fills.size(), 36);
    EXPECT_EQ(page.fills.last(), (TileFill{35, 36}));
    EXPECT_EQ(full.position, 37);
}

struct RemainCase {
    PlayMode mode;
    int interval;
    int position;
    int count;
    PlayGrid grid;
    RemainText expected; // hours, minutes, seconds
};

// The time is (count - position) photos, divided by the photos a step shows (1, the columns, or
// columns × rows), times the interval, rounded half to even. Row 2 × 2 with 120 photos is 119 / 2
// = 59.5 s, which rounds to 60 and shows as one minute. Page with 100000 photos at 10 s is 99999 /
// 6 × 10 = 166665 s, which is 46 h 17 min 45 s.
TEST(PlayRemain, SecondsMinutesHoursWithHalvesToEven)
{
    // Hours, and minutes below an hour, come out empty when they are zero; a position past count
    // counts from photo 1, as a step does.
    const RemainCase cases[] = {
        {kSeq, 1000, 1, 7, k3x2, remain("", "", "06")},
        {kSeq, 2000, 1, 100, k3x2, remain("", "3", "18")},
        {kSeq, 1000, 1, 3701, k3x2, remain("1", "1", "40")},
        {kSeq, 1000, 7, 7, k3x2, remain("", "", "00")},
        {kSeq, 1000, 8, 7, k3x2, remain("", "", "06")}, // past the end: the next step starts at photo 1
        {kSeq, 1500, 1, 2, k3x2, remain("", "", "02")}, // 1.5
        {kSeq, 1500, 1, 4, k3x2, remain("", "", "04")}, // 4.5
        {kSeq, 1250, 1, 3, k3x2, remain("", "", "02")}, // 2.5
        {kRow, 1500, 1, 7, k3x2, remain("", "", "03")},
        {kRow, 1500, 1, 8, k3x2, remain("", "", "04")},     // 3.5
        {kRow, 1500, 1, 6, k3x2, remain("", "", "02")},     // 2.5
        {kRow, 1000, 1, 120, {2, 2}, remain("", "1", "0")}, // 59.5 rounds to a whole minute
        {kPage, 1000, 1, 7, k3x2, remain("", "", "01")},
        {kPage, 10000, 1, 100000, k3x2, remain("46", "17", "45")},
        {kSeq, 10000, 1, 100000, {6, 6}, remain("277", "46", "30")},
    };
    for (const RemainCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.mode) << " " << c.interval << " p" << c.position << " n" << c.count);
        const RemainText r = S_Remain(c.mode, c.interval, c.position, c.count, c.grid);
        EXPECT_EQ(r.hours, c.expected.hours);
        EXPECT_EQ(r.minutes, c.expected.minutes);
        EXPECT_EQ(r.seconds, c.expected.seconds);
    }
}

TEST(PlayFile, StorePath)
{
    PlayItem item;
    item.year = 2000;
    item.month = 5;
    item.day = 12;
    item.what = 3;
    item.serial = 42;
    item.fileType = u"JPG"_s;
    // The path is the what as five digits, then year and month as yyyymm, then the serial as five
    // digits with the file type as extension.
    EXPECT_EQ(F_PlayFilePath(item), u"00003/200005/00042.JPG"_s);
    // Types of phones are longer than three letters.
    item.fileType = u"HEIC"_s;
    EXPECT_EQ(F_PlayFilePath(item), u"00003/200005/00042.HEIC"_s);
    item.fileType = u"PNG"_s;
    EXPECT_EQ(F_PlayFilePath(item), u"00003/200005/00042.PNG"_s);
}

// ---- The controls ----------------------------------------------------------------------------

PlayerLogic makeLogic(int count, PlayMode mode = kSeq, PlayRepeat repeat = kOnce)
{
    // Each logic made here uses a 3 × 2 grid and one second between steps.
    return PlayerLogic(count, k3x2, mode, repeat, 1000);
}

TEST(PlayerLogic, Opening)
{
    const PlayerLogic one = makeLogic(1);
    EXPECT_FALSE(one.nextEnabled());
    const PlayerLogic seven = makeLogic(7);
    EXPECT_TRUE(seven.nextEnabled());
    EXPECT_FALSE(seven.running());
    EXPECT_FALSE(seven.timerOn());
    EXPECT_FALSE(seven.remainVisible());
    EXPECT_EQ(seven.slider2(), 1);
    EXPECT_EQ(seven.cursor(), PlayCursor{});
    // An interval of 0 comes out as 1000, and 30000 as 10000.
    EXPECT_EQ(PlayerLogic(7, k3x2, kSeq, kOnce, 0).interval(), 1000);
    EXPECT_EQ(PlayerLogic(7, k3x2, kSeq, kOnce, 30000).interval(), 10000);
}

TEST(PlayerLogic, StartRunsATickAtOnceAndStopRestoresNext)
{
    PlayerLogic logic = makeLogic(7);
    // Start takes a step at once, without waiting for the timer, and disables Next while the show
    // runs.
    EXPECT_EQ(show(logic.StartStop()), "0:1");
    EXPECT_TRUE(logic.running());
    EXPECT_TRUE(logic.timerOn());
    EXPECT_FALSE(logic.nextEnabled());
    EXPECT_TRUE(logic.remainVisible());
    // The remaining time is taken before the step.
    EXPECT_EQ(logic.remain(), remain("", "", "06"));
    EXPECT_EQ(show(logic.Next()), "") << "＞＞ is disabled while running";
    EXPECT_EQ(show(logic.Tick()), "1:2");
    EXPECT_EQ(logic.slider2(), 2);
    EXPECT_EQ(show(logic.StartStop()), "");
    EXPECT_FALSE(logic.running());
    EXPECT_FALSE(logic.timerOn());
    EXPECT_TRUE(logic.nextEnabled());
    EXPECT_FALSE(logic.remainVisible());
}

TEST(PlayerLogic, RepeatShowsNoRemainingTime)
{
    PlayerLogic logic = makeLogic(7, kSeq, kRep);
    logic.StartStop();
    EXPECT_FALSE(logic.remainVisible());
    // Under Repeat there is no end to count down to, so remain stays the default RemainText.
    EXPECT_EQ(logic.remain(), RemainText{});
}

TEST(PlayerLogic, TimerEndStopsTheShowAndNextStartsAgainFromPhotoOne)
{
    PlayerLogic logic = makeLogic(2);
    logic.StartStop();
    // With two photos, Start shows photo 1 and the first tick shows photo 2, the last, which ends
    // the show and turns the timer off.
    EXPECT_EQ(show(logic.Tick()), "1:2|end");
    EXPECT_FALSE(logic.running());
    EXPECT_FALSE(logic.timerOn());
    EXPECT_TRUE(logic.nextEnabled());
    EXPECT_FALSE(logic.remainVisible());
    EXPECT_EQ(logic.cursor().position, 3);
    // Position 3 is past the end, so Next starts again at photo 1, in the next tile, 2.
    EXPECT_EQ(show(logic.Next()), "2:1");
}

TEST(PlayerLogic, NextEndShowsTheLastPhotoThenDisablesItself)
{
    PlayerLogic logic = makeLogic(2);
    EXPECT_EQ(show(logic.Next()), "0:1");
    EXPECT_TRUE(logic.nextEnabled());
    EXPECT_EQ(show(logic.Next()), "1:2|end");
    // Ending by Next leaves Next disabled; Start is then the way to begin again from photo 1.
    EXPECT_FALSE(logic.nextEnabled());
    EXPECT_EQ(show(logic.StartStop()), "2:1");
}

TEST(PlayerLogic, Slider2AtTheLastPhotoKeepsNextForIt)
{
    PlayerLogic logic = makeLogic(100000);
    logic.SliderPressed();
    // Releasing slider 2 while stopped only moves the position and takes no step.
    EXPECT_EQ(show(logic.Slider2Released(100000)), "");
    EXPECT_EQ(logic.cursor().position, 100000);
    EXPECT_EQ(logic.slider2(), 100000);
    EXPECT_TRUE(logic.nextEnabled());
    EXPECT_EQ(show(logic.Next()), "0:100000|end");
    logic.SliderPressed();
    // A release at 0 is raised to photo 1.
    logic.Slider2Released(0);
    EXPECT_EQ(logic.cursor().position, 1);
}

TEST(PlayerLogic, HeldSliderPausesTheClockAndARunningShowStepsOnRelease)
{
    PlayerLogic logic = makeLogic(7, kSeq, kRep);
    logic.StartStop();
    // Pressing a slider stops the timer. Releasing slider 1 in a running show keeps the new
    // interval, takes a step and starts the timer again.
    logic.SliderPressed();
    EXPECT_FALSE(logic.timerOn());
    logic.Slider1Changed(2500);
    EXPECT_EQ(logic.interval(), 2500);
    EXPECT_EQ(show(logic.Slider1Released()), "1:2");
    EXPECT_TRUE(logic.timerOn());

    logic.SliderPressed();
    // Slider 2 at 5 makes the next step show photo 5, in tile 2 after photos 1 and 2.
    EXPECT_EQ(show(logic.Slider2Released(5)), "2:5");
    EXPECT_TRUE(logic.timerOn());
    EXPECT_FALSE(logic.nextEnabled());

    logic.StartStop();
    logic.SliderPressed();
    EXPECT_EQ(show(logic.Slider1Released()), "") << "a stopped show does not step";
    EXPECT_FALSE(logic.timerOn());
}

TEST(PlayerLogic, RunningShowThatEndsOnSliderReleaseDisablesNext)
{
    PlayerLogic logic = makeLogic(7);
    logic.StartStop();
    logic.SliderPressed();
    // Moving slider 2 of a running Once show to the last photo ends the show on that step, so it
    // stops and Next stays disabled.
    EXPECT_EQ(show(logic.Slider2Released(7)), "1:7|end");
    EXPECT_FALSE(logic.running());
    EXPECT_FALSE(logic.nextEnabled());
}

TEST(PlayerLogic, RepeatChoice)
{
    // Stopped at the end: 繰り返す starts again from photo 1.
    PlayerLogic atEnd = makeLogic(2);
    atEnd.Next();
    atEnd.Next();
    // At position 3, past the end of 2 photos, choosing Repeat puts the cursor back on photo 1 and
    // enables Next.
    atEnd.ChooseRepeat(kRep);
    EXPECT_EQ(atEnd.cursor().position, 1);
    EXPECT_EQ(atEnd.slider2(), 1);
    EXPECT_TRUE(atEnd.nextEnabled());

    // Stopped at the last photo: it is not skipped.
    PlayerLogic atLast = makeLogic(7);
    atLast.SliderPressed();
    atLast.Slider2Released(7);
    // At position 7, the last photo not yet shown, choosing Repeat or Once keeps it and leaves
    // Next enabled.
    atLast.ChooseRepeat(kRep);
    EXPECT_EQ(atLast.cursor().position, 7);
    EXPECT_TRUE(atLast.nextEnabled());
    atLast.ChooseRepeat(kOnce);
    EXPECT_TRUE(atLast.nextEnabled());
    EXPECT_EQ(show(atLast.Next()), "0:7|end");
    // Once chosen after photo 7 was shown, at position 8, disables Next.
    atLast.ChooseRepeat(kOnce);
    EXPECT_FALSE(atLast.nextEnabled());

    PlayerLogic running = makeLogic(7, kSeq, kRep);
    running.StartStop();
    // Switching to Once while running shows the remaining time, and switching back hides it; Next
    // stays disabled while the show runs.
    running.ChooseRepeat(kOnce);
    EXPECT_TRUE(running.remainVisible());
    EXPECT_FALSE(running.nextEnabled());
    running.ChooseRepeat(kRep);
    EXPECT_FALSE(running.remainVisible());
    EXPECT_FALSE(running.nextEnabled());
}

TEST(PlayerLogic, ModeChoiceStartsTheGridOverAndKeepsThePosition)
{
    PlayerLogic logic = makeLogic(20, kSeq, kRep);
    logic.Next();
    logic.Next();
    // After two Next steps the position is 3; the new mode starts filling at tile 0 from there.
    logic.ChooseMode(kRow);
    EXPECT_EQ(show(logic.Next()), "0:3 1:4 2:5");
    logic.ChooseMode(kPage);
    EXPECT_EQ(show(logic.Next()), "0:6 1:7 2:8 3:9 4:10 5:11");
}

TEST(PlayerLogic, SingleViewPausesWithoutAStep)
{
    PlayerLogic logic = makeLogic(7, kSeq, kRep);
    logic.StartStop();
    // Pausing for the single view stops the timer and resuming restarts it, with position still 2
    // after the start step.
    logic.PauseForView();
    EXPECT_FALSE(logic.timerOn());
    logic.ResumeAfterView();
    EXPECT_TRUE(logic.timerOn());
    EXPECT_EQ(logic.cursor().position, 2);
}

TEST(PlayerLogic, PeekShowsTheNextStepWithoutTakingIt)
{
    PlayerLogic logic = makeLogic(7, kPage);
    logic.Next();
    // PeekNextStep reports the fills of the following step while the cursor stays at 7.
    const QVector<TileFill> ahead = logic.PeekNextStep();
    EXPECT_EQ(logic.cursor().position, 7);
    EXPECT_EQ(logic.Next().fills, ahead);
}

} // namespace
