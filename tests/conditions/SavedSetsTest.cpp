/*
 * Tests the condition sets saved in the 条件DB table. It covers a full list of chosen ids written by
 * F_InsertSet and read back by S_SetLoad, and refusal of a second set with an id already used. It
 * also checks that the refusal still holds after the album's index is dropped and its user_version
 * lowered before reopening, and that a failed name scan is reported by F_CheckSetName. gtest
 * builds a new fixture for each test, so each test gets its own ConditionAlbum and a Zel_DBAccess
 * opened on it.
 */
#include "ConditionAlbum.h"

#include "conditions/SavedSets.h"
#include "db/Catalogue.h"
#include "platform/SqliteDb.h"

#include <gtest/gtest.h>

namespace {

class SavedSetsTest : public ::testing::Test {
protected:
    // The constructor body runs after album and db are both constructed, so the database is opened
    // only once the album exists.
    SavedSetsTest() { S_DBOpen(db); }

    // Declared before db, so it is constructed first and destroyed last.
    ConditionAlbum album;
    Zel_DBAccess db;
};

TEST_F(SavedSetsTest, FiftyChosenIdsRoundTripAndLoadingReplacesTheCounts)
{
    ConditionSet full;
    // Fills NameSaki with kMaxChosen rows whose ids are 7, 14, 21 and so on, each with empty text.
    for (int id = 1; id <= kMaxChosen; ++id) {
        full.NameSaki.entries << ListRow{Int16(id * 7), QString(), {}};
    }
    // Pins the length of the id text for a full list at 255 characters.
    EXPECT_EQ(F_IdListText(full.NameSaki).size(), 255);
    ASSERT_TRUE(F_InsertSet(db, 1, u"full"_s, full));

    // shown starts with rows in both lists, so the test can see that loading replaces them rather
    // than adding to them.
    ConditionSet shown;
    shown.NameSaki.entries << ListRow{4, q("次郎"), {}};
    shown.DokoSaki.entries << ListRow{3, q("公園"), {}};
    QString name;
    ASSERT_TRUE(S_SetLoad(db, 1, shown, name));
    EXPECT_EQ(name, u"full"_s);
    EXPECT_EQ(shown.NameSaki.Count(), kMaxChosen);
    EXPECT_EQ(shown.NameSaki.Ids().front(), 7);
    // DokoSaki was saved empty, so loading empties the row put in above.
    EXPECT_EQ(shown.DokoSaki.Count(), 0);
    EXPECT_FALSE(shown.NameSaki.shown);
}

TEST_F(SavedSetsTest, NoSecondSetWithTheSameId)
{
    ASSERT_TRUE(F_InsertSet(db, 4, u"a"_s, ConditionSet()));
    EXPECT_FALSE(F_InsertSet(db, 4, u"b"_s, ConditionSet()));
    // With id 4 taken, the next id offered for a new name is 5.
    EXPECT_EQ(F_CheckSetName(db, u"b"_s, 0).newId, 5);

    // An album from before the index gets it when it is opened.
    db.F_MDBClose();
    // With the connection closed, the unique index is dropped and user_version lowered to 2;
    // reopening must refuse id 4 again and raise the version to kSchemaVersion, read through a
    // separate raw SqliteDb connection.
    album.sabotage(u"DROP INDEX \"条件DB_id\""_s);
    album.sabotage(u"PRAGMA user_version = 2"_s);
    S_DBOpen(db);
    EXPECT_FALSE(F_InsertSet(db, 4, u"b"_s, ConditionSet()));
    SqliteDb raw;
    ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
    SqliteRows version;
    ASSERT_TRUE(raw.query(u"PRAGMA user_version"_s, {}, version));
    EXPECT_EQ(version.values[0].toInt(), kSchemaVersion);
}

TEST_F(SavedSetsTest, FailedScanStopsTheSave)
{
    // Renaming the table makes the name scan fail; the check then carries kSetScanFailedMessage
    // and a newId of 0.
    album.sabotage(u"ALTER TABLE 条件DB RENAME TO 条件DB_gone"_s);
    const SetNameCheck check = F_CheckSetName(db, u"new"_s, 0);
    EXPECT_EQ(check.message, QString::fromUtf16(kSetScanFailedMessage));
    EXPECT_EQ(check.newId, 0);
}

} // namespace
