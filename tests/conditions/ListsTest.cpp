/*
 * Tests the list helpers of the conditions screen against the album that ConditionAlbum provides:
 * candidate lists for なに and だれ, groups, age persons, chosen lists of up to 50 entries, clearing a
 * set and reading id lists. The S_ functions read the opened database, fill a candidate vector and
 * refresh the chosen entries passed to them, and return false when a read fails. The F_ functions
 * work on a ChosenList alone.
 */
#include "ConditionAlbum.h"

#include "db/Zel_DBAccess.h"

#include <gtest/gtest.h>

namespace {

// Names of the rows in order, so whole lists can be compared at once.
QStringList names(const QVector<ListRow>& rows)
{
    QStringList result;
    for (const ListRow& r : rows) {
        result << r.name;
    }
    return result;
}

// Each test opens its own ConditionAlbum database; an ASSERT in SetUp stops the test before it
// uses db.
class ListsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }
    ConditionAlbum album;
    Zel_DBAccess db;
    ConditionSet set;
};

TEST_F(ListsTest, WhatCandidatesLeaveOutTheChosenAndNameThemOnce)
{
    // 12 is chosen before 3, so the names come back in chosen order, 海 then 公園, and only 自宅 is
    // left as a candidate.
    set.DokoSaki.entries = {person(12), person(3)};
    QVector<ListRow> candidates;
    ASSERT_TRUE(S_DokoList(db, set.DokoSaki, candidates));
    EXPECT_EQ(names(candidates), QStringList{q("自宅")});
    EXPECT_EQ(set.DokoSaki.Names(), (QStringList{q("海"), q("公園")}));
    EXPECT_TRUE(set.DokoSaki.shown);
}

// A saved set may name entries deleted since: they are dropped, so row i still shows slot i and a
// later ＜ removes the entry the user sees.
TEST_F(ListsTest, DeletedIdsAreDroppedWhenTheSetIsShown)
{
    set.DokoSaki.entries = {person(3), person(40), person(12)};
    set.NameSaki.entries = {person(99), person(9)};
    QVector<ListRow> candidates;
    ASSERT_TRUE(S_DokoList(db, set.DokoSaki, candidates));
    ASSERT_TRUE(S_NameList(db, set, candidates));
    // 40 and 99 are not in the album, so each list keeps only the ids it found, in their order;
    // removing slot 1 then drops 12 and leaves 3, 公園.
    EXPECT_EQ(set.DokoSaki.Ids(), (QVector<Int16>{3, 12}));
    EXPECT_EQ(set.NameSaki.Names(), QStringList{q("花子")});
    ASSERT_TRUE(F_RemoveChosen(set.DokoSaki, 1));
    EXPECT_EQ(set.DokoSaki.Names(), QStringList{q("公園")});
}

TEST_F(ListsTest, PersonCandidatesByGroupAndOrderWithBirthsOfTheChosen)
{
    struct Case {
        Int16 group;
        NameSort sort;
        QStringList expected;
    };
    const Case cases[] = {
        {0, NameSort::BirthDate, {q("名無し"), q("太郎"), q("次郎")}},
        {0, NameSort::Name, {q("名無し"), q("太郎"), q("次郎")}},
        {2, NameSort::BirthDate, {q("名無し"), q("次郎")}},
        {1, NameSort::Name, {q("太郎")}},
    };
    // 花子, id 9, is chosen, so she is never a candidate: group 1 shows only 太郎, and group 2 shows
    // 名無し and 次郎.
    set.NameSaki.entries = {person(9)};
    for (const Case& c : cases) {
        set.C_gp = c.group;
        set.C_Sort = c.sort;
        QVector<ListRow> candidates;
        ASSERT_TRUE(S_NameList(db, set, candidates));
        EXPECT_EQ(names(candidates), c.expected);
        // 花子 is in group 1; her birth stays current whichever group is shown.
        EXPECT_EQ(set.NameSaki.entries[0].birth.yy, 1988);
        EXPECT_EQ(set.NameSaki.entries[0].birth.mm, 8);
    }
}

TEST_F(ListsTest, BirthOrderPutsPersonsWithoutBirthFirstAndNameOrderSortsByName)
{
    // Adds あ, born 2000: in birth order it comes last and 名無し, who has no birth, comes first,
    // while in name order あ sorts first.
    album.sabotage(u"INSERT INTO 名前DB (na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid) VALUES "
                   u"(20,'あ',2000,1,1,0,1)"_s);
    QVector<ListRow> candidates;
    ASSERT_TRUE(S_NameList(db, set, candidates));
    EXPECT_EQ(names(candidates), (QStringList{q("名無し"), q("太郎"), q("花子"), q("次郎"), q("あ")}));
    set.C_Sort = NameSort::Name;
    // The same vector is reused; first() being あ shows that the call replaces the rows rather than
    // appending to them.
    ASSERT_TRUE(S_NameList(db, set, candidates));
    EXPECT_EQ(names(candidates).first(), q("あ"));
}

TEST_F(ListsTest, GroupsAndAgePersons)
{
    QVector<ListRow> rows;
    ASSERT_TRUE(S_GpList(db, rows));
    // Row 0 is すべて with id 0, the group under which every person is a candidate.
    EXPECT_EQ(names(rows), (QStringList{q("すべて"), q("友人"), q("家族")}));
    EXPECT_EQ(rows[0].id, 0);
    ASSERT_TRUE(S_AgeNameList(db, set, rows));
    EXPECT_EQ(rows.size(), 4);
    // All four age persons are listed, and C_name_Age takes the id of the first one.
    EXPECT_EQ(set.C_name_Age, rows[0].id);
}

TEST_F(ListsTest, FailedReadsLeaveTheSelectionAlone)
{
    // With both tables gone every read fails, and the chosen entries and C_name_Age keep their
    // values.
    album.sabotage(u"DROP TABLE 名前DB"_s);
    album.sabotage(u"DROP TABLE 場所DB"_s);
    set.DokoSaki.entries = {person(3)};
    set.NameSaki.entries = {person(7)};
    QVector<ListRow> rows;
    EXPECT_FALSE(S_DokoList(db, set.DokoSaki, rows));
    EXPECT_FALSE(S_NameList(db, set, rows));
    EXPECT_FALSE(S_AgeNameList(db, set, rows));
    EXPECT_EQ(set.DokoSaki.Count(), 1);
    EXPECT_EQ(set.NameSaki.Count(), 1);
    EXPECT_EQ(set.C_name_Age, 0);
}

TEST(ChosenLists, FiftySlots)
{
    QVector<ListRow> candidates;
    for (int id = 1; id <= 60; ++id) {
        candidates << person(id);
    }
    ChosenList chosen;
    EXPECT_TRUE(F_AddChosen(chosen, person(100)));
    // With 100 already in slot 1, adding 60 candidates fills slots 2 to 50 with ids 1 to 49 and
    // returns 49.
    EXPECT_EQ(F_AddAllChosen(chosen, candidates), 49); // ＞＞ past 50 adds what fits
    EXPECT_EQ(chosen.Count(), 50);
    EXPECT_EQ(chosen.entries.last().id, 49);
    EXPECT_FALSE(F_AddChosen(chosen, person(60))); // ＞ at 50 is refused
    EXPECT_EQ(chosen.Count(), 50);
}

TEST(ChosenLists, RemoveKeepsOrderAndClearEmpties)
{
    ChosenList chosen;
    for (int id : {7, 9, 4}) {
        F_AddChosen(chosen, person(id));
    }
    ASSERT_TRUE(F_RemoveChosen(chosen, 1));
    EXPECT_EQ(chosen.Ids(), (QVector<Int16>{7, 4}));
    // After 9 is removed only slots 0 and 1 remain, so slot 2 is refused.
    EXPECT_FALSE(F_RemoveChosen(chosen, 2));
    F_RemoveAllChosen(chosen);
    EXPECT_EQ(chosen.Count(), 0);
}

TEST(ChosenLists, ClearResetsEverythingButTheSortChoice)
{
    ConditionSet set;
    set.T_When = true;
    set.Option1 = WhenMode::Season;
    set.T_siki_i[3] = true;
    set.T_ym_y_st = u"1999"_s;
    set.T_Who = true;
    set.O_Or = false;
    set.C_Sort = NameSort::Name;
    set.C_gp = 2;
    for (int id : {7, 9, 4}) {
        F_AddChosen(set.NameSaki, person(id));
    }
    // C_Sort keeps Name and every other field set above goes back to its default; the cleared
    // NameSaki then takes a new entry in slot 0.
    C_Clear(set);
    EXPECT_FALSE(set.T_When);
    EXPECT_EQ(set.Option1, WhenMode::YearMonth);
    EXPECT_FALSE(set.T_siki_i[3]);
    EXPECT_TRUE(set.T_ym_y_st.isEmpty());
    EXPECT_FALSE(set.T_Who);
    EXPECT_TRUE(set.O_Or);
    EXPECT_EQ(set.C_gp, 0);
    EXPECT_EQ(set.C_Sort, NameSort::Name);
    EXPECT_EQ(set.NameSaki.Count(), 0);
    F_AddChosen(set.NameSaki, person(9));
    EXPECT_EQ(set.NameSaki.entries[0].id, 9);
}

TEST(IdLists, ChunksAreNumbersUpToTheEnd)
{
    struct Case {
        const char* text;
        QVector<int> ids;
    };
    QString fifty;
    QVector<int> first50;
    for (int i = 1; i <= 51; ++i) {
        // 51 five-digit chunks, 00001 to 00051; only the first 50 are read back.
        fifty += QString::number(i).rightJustified(5, u'0');
        if (i <= 50) {
            first50 << i;
        }
    }
    const Case cases[] = {
        {"000030001200000", {3, 12}}, {"00000", {}}, {"", {}}, {"0000300012", {3, 12}}, // no closing chunk
        {"00003000120", {3, 12}},  // a short chunk at the end
        {"00003 0012000070", {3}}, // a chunk that is not five digits ends the list
        {"0000300000000070", {3}}, // nothing after the closing chunk
        {"00003'OR'100000", {3}},  // text never reaches a clause
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F_IdListIds(q(c.text)), c.ids) << c.text;
    }
    EXPECT_EQ(F_IdListIds(fifty), first50);
}

} // namespace
