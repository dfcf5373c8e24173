/*
 * Holds the paging arithmetic and the rules for changing create-screen marks, on plain PhotoMark
 * values without widgets. TilePaging tells how many files the current page shows, F_PendingLines
 * builds the pending list text, and the S_ functions apply one user change or a whole-list change
 * to marks.
 */
#include "TileMarks.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int TilePaging::TilesShown() const
{
    // count 40, pageTop 36 and pageSize 36 give 4. A pageTop past count gives 0.
    return std::clamp(count - pageTop, 0, pageSize);
}

QStringList F_PendingLines(const QVector<PhotoMark>& marks, const QStringList& names,
                           const QString& firstPrefix, const QString& secondPrefix)
{
    QStringList lines;
    // Only the shorter of the two lists is walked.
    const qsizetype n = std::min(marks.size(), names.size());
    for (qsizetype i = 0; i < n; ++i) {
        const PhotoMark& m = marks.at(i);
        if (m.Mark == kMarkNone) {
            continue;
        }
        QString line = (m.Mark == kMarkFirst ? firstPrefix : secondPrefix) + names.at(i);
        if (m.Fav != u"0"_s) {
            line += u" お気に入り"_s;
        }
        lines.append(line);
    }
    return lines;
}

void S_CreateChoose(PhotoMark& mark, const QString& code)
{
    mark.Mark = code;
    // Choosing no mark also drops the favourite.
    if (code == kMarkNone) {
        mark.Fav = u"0"_s;
    }
}

void S_CreateFavourite(PhotoMark& mark, bool checked)
{
    mark.Fav = checked ? u"1"_s : u"0"_s;
    // Checking the favourite on an unmarked file gives it the first mark. Unchecking leaves the
    // mark as it is.
    if (checked && mark.Mark == kMarkNone) {
        mark.Mark = kMarkFirst;
    }
}

void S_CreateMarkAll(QVector<PhotoMark>& marks, const QString& code)
{
    for (PhotoMark& m : marks) {
        m.Mark = m.Done ? kMarkNone : code;
    }
}

void S_CancelAll(QVector<PhotoMark>& marks)
{
    for (PhotoMark& m : marks) {
        m.Mark = kMarkNone;
        m.Fav = u"0"_s;
    }
}
