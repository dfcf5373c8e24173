// Each photo's turn in 管理DB: an album from before turns opens with every photo upright as its file
// says, and a batch of turns is kept whole or not at all.
#include "CoreSupport.h"

#include "db/Catalogue.h"
#include "db/PhotoTurns.h"
#include "db/Zel_DBAccess.h"
#include "platform/SqliteDb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString kInsert = u"INSERT INTO \"管理DB\" (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki) "
                        u"VALUES (2000, 5, 2, 3, %1, 'JPG')"_s;
}

TEST(PhotoTurns, AnAlbumFromBeforeTurnsOpensWithEveryPhotoAtNone)
{
    TestAlbum album;
    album.sabotage(u"ALTER TABLE \"管理DB\" DROP COLUMN ka_kaiten"_s);
    album.sabotage(u"PRAGMA user_version = 4"_s);
    for (int serial = 1; serial <= 3; ++serial) {
        album.sabotage(kInsert.arg(serial));
    }
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    Zel_Recordset rec;
    ASSERT_TRUE(db.F_MDBSelect(rec, u"ka_syaid,ka_kaiten"_s, u"管理DB"_s, QString(), u"ka_syaid"_s));
    ASSERT_EQ(rec.RecordCount(), 3);
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        int turn = -1;
        EXPECT_TRUE(rec.Get(u"ka_kaiten", turn));
        EXPECT_EQ(turn, 0);
    }
    // The new column takes turns at once.
    EXPECT_TRUE(F_SavePhotoTurns(db, {{{2000, 5, 3, 2, u"JPG"_s}, 3}}));
    EXPECT_EQ(F_PhotoTurn(db, {2000, 5, 3, 2, u"JPG"_s}), 3);
    db.F_MDBClose();
    SqliteDb raw;
    ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
    SqliteRows rows;
    ASSERT_TRUE(raw.query(u"PRAGMA user_version"_s, {}, rows));
    EXPECT_EQ(rows.values[0].toInt(), kSchemaVersion);
}

TEST(PhotoTurns, ABatchIsKeptWholeOrNotAtAll)
{
    TestAlbum album;
    for (int serial = 1; serial <= 2; ++serial) {
        album.sabotage(kInsert.arg(serial));
    }
    Zel_DBAccess db;
    ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
    const PhotoFileKey one{2000, 5, 3, 1, u"JPG"_s};
    const PhotoFileKey two{2000, 5, 3, 2, u"JPG"_s};
    EXPECT_EQ(F_PhotoTurn(db, one), 0) << "a new album's photos start at none";
    EXPECT_TRUE(F_SavePhotoTurns(db, {{one, 1}, {two, -2}}));
    EXPECT_EQ(F_PhotoTurn(db, one), 1);
    EXPECT_EQ(F_PhotoTurn(db, two), 2) << "kept as 0..3";
    // A photo without a record (here: its type in another case) undoes the whole batch.
    EXPECT_FALSE(F_SavePhotoTurns(db, {{one, 3}, {{2000, 5, 3, 2, u"jpg"_s}, 3}}));
    EXPECT_EQ(F_PhotoTurn(db, one), 1);
    EXPECT_EQ(F_PhotoTurn(db, two), 2);
}
