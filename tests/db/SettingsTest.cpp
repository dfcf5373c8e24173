/*
 * Tests the settings rows of 初期値DB and the G_ mirrors that S_IniLoad and S_IniRead fill and that
 * S_IniSave and S_LockSave write back. Row 1 holds the edit values, row 2 the play values, and row
 * 3 the lock flag in ini_x and the lock password hash in ini_text. Each test opens a fresh
 * TestAlbum. setRow and row change or read one row by its ini_no.
 */
#include "Fixture.h"

#include "db/Settings.h"
#include "db/Zel_ConstDef.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Settings : public ::testing::Test {
protected:
    // The assertion in SetUp ends the test before its body when the album does not open.
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }
    void setRow(int no, const QString& assignments)
    {
        // The assignments are raw SQL text, and the WHERE clause is built by appending the row
        // number, for example "ini_no= 2".
        ASSERT_TRUE(db.F_MDBUpdate(u"初期値DB"_s, assignments, u"ini_no= "_s + QString::number(no)));
    }
    // Returns eight columns in a fixed order. A missing row yields an empty Column list, so
    // value(0) gives an empty string for each of them.
    QStringList row(int no)
    {
        Zel_Recordset rec;
        EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"初期値DB"_s, u"ini_no= "_s + QString::number(no), {}));
        QStringList values;
        for (const QString& f : {u"ini_x"_s, u"ini_y"_s, u"ini_zoom"_s, u"ini_speed"_s, u"ini_repert"_s,
                                 u"ini_all"_s, u"ini_coment"_s, u"ini_hosoku"_s}) {
            values << Column(rec, f).value(0);
        }
        return values;
    }
    TestAlbum album;
    Zel_DBAccess db;
};

TEST_F(Settings, StartUpReadsEveryRowIntoTheMirrors)
{
    setRow(1, u"ini_x= 3,ini_y= 3,ini_zoom= 1"_s);
    setRow(2, u"ini_x= 4,ini_y= 3,ini_zoom= 0,ini_speed= 5000,ini_repert= 1,ini_all= 2,ini_coment= 1,"
              u"ini_hosoku= 0"_s);
    // Row 3's ini_x is the lock flag, and it becomes G_Lock = 1 below.
    setRow(3, u"ini_x=1"_s);
    ASSERT_TRUE(S_IniLoad(db));
    EXPECT_EQ((std::vector<int>{G_EditX, G_EditY, G_EditZoom}), (std::vector<int>{3, 3, 1}));
    EXPECT_EQ((std::vector<int>{G_PlayX, G_PlayY, G_PlayZoom, G_PlaySpeed, G_PlayRepert, G_PlayAll,
                                G_PlayComent, G_PlayHosoku}),
              (std::vector<int>{4, 3, 0, 5000, 1, 2, 1, 0}));
    EXPECT_EQ(G_Lock, 1);
}

TEST_F(Settings, UnknownRowEndsStartUpButNotTheOptionsScreen)
{
    // A row numbered 4 makes S_IniLoad report failure. S_IniRead still fills the edit mirrors from
    // row 1.
    ASSERT_TRUE(db.F_MDBInsert(u"初期値DB"_s, u"ini_no,ini_x"_s, u"4,9"_s));
    EXPECT_FALSE(S_IniLoad(db));
    G_Lock = 0;
    G_EditX = 0;
    S_IniRead(db);
    EXPECT_EQ(G_EditX, 4);
    // Row 3 is set to locked after G_Lock was cleared, so an unchanged 0 shows that S_IniRead
    // never reads row 3.
    setRow(3, u"ini_x=1"_s);
    S_IniRead(db);
    EXPECT_EQ(G_Lock, 0) << "the options screen reads rows 1 and 2 only";
}

TEST_F(Settings, MissingRowsAndAClosedDatabaseLeaveTheMirrors)
{
    // With row 3 gone the load still succeeds, and G_Lock keeps the 1 set before it.
    ASSERT_TRUE(db.F_MDBDelete(u"初期値DB"_s, u"ini_no= 3"_s));
    G_Lock = 1;
    ASSERT_TRUE(S_IniLoad(db));
    EXPECT_EQ(G_Lock, 1);
    // On a closed database the load returns true without touching any mirror, so G_EditX keeps 5.
    db.F_MDBClose();
    G_EditX = 5;
    EXPECT_TRUE(S_IniLoad(db)) << "a failed read is not an unknown row";
    EXPECT_EQ(G_EditX, 5);
}

TEST_F(Settings, SavingWritesOnlyItsOwnRows)
{
    setRow(3, u"ini_x=1"_s);
    ASSERT_TRUE(S_IniLoad(db));
    G_EditX = 6;
    G_EditY = 1;
    G_EditZoom = 1;
    G_PlayX = 2;
    G_PlayRepert = 1;
    G_PlayAll = 1;
    G_PlaySpeed = 7500;
    G_Lock = 0; // not confirmed: the options screen must not store it
    EXPECT_TRUE(S_IniSave(db));
    // The first three columns of row 1 are ini_x, ini_y and ini_zoom, taken from G_EditX, G_EditY
    // and G_EditZoom.
    EXPECT_EQ(row(1).mid(0, 3), (QStringList{u"6"_s, u"1"_s, u"1"_s}));
    EXPECT_EQ(row(2), (QStringList{u"2"_s, u"2"_s, u"1"_s, u"7500"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    // Row 3 still says 1 although G_Lock is 0, so S_IniSave left it alone.
    EXPECT_EQ(row(3).value(0), u"1"_s);

    const QStringList before1 = row(1);
    const QStringList before2 = row(2);
    // S_LockSave writes only row 3, and rows 1 and 2 must match their copies taken just before.
    S_LockSave(db);
    EXPECT_EQ(row(3).value(0), u"0"_s);
    EXPECT_EQ(row(1), before1);
    EXPECT_EQ(row(2), before2);
}

TEST_F(Settings, LockPasswordIsAHashComparedExactly)
{
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ini_text"_s, u"初期値DB"_s, u"ini_no= 3"_s, {}));
    const QString stored = Column(rec, u"ini_text"_s).value(0);
    EXPECT_TRUE(stored.startsWith(u"$y$"_s)) << "a salted yescrypt hash, never the password";
    EXPECT_FALSE(stored.contains(u"fern"_s));
    // Only the exact text is accepted. Changed case, a trailing or leading blank, the empty string
    // and a prefix are all refused.
    for (const auto& [typed, right] :
         {std::pair{u"fern"_s, true}, std::pair{u"Fern"_s, false}, std::pair{u"fern "_s, false},
          std::pair{u" fern"_s, false}, std::pair{u""_s, false}, std::pair{u"fer"_s, false}}) {
        EXPECT_EQ(Zel_CheckLockPassword(db, typed), right) << typed.toStdString();
    }
    // Setting a new password replaces the stored hash, so the old password stops matching.
    ASSERT_TRUE(Zel_SetLockPassword(db, u"新しい鍵"_s));
    EXPECT_TRUE(Zel_CheckLockPassword(db, u"新しい鍵"_s));
    EXPECT_FALSE(Zel_CheckLockPassword(db, u"fern"_s));
    // An album without a stored hash keeps the default password.
    ASSERT_TRUE(db.F_MDBUpdate(u"初期値DB"_s, u"ini_text= ''"_s, u"ini_no= 3"_s));
    EXPECT_TRUE(Zel_CheckLockPassword(db, u"fern"_s));
    EXPECT_FALSE(Zel_CheckLockPassword(db, u"Fern"_s));
    // Without row 3 the new password is stored nowhere, and saying so is the only right answer.
    ASSERT_TRUE(db.F_MDBDelete(u"初期値DB"_s, u"ini_no= 3"_s));
    EXPECT_FALSE(Zel_SetLockPassword(db, u"別の鍵"_s));
}

} // namespace
