/*
 * Decides whether the date a camera wrote into a photo may be used, turns it into a tile's text,
 * and writes usable dates into the batch's per-photo date arrays. S_UseCameraDates reads each
 * marked photo's date, classifies it with F_CameraDateUse, and copies only Usable dates into
 * G_PhotoYY/MM/DD, counting future and pre-era dates as refused.
 */
#include "CameraDateUse.h"

#include "db/Zel_ConstDef.h"

#include <QDir>

using namespace Qt::StringLiterals;

CameraDateUse F_CameraDateUse(const QDate& taken, const EraList& eras, const QDate& today)
{
    if (!taken.isValid()) {
        return CameraDateUse::None;
    }
    if (taken > today) {
        return CameraDateUse::Future;
    }
    // Finds the earliest valid era start in any order of the list, skipping eras without a valid
    // start. For example, starts 1989-01-08 and 1926-12-25 give 1926-12-25.
    QDate first;
    for (const Era& era : eras) {
        if (era.start.isValid() && (!first.isValid() || era.start < first)) {
            first = era.start;
        }
    }
    // An empty list, or one with no valid start, leaves first invalid, so every dated photo that
    // is not in the future counts as BeforeEras. The future test runs first, so a date that is
    // both future and pre-era is Future.
    if (!first.isValid() || taken < first) {
        return CameraDateUse::BeforeEras;
    }
    return CameraDateUse::Usable;
}

QString F_CameraDateText(const QDate& taken, CameraDateUse use)
{
    // An empty text is what the creation screen reads as "no record".
    if (use == CameraDateUse::None || !taken.isValid()) {
        return {};
    }
    QString text = u"撮影 "_s + F_DateText(taken);
    if (use == CameraDateUse::Future) {
        text += u"（未来の日付）"_s;
    } else if (use == CameraDateUse::BeforeEras) {
        text += u"（元号の範囲外）"_s;
    }
    return text;
}

CameraDatesUsed S_UseCameraDates(const QVector<PhotoMark>& marks, const QString& folder,
                                 const QStringList& files, const EraList& eras, const QDate& today)
{
    CameraDatesUsed result;
    const QDir dir(folder);
    // marks and files are walked in step by index, and the shorter list bounds the loop.
    for (int p = 0; p < marks.size() && p < files.size(); ++p) {
        const PhotoMark& mark = marks.at(p);
        // Only photos not yet done and carrying one of the two copy/move marks are read.
        if (mark.Done || (mark.Mark != kMarkFirst && mark.Mark != kMarkSecond)) {
            continue;
        }
        const QDate taken = F_CameraDate(dir.filePath(files.at(p)));
        const CameraDateUse use = F_CameraDateUse(taken, eras, today);
        // Month and day are zero-padded to two digits, so 1988-05-03 gives "1988", "05", "03". A
        // photo with no entry in G_PhotoYY counts as neither used nor refused.
        if (use == CameraDateUse::Usable && p < G_PhotoYY.size()) {
            G_PhotoYY[p] = QString::number(taken.year());
            G_PhotoMM[p] = F_ZeroPad(taken.month(), 2);
            G_PhotoDD[p] = F_ZeroPad(taken.day(), 2);
            ++result.used;
        } else if (use == CameraDateUse::Future || use == CameraDateUse::BeforeEras) {
            ++result.refused;
        }
    }
    return result;
}
