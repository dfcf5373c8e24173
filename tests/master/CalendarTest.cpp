/*
 * Checks the calendar routines against a fixed clock: date text, Gregorian validity from year 100,
 * era lookup, the era-year choice list, and the box routines that turn typed year/month/day, age,
 * era-year or help-list input into a DateResult. Each table-driven test feeds text as a user would
 * type it and compares every field of the result through expectResult, where an absent value means
 * the routine leaves that box alone. The fixture pins today to 2024/06/15 at noon before each test
 * and releases the clock afterwards, so every expected age, future-date refusal and list length
 * follows from that day.
 */
#include "master/Calendar.h"
#include "platform/Clock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every literal passes through here as UTF-8 so the Japanese era names and messages reach the
// routines intact.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// "(unchanged)" stands for a box the routine leaves alone.
std::string show(const std::optional<QString>& box)
{
    // A box the routine wrote, even with an empty string, prints its text, while an empty optional
    // prints the same marker as a null expectation, so "left alone" and "cleared" never compare
    // equal.
    return box ? box->toStdString() : "(unchanged)";
}
// Overload for the Expect fields, where nullptr plays the part of the empty optional.
std::string show(const char* box)
{
    return box ? box : "(unchanged)";
}

// Five eras in start-date order, so table index 3 is 平成 while its people-register choice index is
// kHeisei = 4, one higher because choice 0 means no era.
EraList modernEras()
{
    return {
        {q("明治"), QDate(1868, 1, 25)}, {q("大正"), QDate(1912, 7, 30)}, {q("昭和"), QDate(1926, 12, 25)},
        {q("平成"), QDate(1989, 1, 8)},  {q("令和"), QDate(2019, 5, 1)},
    };
}

// Era choice indexes of the people register for the fixture (0 is "なし").
constexpr int kNone = 0, kMeiji = 1, kShowa = 3, kHeisei = 4, kReiwa = 5;
// Matches the value_or in expectResult, so an era choice the routine never writes compares equal
// to an untouched expectation; kNone (0) instead means the choice was written as no era.
constexpr int kUnchanged = -1;

// Expected result of a box routine; nullptr / kUnchanged mean the box is left alone.
struct Expect {
    // The defaults describe a success that changes nothing, so each case names only the fields it
    // expects written.
    bool ok = true;
    const char* message = "";
    DateFocus focus = DateFocus::None;
    const char* year = nullptr;
    const char* month = nullptr;
    const char* day = nullptr;
    int era = kUnchanged;
    const char* eraYear = nullptr;
    const char* age = nullptr;
};

// Compares every field, not just the ones a case mentions, so a routine that writes a box it
// should leave alone also fails; the streamed labels name the box that differed.
void expectResult(const DateResult& r, const Expect& e)
{
    EXPECT_EQ(r.ok, e.ok);
    EXPECT_EQ(r.message.toStdString(), e.message);
    EXPECT_EQ(r.focus, e.focus);
    EXPECT_EQ(show(r.year), show(e.year)) << "year box";
    EXPECT_EQ(show(r.month), show(e.month)) << "month box";
    EXPECT_EQ(show(r.day), show(e.day)) << "day box";
    // An unwritten era choice becomes kUnchanged here so it can be compared with a plain int.
    EXPECT_EQ(r.era.value_or(kUnchanged), e.era) << "era choice";
    EXPECT_EQ(show(r.eraYear), show(e.eraYear)) << "era-year box";
    EXPECT_EQ(show(r.age), show(e.age)) << "age box";
}

// The routines' messages, compared verbatim, so full-width digits and punctuation must match
// exactly.
const char* const kNumeric = "数字を入力して下さい。";
const char* const kAlbum = "いつ？を正しく入力して下さい。";
const char* const kUnder100 = "西暦１００年未満は入力できません。";
const char* const kAgeUnder100 = "西暦１００年未満になる年齢は入力できません。";
const char* const kBadDate = "日付に誤りがあります。";
const char* const kFuture = "未来日付は、入力できません。";
const char* const kNoEra = "元号を指定して下さい。";
const char* const kHojyoFuture = "いつ？補助入力で計算後、未来年は入力できません。";

class CalendarTest : public ::testing::Test {
protected:
    // All expected ages and future cutoffs are worked from this day, e.g. a birth on 1985/01/01
    // gives age 39 and 2024/06/16 is refused as future.
    void SetUp() override { pinToday(2024, 6, 15); }
    // Passing nullopt hands the clock back so later tests do not inherit the pinned day.
    void TearDown() override { Zel_SetClock(std::nullopt); }
    // Tests may call this mid-way to move today; only the date matters to the routines, noon is
    // just a time within that day.
    static void pinToday(int y, int m, int d) { Zel_SetClock(QDateTime(QDate(y, m, d), QTime(12, 0))); }

    const EraList eras = modernEras();
};

// Zero padding to fixed widths makes plain string comparison follow date order; without it
// "999/12/31" would sort after "1000/01/01".
TEST_F(CalendarTest, DateTextsHaveFixedWidthSoTheyCompareInDateOrder)
{
    EXPECT_EQ(F_DateText(100, 1, 1), q("0100/01/01"));
    EXPECT_EQ(F_DateText(QDate(1989, 1, 8)), q("1989/01/08"));
    EXPECT_LT(F_DateText(999, 12, 31), F_DateText(1000, 1, 1));
    EXPECT_LT(F_MonthDayText(2, 29), F_MonthDayText(3, 1));
    EXPECT_LT(F_YearMonthText(2023, 12), F_YearMonthText(2024, 1));
}

TEST_F(CalendarTest, ValidDateIsGregorianFromYear100)
{
    struct Case {
        int y, m, d;
        bool valid;
    };
    // Bounds are year 100 through 9999; 1900 is not a leap year because it is a century not
    // divisible by 400, while 2000 is.
    const std::vector<Case> cases = {
        {99, 12, 31, false},  {100, 1, 1, true},    {2023, 2, 29, false}, {2024, 2, 29, true},
        {1900, 2, 29, false}, {2000, 2, 29, true},  {2024, 2, 30, false}, {2024, 4, 31, false},
        {2024, 13, 1, false}, {2024, 0, 10, false}, {2024, 1, 0, false},  {9999, 12, 31, true},
        {10000, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F_IsValidDate(c.y, c.m, c.d), c.valid) << c.y << "/" << c.m << "/" << c.d;
    }
}

TEST_F(CalendarTest, EraLookupCoversTheStartDayAndNotTheDayBefore)
{
    struct Case {
        const char* date;
        const char* era; // nullptr: no era
        int eraYear;
    };
    // The day before an era starts belongs to the previous era, and the era year counts Western
    // years from the start year as 1, e.g. 1989 − 1926 + 1 = 64 for 昭和.
    const std::vector<Case> cases = {
        {"1868/01/24", nullptr, 0}, {"1868/01/25", "明治", 1},  {"1912/07/29", "明治", 45},
        {"1912/07/30", "大正", 1},  {"1989/01/07", "昭和", 64}, {"1989/01/08", "平成", 1},
        {"2000/12/31", "平成", 12}, {"2019/04/30", "平成", 31}, {"2019/05/01", "令和", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const int k = F_GengouFind(q(c.date), eras);
        if (!c.era) {
            EXPECT_EQ(k, -1);
            continue;
        }
        ASSERT_GE(k, 0);
        EXPECT_EQ(eras[k].name.toStdString(), c.era);
        // The era year depends only on the Western year, taken from the first four characters,
        // which the zero-padded date texts always supply.
        EXPECT_EQ(F_EraYear(eras[k], q(c.date).left(4).toInt()), c.eraYear);
    }
}

TEST_F(CalendarTest, EraLookupOfTwoErasWithOneStartDateTakesTheLaterEntry)
{
    const EraList twins = {{q("甲"), QDate(2000, 1, 1)}, {q("乙"), QDate(2000, 1, 1)}};
    // With two eras sharing a start day the later table entry wins, index 1 here.
    EXPECT_EQ(F_GengouFind(q("2000/01/01"), twins), 1);
    // An empty table finds no era and returns -1 rather than failing.
    EXPECT_EQ(F_GengouFind(q("2000/01/01"), EraList{}), -1);
}

TEST_F(CalendarTest, EraYearListLabelsEachYearWithTheEraOf1January)
{
    // The list runs from this year down, newest first, each year labelled by the era in force on 1
    // January; 1868 is absent because 明治 only began on 25 January, giving 2024 − 1869 + 1 = 156
    // items.
    const QStringList items = S_GengouList(eras);
    // 1 January 1868 precedes 明治, so the list ends with 1869.
    ASSERT_EQ(items.size(), 2024 - 1869 + 1);
    EXPECT_EQ(items.first(), q("令和6:2024"));
    EXPECT_EQ(items.last(), q("明治2:1869"));
    const std::vector<std::pair<int, const char*>> years = {
        {2020, "令和2:2020"},  {2019, "平成31:2019"}, {2000, "平成12:2000"}, {1990, "平成2:1990"},
        {1989, "昭和64:1989"}, {1927, "昭和2:1927"},  {1926, "大正15:1926"},
    };
    for (const auto& [year, item] : years) {
        // Newest first means year Y sits at index 2024 − Y; 2019 reads 平成31 because 令和 began on 1
        // May, and 1989 reads 昭和64 because 平成 began on 8 January.
        EXPECT_EQ(items[2024 - year].toStdString(), item);
    }
}

TEST_F(CalendarTest, EraYearListFollowsTheClockAndAnEraStartingOn1January)
{
    pinToday(2019, 5, 1);
    // Even on the first day of 令和 this year is still labelled 平成31, since labels follow 1 January.
    EXPECT_EQ(S_GengouList(eras).first(), q("平成31:2019"));

    pinToday(2001, 3, 3);
    // An era starting on 1 January labels that year as 1, and the list stops there because 1999
    // has no era.
    EXPECT_EQ(S_GengouList({{q("新"), QDate(2000, 1, 1)}}), (QStringList{q("新2:2001"), q("新1:2000")}));
}

TEST_F(CalendarTest, WesternDateCheckOfTheEraAndAlbumScreens)
{
    struct Case {
        YYYYVariant variant;
        const char *y, *m, *d;
        Expect expect;
    };
    constexpr auto Era = YYYYVariant::EraRegister;
    constexpr auto Album = YYYYVariant::Album;
    constexpr auto Input = YYYYVariant::AlbumInput;
    constexpr auto Year = DateFocus::Year;
    // clang-format off
    const std::vector<Case> cases = {
        // Today is accepted, tomorrow is not.
        {Era,   "2024",   "6",   "15",  {.month = "6", .day = "15"}},
        {Era,   "2024",   "6",   "16",  {.ok = false, .message = kFuture, .focus = Year,
                                         .month = "6", .day = "16"}},
        // The floor of 100 is checked before month and day are touched.
        {Era,   "99",     "12",  "31",  {.ok = false, .message = kUnder100, .focus = Year}},
        {Era,   "100",    "1",   "1",   {.month = "1", .day = "1"}},
        {Era,   "2023",   "2",   "30",  {.ok = false, .message = kBadDate, .focus = Year,
                                         .month = "2", .day = "30"}},
        // Leading zeros are dropped; halves round to even.
        {Era,   "1989",   "01",  "08",  {.month = "1", .day = "8"}},
        {Era,   " 1989 ", "2.5", "3.5", {.month = "2", .day = "4"}},
        {Era,   "",       "",    "",    {.ok = false, .message = kNumeric, .focus = Year}},
        {Era,   "1989",   "1",   "",    {.ok = false, .message = kNumeric, .focus = Year}},
        {Era,   "1989",   "a",   "8",   {.ok = false, .message = kNumeric, .focus = Year}},
        // Creation and editing screens: every box is required, with their own wording.
        {Album, "",       "1",   "1",   {.ok = false, .message = kAlbum, .focus = Year}},
        {Album, "2024",   "",    "1",   {.ok = false, .message = kAlbum, .focus = Year}},
        {Album, "2024",   "6",   "15",  {.month = "6", .day = "15"}},
        {Album, "2024",   "7",   "1",   {.ok = false, .message = kFuture, .focus = Year,
                                         .month = "7", .day = "1"}},
        {Album, "99",     "1",   "1",   {.ok = false, .message = kUnder100, .focus = Year}},
        // Individual inputs: no date at all is fine, part of one is not.
        {Input, "",       "",    "",    {}},
        {Input, " ",      "",    " ",   {}},
        {Input, "2024",   "",    "",    {.ok = false, .message = kNumeric, .focus = Year}},
        {Input, "2024",   "6",   "16",  {.ok = false, .message = kFuture, .focus = Year,
                                         .month = "6", .day = "16"}},
        {Input, "2024",   "06",  "05",  {.month = "6", .day = "5"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Brackets around each raw box text make stray spaces in the inputs visible in a failure
        // trace.
        SCOPED_TRACE(::testing::Message() << "variant " << static_cast<int>(c.variant) << " [" << c.y << "]["
                                          << c.m << "][" << c.d << "]");
        // This routine never writes the year box: on success it writes normalised month and day,
        // on a floor or number failure it writes nothing, and on a bad or future date it still
        // writes them back.
        expectResult(F_YYYY_Chg(c.variant, q(c.y), q(c.m), q(c.d)), c.expect);
    }
}

TEST_F(CalendarTest, WesternDateCheckOfThePeopleRegisterFillsAgeAndEra)
{
    struct Case {
        const char *y, *m, *d;
        Expect expect;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // No year: no birth date at all.
        {"",     "3",  "4",  {.month = "", .day = "", .era = kNone, .eraYear = "", .age = ""}},
        // Month and day left empty count from 1 January.
        {"1985", "",   "",   {.month = "1", .day = "1", .era = kShowa, .eraYear = "60", .age = "39"}},
        {"1989", "1",  "7",  {.month = "1", .day = "7", .era = kShowa, .eraYear = "64", .age = "35"}},
        {"1989", "01", "08", {.month = "1", .day = "8", .era = kHeisei, .eraYear = "1", .age = "35"}},
        // The age grows on the birthday itself.
        {"2000", "6",  "15", {.month = "6", .day = "15", .era = kHeisei, .eraYear = "12", .age = "24"}},
        {"2000", "6",  "16", {.month = "6", .day = "16", .era = kHeisei, .eraYear = "12", .age = "23"}},
        {"2024", "6",  "15", {.month = "6", .day = "15", .era = kReiwa, .eraYear = "6", .age = "0"}},
        // Before the earliest era.
        {"1850", "3",  "3",  {.month = "3", .day = "3", .era = kNone, .eraYear = "", .age = "174"}},
        // Era and age are cleared before any check; the focus stays where the user put it.
        {"1985", "x",  "",   {.ok = false, .message = kNumeric, .era = kNone, .eraYear = "", .age = ""}},
        {"abc",  "1",  "1",  {.ok = false, .message = kNumeric, .era = kNone, .eraYear = "", .age = ""}},
        {"99",   "1",  "1",  {.ok = false, .message = kUnder100, .era = kNone, .eraYear = "", .age = ""}},
        {"2023", "2",  "29", {.ok = false, .message = kBadDate, .month = "2", .day = "29",
                              .era = kNone, .eraYear = "", .age = ""}},
        {"2024", "6",  "16", {.ok = false, .message = kFuture, .month = "6", .day = "16",
                              .era = kNone, .eraYear = "", .age = ""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.y << "][" << c.m << "][" << c.d << "]");
        // Unlike F_YYYY_Chg, this routine writes era choice, era year and age on every outcome,
        // clearing them on refusal, and leaves the focus at None; 1989/01/08 finds eras[3] and so
        // writes choice kHeisei, one above the table index.
        expectResult(F_YYYY_Chg_People(q(c.y), q(c.m), q(c.d), eras), c.expect);
    }
}

TEST_F(CalendarTest, AgeGrowsOnTheBirthdayAnd29FebruaryCountsFrom1March)
{
    struct Case {
        QDate birth, on;
        int age;
    };
    // A 29 February birthday counts from 1 March in common years, so on 2023/02/28 the age is
    // still 22 and on 2023/03/01 it becomes 23, while in the leap year 2024 it grows on 29
    // February itself.
    const std::vector<Case> cases = {
        {QDate(2000, 6, 15), QDate(2024, 6, 14), 23}, {QDate(2000, 6, 15), QDate(2024, 6, 15), 24},
        {QDate(2000, 12, 31), QDate(2001, 1, 1), 0},  {QDate(2000, 2, 29), QDate(2023, 2, 28), 22},
        {QDate(2000, 2, 29), QDate(2023, 3, 1), 23},  {QDate(2000, 2, 29), QDate(2024, 2, 28), 23},
        {QDate(2000, 2, 29), QDate(2024, 2, 29), 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F_AgeOn(c.birth.year(), c.birth.month(), c.birth.day(), c.on), c.age)
            << F_DateText(c.birth).toStdString() << " on " << F_DateText(c.on).toStdString();
    }
}

TEST_F(CalendarTest, YearsSinceIsEmptyOnAnyConversionError)
{
    // The result is this year minus the given year as text; blank, non-numeric or out-of-range
    // input gives empty, a later year gives a negative count such as "2025" → "-1", and the
    // fractional "1984.5" still yields "40".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", ""},       {"  ", ""},      {"abc", ""},    {"99999", ""},
        {"1985", "39"}, {" 2024 ", "0"}, {"2025", "-1"}, {"1984.5", "40"},
    };
    for (const auto& [year, expected] : cases) {
        EXPECT_EQ(F_AgeMonths(q(year)).toStdString(), expected) << "[" << year << "]";
    }
}

TEST_F(CalendarTest, AgeGivesTheBirthYearAndEra)
{
    struct Case {
        const char *age, *m, *d;
        Expect expect;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // Age 0 with the birthday still to come this year: born last year.
        {"0",    "12", "1",  {.year = "2023", .month = "12", .day = "1", .era = kReiwa, .eraYear = "5"}},
        {"0",    "6",  "15", {.year = "2024", .month = "6", .day = "15", .era = kReiwa, .eraYear = "6"}},
        {"0",    "6",  "16", {.year = "2023", .month = "6", .day = "16", .era = kReiwa, .eraYear = "5"}},
        {"30",   "",   "",   {.year = "1994", .month = "1", .day = "1", .era = kHeisei, .eraYear = "6"}},
        {"35",   "1",  "7",  {.year = "1989", .month = "1", .day = "7", .era = kShowa, .eraYear = "64"}},
        {"35",   "1",  "8",  {.year = "1989", .month = "1", .day = "8", .era = kHeisei, .eraYear = "1"}},
        // Before the earliest era the era-year box is not written.
        {"1924", "1",  "1",  {.year = "100", .month = "1", .day = "1", .era = kNone}},
        {"-1",   "1",  "1",  {.ok = false, .message = kFuture, .year = "2025", .month = "1", .day = "1",
                              .era = kNone}},
        // The computed year stays in its box after the refusal.
        {"1925", "1",  "1",  {.ok = false, .message = kAgeUnder100, .year = "99", .month = "1", .day = "1",
                              .era = kNone}},
        {"1",    "2",  "29", {.ok = false, .message = kBadDate, .year = "2023", .month = "2", .day = "29",
                              .era = kNone}},
        {"",     "3",  "3",  {.year = "", .month = "", .day = "", .era = kNone, .eraYear = ""}},
        {"x",    "1",  "1",  {.ok = false, .message = kNumeric, .era = kNone}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.age << "][" << c.m << "][" << c.d << "]");
        // The year comes from this year minus the age, one less again when the birthday is still
        // to come, e.g. age 0 with 12/1 gives 2024 − 0 − 1 = 2023 and age 1924 with 1/1 gives 100;
        // the age box itself is never written, and a refused year still stays in its box.
        expectResult(F_Age_Chg(q(c.age), q(c.m), q(c.d), eras), c.expect);
    }
}

TEST_F(CalendarTest, EraYearGivesTheBirthYearAndAge)
{
    struct Case {
        int era;
        const char *w, *m, *d;
        Expect expect;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {kNone,   "",   "1",  "1",  {}},
        {kNone,   "5",  "1",  "1",  {.ok = false, .message = kNoEra}},
        {kShowa,  "48", "3",  "4",  {.year = "1973", .month = "3", .day = "4", .age = "51"}},
        {kShowa,  "48", "",   "",   {.year = "1973", .month = "1", .day = "1", .age = "51"}},
        {kShowa,  "",   "3",  "4",  {.year = "", .month = "", .day = "", .age = ""}},
        {kShowa,  "x",  "3",  "4",  {.ok = false, .message = kNumeric}},
        {kMeiji,  "1",  "1",  "1",  {.year = "1868", .month = "1", .day = "1", .age = "156"}},
        // The era year is not held to the era's own span.
        {kHeisei, "31", "12", "1",  {.year = "2019", .month = "12", .day = "1", .age = "4"}},
        {kReiwa,  "6",  "6",  "15", {.year = "2024", .month = "6", .day = "15", .age = "0"}},
        {kReiwa,  "6",  "6",  "16", {.ok = false, .message = kFuture,
                                     .year = "2024", .month = "6", .day = "16"}},
        {kReiwa,  "7",  "",   "",   {.ok = false, .message = kFuture,
                                     .year = "2025", .month = "1", .day = "1"}},
        {kReiwa,  "6",  "2",  "30", {.ok = false, .message = kBadDate,
                                     .year = "2024", .month = "2", .day = "30"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "era " << c.era << " [" << c.w << "][" << c.m << "][" << c.d << "]");
        // The era argument is a choice index, so kShowa (3) reads eras[2] and the year is the
        // start year plus the era year minus one, e.g. 昭和48 → 1926 + 47 = 1973; the era choice is
        // never written, an empty era year clears year, month, day and age, and a future result
        // writes the date but not the age.
        expectResult(F_Wa_Chg(c.era, q(c.w), q(c.m), q(c.d), eras), c.expect);
    }
}

TEST_F(CalendarTest, EmptyEraTableGivesNoEraAnywhere)
{
    const EraList none;
    // With no eras the year list is empty, every era choice written is kNone, and choice 1 finds
    // no entry and is refused as no era chosen.
    EXPECT_TRUE(S_GengouList(none).isEmpty());
    expectResult(F_YYYY_Chg_People(q("1985"), q("1"), q("1"), none),
                 {.month = "1", .day = "1", .era = kNone, .eraYear = "", .age = "39"});
    expectResult(F_Age_Chg(q("39"), q("1"), q("1"), none),
                 {.year = "1985", .month = "1", .day = "1", .era = kNone});
    expectResult(F_Wa_Chg(1, q("5"), q("1"), q("1"), none), {.ok = false, .message = kNoEra});
}

TEST_F(CalendarTest, DateHelpListsRunFromAge0ToThisYear)
{
    // Ages run from 0 up to this year minus the given birth year, 2024 − 2020 = 4 here, after a
    // header item; months are a header plus 0 to 11.
    const HojyoLists lists = S_HojyoList(q("2020"));
    EXPECT_EQ(lists.ages, (QStringList{q("年齢"), q("0才"), q("1才"), q("2才"), q("3才"), q("4才")}));
    QStringList months{q("ヶ月")};
    for (int n = 0; n < 12; ++n) {
        months.append(QString::number(n) + q("ヶ月"));
    }
    EXPECT_EQ(lists.months, months);

    for (const char* noYear : {"", "0"}) {
        // An empty or zero birth year gives no lists at all.
        const HojyoLists empty = S_HojyoList(q(noYear));
        EXPECT_TRUE(empty.ages.isEmpty() && empty.months.isEmpty()) << "[" << noYear << "]";
    }
}

TEST_F(CalendarTest, DateHelpAddsAgeAndMonthsUpToTheCurrentMonth)
{
    struct Case {
        const char *by, *bm, *bd;
        int age, months; // -1: header item (nothing chosen)
        Expect expect;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"2022", "11", "20", -1, -1, {}},
        // Months run over into the next year.
        {"2022", "11", "20", -1, 3,  {.year = "2023", .month = "02", .day = "20"}},
        {"2022", "11", "20", 1,  3,  {.year = "2024", .month = "02", .day = "20"}},
        {"2022", "11", "20", 1,  -1, {.year = "2023", .month = "11", .day = "20"}},
        {"2022", "11", "20", -1, 11, {.year = "2023", .month = "10", .day = "20"}},
        {"2022", "11", "20", -1, 1,  {.year = "2022", .month = "12", .day = "20"}},
        {"2022", "12", "20", -1, 1,  {.year = "2023", .month = "01", .day = "20"}},
        {"2022", "11", "20", 0,  0,  {.year = "2022", .month = "11", .day = "20"}},
        // The current month is accepted even past today's day; the next one is not.
        {"2023", "3",  "30", 1,  3,  {.year = "2024", .month = "06", .day = "30"}},
        {"2023", "3",  "5",  1,  4,  {.ok = false, .message = kHojyoFuture}},
        {"2020", "7",  "1",  4,  -1, {.ok = false, .message = kHojyoFuture}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.by << "/" << c.bm << "/" << c.bd << " age " << c.age << " months " << c.months);
        // Item i + 1 of each list holds the value i.
        expectResult(F_HojyoDate(q(c.by), q(c.bm), q(c.bd), c.age + 1, c.months + 1), c.expect);
    }
}

} // namespace
