/*
 * Reads every row of the 管理DB table through Zel_DBAccess into PhotoRecord values, building each
 * path with F_PhotoPath from the row's numbers and type. Records then turns them into sorted
 * one-line texts for comparison.
 */
#include "PhotoRecords.h"

#include "store/AlbumStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

QList<PhotoRecord> ReadPhotoRecords(Zel_DBAccess& db)
{
    QList<PhotoRecord> records;
    Zel_Recordset rec;
    // A failed select is reported through gtest without stopping the read.
    EXPECT_TRUE(db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, {}, {}));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        std::int32_t yy = 0, mm = 0, dd = 0, what = 0, serial = 0;
        QString type;
        PhotoRecord r;
        rec.Get(u"Ka_yy", yy);
        rec.Get(u"Ka_mm", mm);
        rec.Get(u"Ka_dd", dd);
        rec.Get(u"ka_baid", what);
        rec.Get(u"ka_syaid", serial);
        rec.Get(u"ka_keisiki", type);
        rec.Get(u"ka_ok", r.fav);
        rec.Get(u"ka_taitol", r.title);
        rec.Get(u"ka_nameid", r.persons);
        r.path = F_PhotoPath(what, yy, mm, serial, type);
        r.date = QDate(yy, mm, dd);
        records << r;
    }
    return records;
}

QStringList Records(Zel_DBAccess& db)
{
    QStringList rows;
    for (const PhotoRecord& r : ReadPhotoRecords(db)) {
        // The day is padded to two digits, and sorting whole lines orders the records by path
        // first.
        rows << u"%1 %2 fav=%3 %4 %5"_s.arg(r.path)
                    .arg(r.date.day(), 2, 10, QChar(u'0'))
                    .arg(r.fav, r.title, r.persons);
    }
    rows.sort();
    return rows;
}
