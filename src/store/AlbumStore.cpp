/*
 * Builds the store's names, paths and person-id texts from numbers, and derives a photo's values.
 * Names are zero-padded numbers, and person ids move between lists and 5-digit text. F_PhotoValues
 * merges a photo's own entries from the shared per-photo arrays with the common and batch values,
 * and F_FreeSerial picks a serial that is neither a taken name nor used by a record.
 */
#include "AlbumStore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString digits(int value, int width)
{
    // Pads with zeros to width but never cuts: digits(7, 5) gives "00007", while 123456 stays six
    // digits.
    return u"%1"_s.arg(value, width, 10, QChar(u'0'));
}

QVector<Int16> untilZero(const QVector<Int16>& ids, qsizetype from = 0, qsizetype count = -1)
{
    QVector<Int16> result;
    // A negative count reads to the end, the range is clipped to the list, and a from past the end
    // gives an empty list.
    const qsizetype end = count < 0 ? ids.size() : std::min(ids.size(), from + count);
    for (qsizetype i = from; i < end && ids[i] != 0; ++i) {
        result << ids[i];
    }
    return result;
}

} // namespace

QString F_WhatFolder(int what)
{
    return digits(what, 5);
}

QString F_MonthFolder(int what, int yy, int mm)
{
    return F_WhatFolder(what) + u'/' + digits(yy, 4) + digits(mm, 2);
}

QString F_StoreName(int serial, const QString& type)
{
    return digits(serial, 5) + u'.' + type;
}

QString F_PhotoPath(int what, int yy, int mm, int serial, const QString& type)
{
    return F_MonthFolder(what, yy, mm) + u'/' + F_StoreName(serial, type);
}

QString F_FileType(const QString& fileName)
{
    // The dot nearest the end is tried first. "a.b.heic" has none 2 or 3 characters from the end,
    // so k = 5 finds it and gives "HEIC". A one-letter extension such as "a.b" is not matched.
    for (int k = 3; k <= 5; ++k) {
        if (fileName.size() >= k && fileName[fileName.size() - k] == u'.') {
            return fileName.right(k - 1).toUpper();
        }
    }
    return fileName.right(5);
}

QString F_PersonCode(const QVector<Int16>& ids)
{
    QString code;
    for (const Int16 id : untilZero(ids, 0, kMaxPersons)) {
        code += digits(id, 5);
    }
    return code + u"00000"_s;
}

QVector<Int16> F_PersonIds(QStringView code)
{
    QVector<Int16> ids;
    // A trailing chunk shorter than 5 characters is ignored.
    for (qsizetype at = 0; ids.size() < kMaxPersons && at + 5 <= code.size(); at += 5) {
        const QStringView chunk = code.mid(at, 5);
        bool number = std::all_of(chunk.begin(), chunk.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int id = number ? chunk.toInt() : 0;
        // Ids above 32767 do not fit Int16 and end the list as "00000" does.
        if (id == 0 || id > 32767) {
            break;
        }
        ids << Int16(id);
    }
    return ids;
}

QVector<Int16> F_JoinPersons(const QVector<Int16>& common, const QVector<Int16>& own)
{
    QVector<Int16> persons = untilZero(common, 0, kMaxPersons);
    // Own ids are checked against every common id up to the first 0, not only the first
    // kMaxPersons kept: common {1, 2} and own {2, 3, 3} give {1, 2, 3}.
    const QVector<Int16> allCommon = untilZero(common);
    for (const Int16 id : untilZero(own)) {
        if (persons.size() >= kMaxPersons) {
            break;
        }
        if (!allCommon.contains(id) && !persons.contains(id)) {
            persons << id;
        }
    }
    return persons;
}

QString F_EffectiveTitle(const QString& own, const QString& common)
{
    QString title = own.trimmed();
    if (title.isEmpty()) {
        title = common.trimmed();
    }
    return title.isEmpty() ? u" "_s : title;
}

PhotoValues F_PhotoValues(int p, const BatchValues& batch)
{
    PhotoValues v;
    // The photo's year alone decides. When it is set, month and day also come from the photo's
    // arrays, and blank ones read as 0.
    const bool ownDate = p < G_PhotoYY.size() && !G_PhotoYY[p].trimmed().isEmpty();
    v.yy = (ownDate ? G_PhotoYY[p] : batch.yy).trimmed().toInt();
    v.mm = (ownDate ? G_PhotoMM.value(p) : batch.mm).trimmed().toInt();
    v.dd = (ownDate ? G_PhotoDD.value(p) : batch.dd).trimmed().toInt();
    const int own = G_PhotoWhat.value(p);
    v.what = own != 0 ? own : batch.what;
    v.title = F_EffectiveTitle(G_PhotoTitle.value(p), G_CommonTitle);
    v.persons = F_JoinPersons(G_CommonPersons,
                              untilZero(G_PhotoPersons, qsizetype(p) * (kMaxPersons + 1), kMaxPersons + 1));
    v.turn = G_PhotoTurn.value(p);
    return v;
}

int F_FreeSerial(int from, const QString& type, const QSet<QString>& takenNames,
                 const QSet<int>& recordSerials)
{
    // A from below 1 starts at 1, and names are compared in lower case.
    for (int serial = std::max(from, 1); serial <= kMaxSerial; ++serial) {
        if (!recordSerials.contains(serial) && !takenNames.contains(F_StoreName(serial, type).toLower())) {
            return serial;
        }
    }
    return 0;
}
