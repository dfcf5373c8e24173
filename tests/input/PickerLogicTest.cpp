/*
 * Tests the person slot lists held in shared global arrays, the date arithmetic of
 * F_HojyoDateInMonth and the passing of title and date between common and individual input. SetUp
 * resets the shared state and sizes the arrays for three photos, so each slot test starts empty.
 */
#include "input/Form_CreateInputLogic.h"
#include "input/PersonPickerLogic.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PersonSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        S_ResetSharedState();
        S_SizePhotoArrays(3);
    }
};

TEST_F(PersonSlotsTest, AFullPhotoListNeverSpillsIntoTheNextPhoto)
{
    PersonSlots next = F_PhotoSlots(1);
    next.Assign({7, 8});
    PersonSlots own = F_PhotoSlots(0);
    for (Int16 id = 100; id < 100 + kMaxPersons; ++id) {
        // Every Append succeeds until kMaxPersons ids are held; the next returns false and the
        // count stays at kMaxPersons.
        ASSERT_TRUE(own.Append(id));
    }
    EXPECT_FALSE(own.Append(999));
    EXPECT_EQ(G_PhotoPersonCount[0], kMaxPersons);
    EXPECT_EQ(own.Ids().size(), kMaxPersons);
    // The place after the 50 slots stays the list's end, and photo 1 is untouched.
    EXPECT_EQ(G_PhotoPersons[kMaxPersons], 0);
    EXPECT_EQ(next.Ids(), QVector<Int16>({7, 8}));
    EXPECT_EQ(G_PhotoPersonCount[1], 2);
}

TEST_F(PersonSlotsTest, RemovingShiftsDownAndAnIndexOutsideTheListDoesNothing)
{
    PersonSlots common = F_CommonSlots();
    common.Assign({1, 2, 3});
    // Both -1 and 3, the list's size, lie outside it, so the list is unchanged.
    common.RemoveAt(-1);
    common.RemoveAt(3);
    EXPECT_EQ(common.Ids(), QVector<Int16>({1, 2, 3}));
    common.RemoveAt(0);
    EXPECT_EQ(common.Ids(), QVector<Int16>({2, 3}));
    EXPECT_EQ(G_CommonPersonCount, 2);
    // The slot freed at the old end is zeroed, so index 2 (the new count) reads 0.
    EXPECT_EQ(G_CommonPersons[2], 0);
}

TEST_F(PersonSlotsTest, RoomCountsTheCommonAndTheOwnPersons)
{
    QVector<Int16> thirty;
    for (Int16 id = 1; id <= 30; ++id) {
        thirty.push_back(id);
    }
    F_CommonSlots().Assign(thirty);
    F_PhotoSlots(2).Assign({31, 1, 32});
    // Id 1 is already in the common list, so it is dropped from photo 2; room is then 50 − 30
    // common − 2 own = 18.
    S_DropCommonPersons(2);
    EXPECT_EQ(F_PhotoSlots(2).Ids(), QVector<Int16>({31, 32}));
    EXPECT_EQ(G_PhotoPersonCount[2], 2);
    EXPECT_EQ(F_PhotoRoom(2), 18);
}

TEST(HojyoDateInMonth, ComputesAndStaysInsideTheMonth)
{
    TestAlbum album; // pins today to 2026-12-12
    struct Case {
        QString y, m, d;
        int age, months;
        QString year, month, day;
    } const cases[] = {
        {u"2025"_s, u"11"_s, u"5"_s, 0, 4, u"2026"_s, u"02"_s, u"05"_s}, // 11 + 3ヶ月
        {u"2024"_s, u"2"_s, u"29"_s, 2, 0, u"2025"_s, u"02"_s, u"28"_s}, // 29 Feb + 1才
        {u"2024"_s, u"1"_s, u"31"_s, 0, 2, u"2024"_s, u"02"_s, u"29"_s}, // 31 Jan + 1ヶ月, leap
        {u"2025"_s, u"1"_s, u"31"_s, 0, 2, u"2025"_s, u"02"_s, u"28"_s}, // 31 Jan + 1ヶ月
        {u"2020"_s, u"8"_s, u"31"_s, 1, 2, u"2020"_s, u"09"_s, u"30"_s}, // 0才 1ヶ月
        {u"1990"_s, u"5"_s, u""_s, 11, 0, u"2000"_s, u"05"_s, u"01"_s},  // no birth day
    };
    for (const Case& c : cases) {
        const DateResult r = F_HojyoDateInMonth(c.y, c.m, c.d, c.age, c.months);
        ASSERT_TRUE(r.ok) << c.y.toStdString() << "/" << c.m.toStdString();
        EXPECT_EQ(r.year.value_or(QString()), c.year);
        EXPECT_EQ(r.month.value_or(QString()), c.month);
        EXPECT_EQ(r.day.value_or(QString()), c.day) << c.y.toStdString() << "/" << c.m.toStdString();
    }
    // Months 3 adds two months by the rule above, which is past the pinned today, so ok is false.
    EXPECT_FALSE(F_HojyoDateInMonth(u"2026"_s, u"11"_s, u"1"_s, 0, 3).ok); // next month
}

TEST(IndividualInputHandOff, FollowsTheScreenDateAndCommonTitleAgainWhenEqual)
{
    S_ResetSharedState();
    S_SizePhotoArrays(2);
    G_CommonTitle = u"花見"_s;
    S_IndividualInputPrepare(1, u"2026"_s, u"05"_s, u"03"_s);
    EXPECT_EQ(G_PhotoTitle[1], u"花見"_s);
    EXPECT_EQ(G_PhotoYY[1], u"2026"_s);
    // The input writes the month and day back without their leading zeros.
    G_PhotoMM[1] = u"5"_s;
    G_PhotoDD[1] = u"3"_s;
    // Title and date equal to the screen's, compared without leading zeros, are cleared, so photo
    // 1 follows the common values again.
    S_IndividualInputReturn(1, u"2026"_s, u"05"_s, u"03"_s);
    EXPECT_EQ(G_PhotoTitle[1], QString());
    EXPECT_EQ(QStringList({G_PhotoYY[1], G_PhotoMM[1], G_PhotoDD[1]}), QStringList({u""_s, u""_s, u""_s}));

    G_PhotoTitle[0] = u"運動会"_s;
    G_PhotoYY[0] = u"2026"_s;
    G_PhotoMM[0] = u"5"_s;
    G_PhotoDD[0] = u"4"_s;
    // The day 4 differs from the screen's 03, so photo 0 keeps its own title and date.
    S_IndividualInputReturn(0, u"2026"_s, u"05"_s, u"03"_s);
    EXPECT_EQ(G_PhotoTitle[0], u"運動会"_s);
    EXPECT_EQ(G_PhotoDD[0], u"4"_s);
    EXPECT_FALSE(F_SameDate(u"2026"_s, u"5"_s, u"3"_s, u""_s, u""_s, u""_s));
}

} // namespace
