/*
 * Tests for platform helpers: finding a stored file by name whatever the case of the name asked
 * for, loading it as a picture, salted password hashing and checking, and the SQLite wrapper. The
 * SQLite test covers open versus create, one statement per call, matching bound values, the custom
 * functions zel_format, zel_concat and zel_number, changed-row counts and transaction state. The
 * file tests work in a QTemporaryDir, so nothing they write outlives them.
 */
#include "TestSupport.h"

#include "platform/FindFile.h"
#include "platform/PasswordHash.h"
#include "platform/Pictures.h"
#include "platform/SqliteDb.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Pictures, StoredNamesAreFoundWhateverTheirCase)
{
    QTemporaryDir dir;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The file is saved with a lower-case extension, so the upper and mixed-case names asked for
    // below can only succeed through the case-blind lookup.
    ASSERT_TRUE(image.save(dir.filePath(u"00001.jpg"_s), "JPG"));
    for (const QString& asked : {u"00001.jpg"_s, u"00001.JPG"_s, u"00001.Jpg"_s}) {
        const QString found = Zel_FindFile(dir.filePath(asked));
        EXPECT_EQ(found, dir.filePath(u"00001.jpg"_s)) << asked.toStdString();
        EXPECT_EQ(Zel_LoadPicture(dir.filePath(asked)).size(), QSize(4, 3));
    }
    // A missing file and a file in a missing folder both give an empty path rather than a guess.
    EXPECT_TRUE(Zel_FindFile(dir.filePath(u"00002.JPG"_s)).isEmpty());
    EXPECT_TRUE(Zel_FindFile(dir.filePath(u"nofolder/00001.JPG"_s)).isEmpty());
    EXPECT_TRUE(Zel_LoadPicture(dir.filePath(u"00002.JPG"_s)).isNull());
}

TEST(PasswordHash, SaltedAndExact)
{
    const QString first = Zel_HashPassword(u"fern"_s);
    const QString second = Zel_HashPassword(u"fern"_s);
    ASSERT_FALSE(first.isEmpty());
    // Two hashes of one password differ, yet each verifies, so the check must take the salt from
    // the stored hash itself.
    EXPECT_NE(first, second) << "every hash has its own salt";
    EXPECT_TRUE(Zel_VerifyPassword(u"fern"_s, first));
    EXPECT_TRUE(Zel_VerifyPassword(u"fern"_s, second));
    for (const QString& wrong : {u"Fern"_s, u"fern "_s, u""_s, u"fernfern"_s}) {
        EXPECT_FALSE(Zel_VerifyPassword(wrong, first)) << wrong.toStdString();
    }
    EXPECT_FALSE(Zel_VerifyPassword(u"fern"_s, u""_s));
    EXPECT_FALSE(Zel_VerifyPassword(u"fern"_s, u"fern"_s)) << "a clear text is never a valid hash";
}

TEST(SqliteDb, OneStatementAtATimeAndNoStrayFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.db"_s);
    SqliteDb db;
    // Without the create flag, opening a missing file fails and leaves no file behind.
    EXPECT_FALSE(db.open(path)) << "opening never creates";
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(db.open(path, true));
    ASSERT_TRUE(db.exec(u"CREATE TABLE t (a INTEGER)"_s));
    // Two statements in one call are refused as a whole.
    EXPECT_FALSE(db.exec(u"INSERT INTO t VALUES (1); DROP TABLE t"_s));
    // One placeholder with no value bound fails: the values must match the placeholders.
    EXPECT_FALSE(db.exec(u"INSERT INTO t VALUES (?)"_s, {}));
    SqliteRows rows;
    // zel_format pads with zeros to the width: 7 at width 4 gives 0007, 12345 at width 2 stays
    // whole, and NULL stays NULL.
    ASSERT_TRUE(db.query(u"SELECT zel_format(7, 4), zel_format(NULL, 2), zel_format(12345, 2)"_s, {}, rows));
    EXPECT_EQ(rows.values[0].toString(), u"0007"_s);
    EXPECT_TRUE(rows.values[1].isNull());
    EXPECT_EQ(rows.values[2].toString(), u"12345"_s);
    // & keeps one empty operand as an empty text and all empty as empty; only digits read as numbers.
    ASSERT_TRUE(db.query(u"SELECT zel_concat(NULL, 'a', 5), zel_concat(NULL, NULL), zel_number('-0012'), "
                         u"zel_number(NULL)"_s,
                         {}, rows));
    EXPECT_EQ(rows.values[0].toString(), u"a5"_s);
    EXPECT_TRUE(rows.values[1].isNull());
    EXPECT_EQ(rows.values[2].toLongLong(), -12);
    EXPECT_TRUE(rows.values[3].isNull());
    // Each of these makes zel_number fail the query: empty, a lone sign, an inner sign, a leading
    // space, a decimal point, a full-width digit.
    for (const QString& text : {u"''"_s, u"'-'"_s, u"'1-2'"_s, u"' 1'"_s, u"'1.5'"_s, u"'１'"_s}) {
        EXPECT_FALSE(db.query(u"SELECT zel_number("_s + text + u")"_s, {}, rows)) << text.toStdString();
    }
    // write returns the rows changed: two inserted, then none deleted when no row matches.
    EXPECT_EQ(db.write(u"INSERT INTO t VALUES (1), (2)"_s), 2);
    EXPECT_EQ(db.write(u"DELETE FROM t WHERE a = 3"_s), 0);
    EXPECT_FALSE(db.inTransaction());
    ASSERT_TRUE(db.exec(u"BEGIN"_s));
    EXPECT_TRUE(db.inTransaction());
    ASSERT_TRUE(db.exec(u"ROLLBACK"_s));
    SqliteDb second;
    EXPECT_FALSE(second.open(path, true)) << "creating refuses an existing file";
}

} // namespace
