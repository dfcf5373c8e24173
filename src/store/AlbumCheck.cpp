/*
 * Checks the album store against 管理DB after an unclean end or on request, and keeps the mark that
 * tells the next start the album was left open. S_AlbumCheck reads every record into a map keyed
 * by lowercased store path, then scans the month folders, removing leftover temporary copies on
 * the way. Each unrecorded file is then registered, or deleted when it is a hard-linked second
 * name of a recorded file, and records without a file are listed. F_AlbumCheckMessage turns the
 * report into the user's text, and the three mark functions work on one file in the current
 * folder.
 */
#include "AlbumCheck.h"

#include "AlbumEntry.h"
#include "CameraDate.h"
#include "StoreFolders.h"

#include "db/Zel_DBAccess.h"
#include "platform/Exif.h"
#include "platform/FileOps.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <set>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Reads a store file's name: its serial and its type.
bool storeName(const QString& name, int& serial, QString& type)
{
    // The name must be exactly five digits, a dot and a type of one to five characters:
    // "00042.jpg" gives serial 42 and type "jpg". A matching name with serial 0 or above
    // kMaxSerial is still refused.
    static const QRegularExpression pattern(u"^([0-9]{5})\\.(.{1,5})$"_s);
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) {
        return false;
    }
    serial = m.captured(1).toInt();
    type = m.captured(2);
    return serial >= 1 && serial <= kMaxSerial;
}

struct StoreFile {
    int what = 0;
    int yy = 0;
    int mm = 0;
    int serial = 0;
    QString type;
    QString path;
    // The file's identity, to tell a second name of a recorded photo.
    dev_t device = 0;
    ino_t inode = 0;
    // These stay 0 when stat fails, so such a file is never taken for a second name.
    nlink_t links = 0;
};

// Lowercased so that a file and a record differing only in case match: "00042.JPG" and a record of
// type "jpg" give the same key.
QString key(int what, int yy, int mm, int serial, const QString& type)
{
    return F_PhotoPath(what, yy, mm, serial, type).toLower();
}

// Every file of the store's month folders; temporary files of unfinished copies are removed on the
// way.
QVector<StoreFile> scanStore(AlbumCheckReport& report)
{
    QVector<StoreFile> files;
    for (const StoreMonthFolder& folder : Zel_StoreMonthFolders(u"."_s)) {
        const QDir monthDir(folder.path);
        for (const QString& name :
             monthDir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            // Only successful removals are counted; the file is skipped either way, so a temporary
            // file is never registered.
            if (name.startsWith(u".tomorie-"_s) && name.endsWith(u".tmp"_s)) {
                report.tempsRemoved += Zel_RemoveFile(monthDir.filePath(name)).ok() ? 1 : 0;
                continue;
            }
            StoreFile f;
            if (!storeName(name, f.serial, f.type)) {
                continue;
            }
            f.what = folder.what;
            f.yy = folder.yy;
            f.mm = folder.mm;
            f.path = monthDir.filePath(name);
            struct stat st {};
            if (::stat(QFile::encodeName(f.path).constData(), &st) == 0) {
                f.device = st.st_dev;
                f.inode = st.st_ino;
                f.links = st.st_nlink;
            }
            files << f;
        }
    }
    return files;
}

// Falls back to the folder's own name when the place has no row or only a blank name.
QString whatName(Zel_DBAccess& db, int what)
{
    Zel_Recordset rec;
    QString name;
    if (db.F_MDBSelect(rec, u"ba_name"_s, u"場所DB"_s, u"ba_id = ?"_s, {}, {what}) && rec.HasRow() &&
        rec.Get(u"ba_name", name) && !name.trimmed().isEmpty()) {
        return name.trimmed();
    }
    return F_WhatFolder(what);
}

} // namespace

QDate F_CameraDate(const QByteArray& head)
{
    // A head that already starts with a TIFF byte-order header is read whole; anything else is
    // searched for its Exif block first.
    if (head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4))) {
        return Zel_ReadExifTiff(head).taken.date();
    }
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    return Zel_ReadExifTiff(Zel_ExifBlock(buffer)).taken.date();
}

AlbumCheckReport S_AlbumCheck(Zel_DBAccess& db, const std::function<void(int, int)>& progress)
{
    AlbumCheckReport report;
    Zel_Recordset rec;
    // When the table cannot be read, nothing is scanned, so not even temporary files are removed.
    if (!db.F_MDBSelect(rec, u"Ka_yy,Ka_mm,ka_baid,ka_syaid,ka_keisiki"_s, u"管理DB"_s, {}, {})) {
        report.readable = false;
        return report;
    }
    QHash<QString, QString> records; // key -> the record's store path
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        std::int16_t yy = 0;
        std::int16_t mm = 0;
        std::int16_t what = 0;
        std::int32_t serial = 0;
        QString type;
        if (rec.Get(u"Ka_yy", yy) && rec.Get(u"Ka_mm", mm) && rec.Get(u"ka_baid", what) &&
            rec.Get(u"ka_syaid", serial) && rec.Get(u"ka_keisiki", type)) {
            // A row lacking any of the five fields is skipped, so its file later counts as
            // unrecorded.
            records.insert(key(what, yy, mm, serial, type), F_PhotoPath(what, yy, mm, serial, type));
        }
    }
    const QVector<StoreFile> files = scanStore(report);
    const int total = int(files.size());
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QSet<QString> stored;
    std::set<std::pair<dev_t, ino_t>> recordedFiles;
    // This pass runs before any file is judged, so a second name is recognized whichever of its
    // two names the scan lists first.
    for (const StoreFile& f : files) {
        if (f.links > 1 && records.contains(key(f.what, f.yy, f.mm, f.serial, f.type))) {
            recordedFiles.insert({f.device, f.inode});
        }
    }
    for (int i = 0; i < total; ++i) {
        // Progress is told at most about every 100 ms, with a final call of total, total.
        if (progress && sinceProgress.hasExpired(100)) {
            progress(i, total);
            sinceProgress.start();
        }
        const StoreFile& f = files[i];
        const QString k = key(f.what, f.yy, f.mm, f.serial, f.type);
        // Every scanned key goes in before the record check, so missing names only records no file
        // matched; a deleted second name is taken out again below.
        stored.insert(k);
        if (records.contains(k)) {
            continue;
        }
        // The new name of a photo whose move to another folder was cut short: its record still
        // names the old one.
        if (f.links > 1 && recordedFiles.count({f.device, f.inode}) > 0) {
            stored.remove(k);
            report.extraNamesRemoved += Zel_RemoveFile(f.path).ok() ? 1 : 0;
            continue;
        }
        const QDate taken = F_CameraDate(f.path);
        // A file in the 2000/5 folder whose camera date is 2000-05-17 gets day 17; a camera date
        // of 2001-05-17, or none, gives day 1.
        const bool inMonth = taken.isValid() && taken.year() == f.yy && taken.month() == f.mm;
        const PhotoValues v{f.yy, f.mm, inMonth ? taken.day() : 1, f.what, u" "_s, {}};
        // The folder's serial and type are reused, so the file keeps its name; the favourite is
        // "0".
        if (F_InsertPhoto(db, v, f.serial, u"0"_s, f.type)) {
            report.recovered << f.path;
            const QString place = u"なに「%1」 %2年%3月"_s.arg(whatName(db, f.what)).arg(f.yy).arg(f.mm);
            // Each place is listed once, however many photos were registered there.
            if (!report.places.contains(place)) {
                report.places << place;
            }
        } else {
            report.failed << f.path + u": 管理DB に登録できません。"_s;
        }
    }
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (!stored.contains(it.key())) {
            report.missing << it.value();
        }
    }
    report.missing.sort();
    if (progress) {
        progress(total, total);
    }
    return report;
}

QString F_AlbumCheckMessage(const AlbumCheckReport& report)
{
    if (!report.readable) {
        return u"アルバムの点検ができません。管理DB を読めません。"_s;
    }
    // Each list shows at most ten paths and then a count of the rest: thirteen paths give ten
    // lines and "ほか 3 件".
    constexpr int kListed = 10;
    auto list = [](const QStringList& paths) {
        QString text;
        for (qsizetype i = 0; i < std::min<qsizetype>(paths.size(), kListed); ++i) {
            text += u"\n  "_s + QDir::toNativeSeparators(paths[i]);
        }
        if (paths.size() > kListed) {
            text += u"\n  ほか %1 件"_s.arg(paths.size() - kListed);
        }
        return text;
    };
    QStringList parts;
    if (!report.recovered.isEmpty()) {
        parts << u"記録のなかった写真 %1 枚をアルバムに登録し直しました。"
                 u"題名と人物は空のままです。次の なに と年月で見られます:"_s.arg(report.recovered.size()) +
                     list(report.places);
    }
    if (!report.missing.isEmpty()) {
        parts << u"次の %1 枚の写真はファイルが見つかりません (記録は残してあります):"_s.arg(
                     report.missing.size()) +
                     list(report.missing);
    }
    if (!report.failed.isEmpty()) {
        parts << u"次の写真は登録できませんでした:"_s + list(report.failed);
    }
    // Parts are separated by a blank line; with nothing recovered, missing or failed the message
    // is empty, whatever temporary files or second names were removed.
    return parts.join(u"\n\n"_s);
}

bool F_AlbumLeftOpen()
{
    return QFile::exists(QString::fromUtf16(kOpenMark));
}

void S_MarkAlbumOpen()
{
    const QString mark = QString::fromUtf16(kOpenMark);
    QFile file(mark);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The mark holds the process id and a newline, though F_AlbumLeftOpen only checks that the
        // file exists.
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        file.close();
        // The mark must outlast a power cut that the records may not.
        Zel_SyncFolder(u"."_s);
    }
}

void S_MarkAlbumClosed()
{
    QFile::remove(QString::fromUtf16(kOpenMark));
}
