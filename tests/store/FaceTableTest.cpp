/*
 * Checks that opening an album marked as schema version 4, with the face table and its trigger on
 * the name table dropped, brings it to kSchemaVersion with both restored, and that deleting a
 * person then clears the person and resets kao_how on that person's faces alone.
 */
#include "StoreFixture.h"

#include "db/Catalogue.h"
#include "platform/SqliteDb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// An album from before faces gains the table when opened; a person taken out of the register
// leaves their faces unnamed, while a face nobody is to name stays so.
TEST(FaceTable, OlderAlbumGainsItAndADeletedPersonLeavesTheirFacesUnnamed)
{
    TestAlbum album;
    album.sabotage(u"DROP TRIGGER \"名前DB_faces\""_s);
    album.sabotage(u"DROP TABLE \"顔DB\""_s);
    album.sabotage(u"PRAGMA user_version = 4"_s);
    {
        Zel_DBAccess db;
        ASSERT_TRUE(db.F_MDBOpen(album.file(u"zel.qmd"_s)));
        ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name"_s, u"7,'A'"_s));
        ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, u"na_id,na_name"_s, u"8,'B'"_s));
        const QString fields = u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_x,kao_naid,kao_how"_s;
        ASSERT_TRUE(db.F_MDBInsert(u"顔DB"_s, fields, u"2000,5,3,1,'JPG',1,7,1"_s));
        ASSERT_TRUE(db.F_MDBInsert(u"顔DB"_s, fields, u"2000,5,3,1,'JPG',2,8,2"_s));
        ASSERT_TRUE(db.F_MDBInsert(u"顔DB"_s, u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_x,kao_how"_s,
                                   u"2000,5,3,1,'JPG',3,4"_s));
        // Face 1 names person 7, so this delete must empty its kao_naid and set kao_how to 0,
        // while face 2 (person 8) and face 3 (nobody) stay as inserted.
        ASSERT_TRUE(db.F_MDBDelete(u"名前DB"_s, u"na_id = 7"_s));
    }
    SqliteDb raw;
    ASSERT_TRUE(raw.open(album.file(u"zel.qmd"_s)));
    SqliteRows rows;
    ASSERT_TRUE(raw.query(u"PRAGMA user_version"_s, {}, rows));
    EXPECT_EQ(rows.values[0].toInt(), kSchemaVersion);
    ASSERT_TRUE(
        raw.query(u"SELECT kao_x, ifnull(kao_naid, '-'), kao_how FROM \"顔DB\" ORDER BY kao_x"_s, {}, rows));
    QStringList faces;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // rows.values holds every row flat, three columns each, so row 2 starts at index 6.
        const size_t at = size_t(r) * 3;
        faces << u"%1 %2 %3"_s.arg(rows.values[at].toString(), rows.values[at + 1].toString(),
                                   rows.values[at + 2].toString());
    }
    EXPECT_EQ(faces, (QStringList{u"1 - 0"_s, u"2 8 2"_s, u"3 - 4"_s}));
}
