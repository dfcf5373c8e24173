/*
 * Fills a test album with nine photos, three places, two groups and four persons through
 * F_MDBInsert, and reads one field of every row of a select back as texts. Every insert is
 * asserted, so a failed row stops the filling there and its values appear in the failure message.
 */
#include "Fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void FillFixtureAlbum(Zel_DBAccess& db)
{
    // The values strings below follow this column order; their ka_baid values 3, 5 and 12 are the
    // ba_id values of the 場所DB rows inserted further down.
    const QString fields = u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki"_s;
    // Rows are inserted in this order, and their ka_syaid runs 1..9 with that order. Row 2 has a
    // single blank as its title.
    const QStringList photos = {
        u"1995,03,10,3,1,'1','春','000070000900000','JPG'"_s,
        u"1996,07,04,12,2,'0',' ','00000','JPG'"_s,
        u"1998,12,25,3,3,'1','冬休み','000090000700000','JPG'"_s,
        u"1999,04,01,5,4,'1','入学','0000300000','GIF'"_s,
        u"2000,03,31,12,5,'1','桜','00012','JPG'"_s,
        u"2000,05,05,12,6,'0','端午','0000700000','JPG'"_s,
        u"1993,05,20,3,7,'0','公園','00000','BMP'"_s,
        u"1990,11,02,5,8,'1','海','00000','JPG'"_s,
        u"2001,01,15,3,9,'1','正月','00000','JPG'"_s,
    };
    for (const QString& values : photos) {
        ASSERT_TRUE(db.F_MDBInsert(u"管理DB"_s, fields, values)) << values.toStdString();
    }
    for (const QString& values : {u"'3','公園'"_s, u"'5','海'"_s, u"'12','家'"_s}) {
        ASSERT_TRUE(db.F_MDBInsert(u"場所DB"_s, u"ba_id,ba_name"_s, values));
    }
    for (const QString& values : {u"'1','家族'"_s, u"'2','友人'"_s}) {
        ASSERT_TRUE(db.F_MDBInsert(u"グループDB"_s, u"gu_id,gu_name"_s, values));
    }
    const QString personFields = u"na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid"_s;
    // 花子's birth fields are empty strings, so she is a person without a birth date.
    for (const QString& values : {u"'1','太郎','1990','5','3','0','1'"_s, u"'2','花子','','','','1','1'"_s,
                                  u"'3','次郎','1985','1','1','0','2'"_s}) {
        ASSERT_TRUE(db.F_MDBInsert(u"名前DB"_s, personFields, values)) << values.toStdString();
    }
    // A name with an apostrophe only ever travels as a bound value.
    ASSERT_TRUE(
        db.F_MDBInsert(u"名前DB"_s, personFields, u"'4',?,'1970','12','31','1','2'"_s, {u"O'Brien"_s}));
}

QStringList Column(Zel_Recordset rec, const QString& field)
{
    QStringList values;
    for (const Zel_Recordset& row : rec) {
        // The text is preset, so a row whose Get does not fill it still adds one entry, and the
        // list keeps one entry per row.
        QString text = u"<null>"_s;
        row.Get(field, text);
        values << text;
    }
    return values;
}
