/*
 * Checks how box texts are read as 16-bit integers and how Zel_DBAccess behaves on a test album.
 * The database checks cover field limits, recordset navigation, failures on closed or missing
 * files, sharing between two connections, deferred commits, transactions and change counts. The
 * DBAccess fixture opens a fresh album's zel.qmd before each test. Several tests first fill it
 * with FillFixtureAlbum, whose 場所DB ids are 3, 5 and 12. The last two tests check that
 * Zel_KeepPainting lets queued events run during a long read and holds back close events while it
 * lives.
 */
#include "Fixture.h"

#include "db/Zel_Chk.h"
#include "db/Zel_ConstDef.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// For text that is not a number, F_ChkInt1 gives 1 and F_ChkInt0 gives 0. Both trim spaces, accept
// + and leading zeros, and refuse full-width digits. Halves round to the even neighbour: 2.5 gives
// 2, 3.5 gives 4, and -2.5 gives -2.
TEST(ChkInt, ConvertsBoxTexts)
{
    const struct {
        const char16_t* text;
        int one;
        int zero;
    } cases[] = {
        {u"  12 ", 12, 12}, {u"", 1, 0},       {u"abc", 1, 0},           {u"2.5", 2, 2},
        {u"3.5", 4, 4},     {u"-2.5", -2, -2}, {u"0.5", 0, 0},           {u"1.5", 2, 2},
        {u"+7", 7, 7},      {u"12a", 1, 0},    {u"1 2", 1, 0},           {u".", 1, 0},
        {u"-", 1, 0},       {u"0012", 12, 12}, {u"32767", 32767, 32767}, {u"-32768", -32768, -32768},
        {u"１２", 1, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(F_ChkInt1(text), std::optional<std::int16_t>(c.one)) << text.toStdString();
        EXPECT_EQ(F_ChkInt0(text), std::optional<std::int16_t>(c.zero)) << text.toStdString();
    }
    // Past 16 bits there is no value, and nothing is thrown through the event loop.
    for (const QString& big : {u"32768"_s, u"-32769"_s, u"99999"_s, u"32767.5"_s}) {
        EXPECT_EQ(F_ChkInt1(big), std::nullopt) << big.toStdString();
        EXPECT_EQ(F_ChkInt0(big), std::nullopt) << big.toStdString();
    }
}

class DBAccess : public ::testing::Test {
protected:
    // SetUp opens the album with ASSERT, so a failed open ends the test before its body runs.
    void SetUp() override { ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s))); }
    TestAlbum album;
    Zel_DBAccess db;
};

// The first tables' integers are 16 bits and their texts 255 characters; the faces table has rows
// past 32767 in an album of 100,000 photos, and descriptors longer than 255 characters.
TEST_F(DBAccess, FieldsHoldWhatTheirKindHolds)
{
    // The faces table takes 40000 in kao_id and kao_x but refuses 3,000,000,000, which is past 32
    // bits. kao_naid and Ka_yy refuse 40000. ka_taitol takes 255 characters and refuses 256.
    const struct {
        const char16_t* table;
        const char16_t* field;
        QVariant value;
        bool stored;
    } cases[] = {
        {u"顔DB", u"kao_id", 40000, true},
        {u"顔DB", u"kao_x", 40000, true},
        {u"顔DB", u"kao_id", 3000000000LL, false},
        {u"顔DB", u"kao_desc", QString(700, u'A'), true},
        {u"顔DB", u"kao_desc", QString(70000, u'A'), false},
        {u"顔DB", u"kao_naid", 40000, false},
        {u"管理DB", u"Ka_yy", 40000, false},
        {u"管理DB", u"ka_taitol", QString(256, u'A'), false},
        {u"管理DB", u"ka_taitol", QString(255, u'A'), true},
    };
    for (const auto& c : cases) {
        const QString table = QString::fromUtf16(c.table);
        const QString field = QString::fromUtf16(c.field);
        // One() is true only when the insert changed exactly one row.
        EXPECT_EQ(db.F_MDBInsert(table, field, u"?"_s, {c.value}).One(), c.stored) << field.toStdString();
        if (c.stored) {
            Zel_Recordset rec;
            // Each stored value is selected back by equality, which proves the value given was
            // kept.
            ASSERT_TRUE(db.F_MDBSelect(rec, field, table, field + u" = ?"_s, {}, {c.value}));
            EXPECT_EQ(rec.RecordCount(), 1) << field.toStdString();
        }
    }
}

TEST_F(DBAccess, EmptyResultHasNoCurrentRowAndKeepsTheVariable)
{
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"グループDB"_s, {}, u"gu_name"_s));
    EXPECT_EQ(rec.RecordCount(), 0);
    QString name = u"前の値"_s;
    Int16 id = 42;
    // Get on an empty result fails and leaves the variable as it was.
    EXPECT_FALSE(rec.Get(u"gu_name", name));
    EXPECT_FALSE(rec.Get(u"gu_id", id));
    EXPECT_EQ(name, u"前の値"_s);
    EXPECT_EQ(id, 42);
    int rows = 0;
    // Looping over an empty result, or over one never selected into, gives no row.
    for (const Zel_Recordset& row : rec) {
        rows += row.HasRow() ? 1 : 0;
    }
    Zel_Recordset never;
    for (const Zel_Recordset& row : never) {
        rows += row.HasRow() ? 1 : 0;
    }
    EXPECT_EQ(rows, 0);
}

TEST_F(DBAccess, ReadingPastTheLastRowFailsAndMoveFirstScansAgain)
{
    FillFixtureAlbum(db);
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, u"ba_id"_s));
    ASSERT_EQ(rec.RecordCount(), 3);
    Int16 id = 0;
    for (int i = 0; i < 3; ++i) {
        // Three steps from the first of three rows go past the last.
        rec.MoveNext();
    }
    EXPECT_FALSE(rec.Get(u"ba_id", id));
    rec.MoveFirst();
    // Field names are matched without regard to case.
    EXPECT_TRUE(rec.Get(u"BA_ID", id));
    EXPECT_EQ(id, 3);
    // A loop over the rows starts from the first wherever the current row stood.
    rec.MoveLast();
    QStringList ids;
    for (const Zel_Recordset& row : rec) {
        QString text;
        // Get fills a QString from an integer column.
        row.Get(u"ba_id", text);
        ids << text;
    }
    EXPECT_EQ(ids, (QStringList{u"3"_s, u"5"_s, u"12"_s}));
    rec.MoveLast();
    EXPECT_TRUE(rec.Get(u"ba_id", id));
    EXPECT_EQ(id, 12);
    EXPECT_FALSE(rec.Get(u"no_such_field", id));
}

TEST_F(DBAccess, FailedSelectLeavesTheResultSetAsItWas)
{
    FillFixtureAlbum(db);
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, {}));
    // A placeholder with no bound value makes the select fail, and rec keeps its three rows.
    EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, u"ba_id=?"_s, {}));
    EXPECT_EQ(rec.RecordCount(), 3);
}

TEST_F(DBAccess, ClosedOrMissingDatabaseFailsEveryMember)
{
    Zel_DBAccess missing;
    // Opening a missing file fails and makes no file.
    EXPECT_FALSE(missing.F_MDBOpen(album.file(u"none.qmd"_s)));
    EXPECT_FALSE(QFile::exists(album.file(u"none.qmd"_s))) << "opening never creates a database";
    Zel_Recordset rec;
    EXPECT_FALSE(missing.F_MDBSelect(rec, u"*"_s, u"初期値DB"_s, {}, {}));
    EXPECT_FALSE(missing.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"1,'a'"_s));
    // Close fails on a connection that never opened.
    EXPECT_FALSE(missing.F_MDBClose());

    QFile notADatabase(album.file(u"text.qmd"_s));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("this is not a database file at all, only some words.\n");
    notADatabase.close();
    EXPECT_FALSE(missing.F_MDBOpen(album.file(u"text.qmd"_s)));

    EXPECT_TRUE(db.F_MDBClose());
    EXPECT_FALSE(db.F_MDBSelect(rec, u"*"_s, u"初期値DB"_s, {}, {}));
}

TEST_F(DBAccess, TwoOpenInstancesSeeEachOthersWritesAtOnce)
{
    Zel_DBAccess other;
    ASSERT_TRUE(other.F_MDBOpen(album.file(u"zel.qmd"_s)));
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, {}));
    // A write through one connection is seen at once by a select on the other.
    ASSERT_TRUE(other.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"'1','海'"_s));
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, {}));
    EXPECT_EQ(Column(rec, u"ba_name"_s), QStringList{u"海"_s});
    ASSERT_TRUE(db.F_MDBUpdate(u"場所DB"_s, u"ba_name='山'"_s, u"ba_id= 1"_s));
    ASSERT_TRUE(other.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, {}));
    EXPECT_EQ(Column(rec, u"ba_name"_s), QStringList{u"山"_s});
    // Closing one leaves the other and its result sets working.
    ASSERT_TRUE(db.F_MDBClose());
    // rec came from other, so it can still be read after db is closed.
    EXPECT_EQ(Column(rec, u"ba_name"_s), QStringList{u"山"_s});
    EXPECT_TRUE(other.F_MDBDelete(u"場所DB"_s, u"ba_id=1"_s));
}

// A registration run defers the flushing of its commits; the commits themselves are not held back,
// and the album stays open to the program's other connections, for reading and writing.
TEST_F(DBAccess, DeferredCommitsAreVisibleAtOnceAndLockNobodyOut)
{
    Zel_DBAccess other;
    ASSERT_TRUE(other.F_MDBOpen(album.file(u"zel.qmd"_s)));
    // Between DeferCommits and EndDeferredCommits, each insert is still committed and seen at once
    // by the other connection, and the other connection can write too.
    ASSERT_TRUE(db.DeferCommits());
    Zel_Recordset rec;
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"?,?"_s, {id, u"海"_s}));
        ASSERT_TRUE(other.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, {}));
        EXPECT_EQ(Column(rec, u"ba_id"_s).size(), id);
    }
    ASSERT_TRUE(other.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"'9','山'"_s));
    EXPECT_TRUE(db.FlushCommits());
    db.EndDeferredCommits();
    ASSERT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, {}, u"ba_id"_s));
    EXPECT_EQ(Column(rec, u"ba_id"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"9"_s}));
    EXPECT_TRUE(other.F_MDBDelete(u"場所DB"_s, u"ba_id=9"_s));
}

TEST_F(DBAccess, DeleteThenInsertWhoseInsertFailsKeepsTheOldRow)
{
    // ge_ymd is given as 1900/1/1 and read back as 1900/01/01.
    ASSERT_TRUE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"?,?"_s, {u"試験"_s, u"1900/1/1"_s}));
    {
        Zel_Transaction change(db);
        ASSERT_TRUE(change.Active());
        EXPECT_TRUE(db.F_MDBDelete(u"元号DB"_s, u"ge_name= ?"_s, {u"試験"_s}));
        // 1900/2/30 is not a date, so the insert fails. The guard then leaves scope without
        // Commit, which rolls the delete back.
        EXPECT_FALSE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"?,?"_s, {u"試験"_s, u"1900/2/30"_s}));
        // Not committed: leaving the scope rolls the delete back.
    }
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ge_ymd"_s, u"元号DB"_s, u"ge_name= ?"_s, {}, {u"試験"_s}));
    EXPECT_EQ(Column(rec, u"ge_ymd"_s), QStringList{u"1900/01/01"_s});

    {
        Zel_Transaction change(db);
        EXPECT_TRUE(db.F_MDBDelete(u"元号DB"_s, u"ge_name= ?"_s, {u"試験"_s}));
        EXPECT_TRUE(db.F_MDBInsert(u"元号DB"_s, u"ge_name,ge_ymd"_s, u"?,?"_s, {u"試験"_s, u"1900/2/28"_s}));
        // With a valid date, both steps commit together.
        EXPECT_TRUE(change.Commit());
    }
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ge_ymd"_s, u"元号DB"_s, u"ge_name= ?"_s, {}, {u"試験"_s}));
    EXPECT_EQ(Column(rec, u"ge_ymd"_s), QStringList{u"1900/02/28"_s});
}

TEST_F(DBAccess, SecondTransactionOnOneConnectionIsRefused)
{
    Zel_Transaction first(db);
    ASSERT_TRUE(first.Active());
    // A connection holds one transaction at a time, so the second guard is inactive and cannot
    // commit.
    Zel_Transaction second(db);
    EXPECT_FALSE(second.Active());
    EXPECT_FALSE(second.Commit());
    EXPECT_TRUE(first.Commit());
}

TEST_F(DBAccess, WritesTellHowManyRowsTheyChanged)
{
    FillFixtureAlbum(db);
    const struct {
        const char16_t* what;
        // A Zel_Changes tests true when the write ran, Rows counts the rows changed, and One is
        // true only for exactly one row.
        std::function<Zel_Changes(Zel_DBAccess&)> write;
        int changed;
    } writes[] = {
        {u"insert",
         [](Zel_DBAccess& d) { return d.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"7,'山'"_s); }, 1},
        {u"update of no row",
         [](Zel_DBAccess& d) { return d.F_MDBUpdate(u"場所DB"_s, u"ba_name='x'"_s, u"ba_id=99"_s); }, 0},
        {u"update of two rows",
         [](Zel_DBAccess& d) { return d.F_MDBUpdate(u"管理DB"_s, u"ka_ok='0'"_s, u"ka_baid=5"_s); }, 2},
        {u"delete of no row", [](Zel_DBAccess& d) { return d.F_MDBDelete(u"場所DB"_s, u"ba_id=99"_s); }, 0},
        {u"delete of one row", [](Zel_DBAccess& d) { return d.F_MDBDelete(u"場所DB"_s, u"ba_id=7"_s); }, 1},
    };
    for (const auto& w : writes) {
        const Zel_Changes result = w.write(db);
        EXPECT_TRUE(result) << QString::fromUtf16(w.what).toStdString();
        EXPECT_EQ(result.Rows(), w.changed) << QString::fromUtf16(w.what).toStdString();
        EXPECT_EQ(result.One(), w.changed == 1) << QString::fromUtf16(w.what).toStdString();
    }
    // This update is refused, so the result is false and One is false as well.
    const Zel_Changes refused = db.F_MDBUpdate(u"場所DB"_s, u"ba_name=upper(ba_name)"_s, {});
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.One());
}

// SQLite may end a transaction by itself (a full disk, an I/O error, here a trigger): the guard must
// then neither let later writes commit one by one nor claim that its commit succeeded.
TEST_F(DBAccess, TransactionEndedByTheEngineRefusesLaterWritesAndItsCommit)
{
    FillFixtureAlbum(db);
    // The trigger makes SQLite roll back the whole transaction when 爆 is inserted.
    album.sabotage(u"CREATE TRIGGER boom BEFORE INSERT ON 場所DB WHEN NEW.ba_name = '爆' "
                   u"BEGIN SELECT RAISE(ROLLBACK, 'boom'); END"_s);
    {
        Zel_Transaction change(db);
        ASSERT_TRUE(change.Active());
        EXPECT_TRUE(db.F_MDBDelete(u"場所DB"_s, u"ba_id=3"_s));
        EXPECT_FALSE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, u"20,'爆'"_s));
        EXPECT_FALSE(db.F_MDBDelete(u"場所DB"_s, u"ba_id=5"_s)) << "would commit on its own";
        EXPECT_FALSE(change.Commit());
    }
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ba_id"_s, u"場所DB"_s, {}, u"ba_id"_s));
    // The delete of row 3 was rolled back with the transaction, so all three ids remain.
    EXPECT_EQ(Column(rec, u"ba_id"_s), (QStringList{u"3"_s, u"5"_s, u"12"_s}));
    // The connection is usable again afterwards.
    Zel_Transaction next(db);
    EXPECT_TRUE(next.Active());
    EXPECT_TRUE(db.F_MDBDelete(u"場所DB"_s, u"ba_id=12"_s).One());
    EXPECT_TRUE(next.Commit());
}

// A long read under Zel_KeepPainting lets the program's pending events through now and then (the
// windows repaint), and stops doing so when the guard goes.
TEST_F(DBAccess, ALongReadLetsPendingEventsThroughWhileTheGuardLives)
{
    // 30000 rows make the read long enough for the guard to let events through during it.
    album.sabotage(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30000) "
                   u"INSERT INTO グループDB (gu_id, gu_name) SELECT x, 'g' || x FROM c"_s);
    int delivered = 0;
    const auto readPostingOne = [&] {
        // Posts one queued call before each read; the call runs only when events are processed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { ++delivered; }, Qt::QueuedConnection);
        Zel_Recordset rec;
        EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"グループDB"_s, {}, u"gu_name"_s));
        EXPECT_EQ(rec.RecordCount(), 30000);
    };
    readPostingOne();
    EXPECT_EQ(delivered, 0) << "without the guard nothing runs inside a read";
    // Runs the call posted before the first read.
    QCoreApplication::processEvents();
    ASSERT_EQ(delivered, 1);
    {
        const Zel_KeepPainting painting(db);
        readPostingOne();
        EXPECT_EQ(delivered, 2) << "the pending call ran inside the read";
    }
    // After the guard is gone, the call posted here waits again, and the processEvents at the end
    // runs it.
    readPostingOne();
    EXPECT_EQ(delivered, 2);
    QCoreApplication::processEvents();
}

// Closing a screen closes its connection: no window closes in the middle of a long step.
TEST(KeepPainting, CloseRequestsAreRefusedWhileItLives)
{
    // Counts the close events that reach the window.
    struct Window : QObject {
        int closes = 0;
        bool event(QEvent* e) override
        {
            closes += e->type() == QEvent::Close ? 1 : 0;
            return QObject::event(e);
        }
    } window;
    // The same event is sent twice, first with the guard alive and then without it.
    QEvent close(QEvent::Close);
    {
        const Zel_KeepPainting painting;
        // While a guard lives, the close event is held back from the window and left unaccepted.
        QCoreApplication::sendEvent(&window, &close);
        EXPECT_EQ(window.closes, 0);
        EXPECT_FALSE(close.isAccepted());
    }
    QCoreApplication::sendEvent(&window, &close);
    EXPECT_EQ(window.closes, 1);
}

} // namespace
