/*
 * Builds the supplement text of a photo from lookup tables read once: Read fills the era list and
 * two hashes, one from 場所DB keyed by ba_id and one from 名前DB keyed by na_id. F_HosokuText then
 * joins the shooting date, the era year, the years since, the what name and each listed person
 * with their age at the time.
 */
#include "Hosoku.h"

#include "db/Zel_DBAccess.h"
#include "master/EraTable.h"

using namespace Qt::StringLiterals;

bool HosokuLookup::Read(Zel_DBAccess& db)
{
    bool ok = F_EraListRead(db, eras);

    whats.clear();
    Zel_Recordset rec;
    if (db.F_MDBSelect(rec, u"*"_s, u"場所DB"_s, QString(), QString())) {
        // The counter and the record move together; rows without both id and name are skipped.
        for (int i = 0; i < rec.RecordCount(); ++i, rec.MoveNext()) {
            std::int32_t id = 0;
            QString name;
            if (rec.Get(u"ba_id", id) && rec.Get(u"ba_name", name)) {
                whats.insert(id, name);
            }
        }
    } else {
        ok = false;
    }

    persons.clear();
    if (db.F_MDBSelect(rec, u"*"_s, u"名前DB"_s, QString(), QString())) {
        for (int i = 0; i < rec.RecordCount(); ++i, rec.MoveNext()) {
            std::int32_t id = 0;
            StoredPerson stored;
            // A person without an id is skipped; the name and birth fields may be missing, and
            // F_StoredBirth turns what was read into a birth date or none.
            if (!rec.Get(u"na_id", id)) {
                continue;
            }
            rec.Get(u"na_name", stored.name);
            rec.Get(u"na_yy", stored.year);
            rec.Get(u"na_mm", stored.month);
            rec.Get(u"na_dd", stored.day);
            persons.insert(id, {stored.name, F_StoredBirth(stored)});
        }
    } else {
        ok = false;
    }
    return ok;
}

QString F_HosokuText(const PlayItem& photo, const HosokuLookup& lookup, int currentYear)
{
    const int y = photo.year;
    const int m = photo.month;
    const int d = photo.day;

    QString era;
    const int k = F_GengouFind(F_DateText(y, m, d), lookup.eras);
    if (k >= 0) {
        era = lookup.eras[k].name + QString::number(F_EraYear(lookup.eras[k], y)) + u"年 "_s;
    }

    const QString what = lookup.whats.value(photo.what);

    QString persons;
    const QString photoDay = F_MonthDayText(m, d);
    // Persons are fixed 5-character codes; reading stops at "00000", after kMaxPersons codes or at
    // the end of the string. Example: "0000300012" gives ids 3 and 12.
    for (int field = 0; field < kMaxPersons && field * 5 < photo.persons.size(); ++field) {
        const QString code = photo.persons.mid(field * 5, 5);
        if (code == u"00000"_s) {
            break;
        }
        bool number = false;
        const int id = code.toInt(&number);
        const auto found = lookup.persons.constFind(id);
        if (!number || found == lookup.persons.cend()) {
            continue;
        }
        persons += found->name;
        if (!found->birth) {
            persons += u' ';
            continue;
        }
        // Year difference, one less when the photo's month-day text sorts before the birthday's.
        // Example: born 1980 on 05-10, photo from 2000 on 03-01: 20, then 19.
        int age = y - found->birth->year;
        if (photoDay < F_MonthDayText(found->birth->month, found->birth->day)) {
            --age;
        }
        // A photo taken before the birth year gets the name followed only by a space.
        persons += age < 0 ? u" "_s : u"="_s + QString::number(age) + u"才 "_s;
    }

    return QString::number(y) + u"年"_s + QString::number(m) + u"月"_s + QString::number(d) + u"日撮影 "_s +
           era + u' ' + QString::number(currentYear - y) + u"年前 "_s + what + u' ' + persons;
}
