#pragma once

// A small album for the condition tests, with the clock in the year 2000.

#include "conditions/ConditionSet.h"
#include "db/Zel_ConstDef.h"
#include "platform/Clock.h"

#include "TestSupport.h"

#include <QStringList>

using namespace Qt::StringLiterals;

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Whats 3 公園, 5 自宅, 12 海; groups 1 家族, 2 友人; persons 7 太郎 (1985/3/3, 男, 家族),
// 9 花子 (1988/8/8, 女, 家族), 4 次郎 (1990/5/10, 男, 友人), 11 名無し (no birth date, 女, 友人).
// Photos are titled P1 … P13 (in date order: P1 P11 P2 P3 P4 P13 P12 P5 P6 P7 P8 P9 P10).
class ConditionAlbum : public TestAlbum {
public:
    ConditionAlbum()
    {
        Zel_SetClock(QDateTime(QDate(2000, 6, 15), QTime(10, 0)));
        sabotage(u"INSERT INTO 場所DB (ba_id, ba_name) VALUES (3,'公園'),(5,'自宅'),(12,'海')"_s);
        sabotage(u"INSERT INTO グループDB (gu_id, gu_name) VALUES (1,'家族'),(2,'友人')"_s);
        sabotage(u"INSERT INTO 名前DB (na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid) VALUES "
                 u"(7,'太郎',1985,3,3,0,1),(9,'花子',1988,8,8,1,1),(4,'次郎',1990,5,10,0,2),"
                 u"(11,'名無し',NULL,NULL,NULL,1,2)"_s);
        QStringList rows;
        rows << photo(1, 1990, 1, 10, 3, 1, "1", "0000700000");
        rows << photo(2, 1995, 3, 15, 3, 1, "1", "000070000900000");
        rows << photo(3, 1995, 12, 24, 12, 1, "0", "0000900000");
        rows << photo(4, 1996, 5, 5, 12, 1, "1", "000090000700000");
        rows << photo(5, 1998, 7, 20, 5, 1, "1", "00000");
        rows << photo(6, 1999, 4, 1, 3, 2, "1", "0000700000");
        rows << photo(7, 1999, 11, 11, 12, 2, "0", "00007000090000400000");
        rows << photo(8, 2000, 2, 29, 3, 3, "1", "0000400000");
        rows << photo(9, 2000, 3, 31, 12, 3, "0", "000090000700000");
        rows << photo(10, 2000, 4, 1, 3, 4, "1", "000070000900000");
        rows << photo(11, 1993, 5, 1, 5, 2, "0", "0000400000");
        rows << photo(12, 1996, 6, 1, 5, 3, "0", "0000400000");
        rows << photo(13, 1996, 5, 31, 5, 4, "0", "0000400000");
        sabotage(
            u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid) "
            u"VALUES "_s +
            rows.join(u',')); // one statement: each one on its own would wait for the disk
    }

    static QString photo(int n, int y, int m, int d, int what, int serial, const char* ok,
                         const char* persons)
    {
        return u"(%1,%2,%3,%4,%5,'JPG','P%6','%7','%8')"_s.arg(y)
            .arg(m)
            .arg(d)
            .arg(what)
            .arg(serial)
            .arg(n)
            .arg(QString::fromUtf8(ok), QString::fromUtf8(persons));
    }
};

// The titles of the picked-up records, in play-list order.
inline QStringList pickedTitles()
{
    QStringList titles;
    for (int i = 0; i < G_PhotoCount; ++i) {
        titles << G_PlayList[i].title;
    }
    return titles;
}

inline ListRow person(int id)
{
    return ListRow{Int16(id), QString(), {}};
}
