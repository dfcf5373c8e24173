/*
 * Reads and writes 管理DB.ka_hash for duplicate checks, finding a record by year, month, what,
 * serial and type. S_FillFingerprints fills empty hashes batch by batch and reads the files
 * outside each transaction. AlbumFingerprints holds a set of lengths and a map from fingerprint to
 * photo, so Find hashes only files whose size a stored photo has.
 */
#include "Fingerprint.h"

#include "AlbumStore.h"

#include "db/Zel_DBAccess.h"
#include "platform/FileOps.h"
#include "platform/FindFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kPhotoClause = u"Ka_yy = ? AND Ka_mm = ? AND ka_baid = ? AND ka_syaid = ? AND ka_keisiki = ?"_s;
const QString kKeyFields = u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"_s;

QVariantList binds(const AlbumPhoto& photo)
{
    return {photo.yy, photo.mm, photo.what, photo.serial, photo.type};
}

AlbumPhoto readPhoto(Zel_Recordset& rec)
{
    AlbumPhoto photo;
    rec.Get(u"Ka_yy", photo.yy);
    rec.Get(u"Ka_mm", photo.mm);
    rec.Get(u"Ka_dd", photo.dd);
    rec.Get(u"ka_baid", photo.what);
    rec.Get(u"ka_syaid", photo.serial);
    rec.Get(u"ka_keisiki", photo.type);
    return photo;
}

qint64 lengthOf(const QString& fingerprint)
{
    // The number before the first '-', which Find compares with a file's size; kNoFingerprint
    // gives 0.
    return fingerprint.section(u'-', 0, 0).toLongLong();
}

} // namespace

QString AlbumPhoto::path() const
{
    return F_PhotoPath(what, yy, mm, serial, type);
}

QString F_PhotoFingerprint(Zel_DBAccess& db, const AlbumPhoto& photo)
{
    Zel_Recordset rec;
    QString fingerprint;
    if (db.F_MDBSelect(rec, u"ka_hash"_s, u"管理DB"_s, kPhotoClause, {}, binds(photo)) &&
        rec.RecordCount() > 0) {
        rec.MoveFirst();
        rec.Get(u"ka_hash", fingerprint);
    }
    // The unreadable-file mark reads as no fingerprint, as does a failed select or a missing
    // record.
    return fingerprint == kNoFingerprint ? QString() : fingerprint;
}

bool F_StoreFingerprint(Zel_DBAccess& db, const AlbumPhoto& photo, const QString& fingerprint)
{
    QVariantList values{fingerprint};
    values += binds(photo);
    return db.F_MDBUpdate(u"管理DB"_s, u"ka_hash = ?"_s, kPhotoClause, values).One();
}

int S_FillFingerprints(Zel_DBAccess& db, const std::function<bool(int, int)>& progress, int batch)
{
    Zel_Recordset rec;
    // Only records whose ka_hash equals the empty string are picked, so a record given
    // kNoFingerprint is not picked again.
    if (!db.F_MDBSelect(rec, kKeyFields, u"管理DB"_s, u"ka_hash = ?"_s, {}, {QString()})) {
        return -1;
    }
    QVector<AlbumPhoto> missing;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        missing << readPhoto(rec);
    }
    const int total = int(missing.size());
    int done = 0;
    while (done < total) {
        // The files are read before the transaction: the album stays free for other screens meanwhile.
        const int end = std::min(total, done + std::max(1, batch));
        QStringList fingerprints;
        for (int i = done; i < end; ++i) {
            const QString found = Zel_FindFile(missing[i].path());
            const QString fingerprint = found.isEmpty() ? QString() : Zel_FileFingerprint(found);
            fingerprints << (fingerprint.isEmpty() ? kNoFingerprint : fingerprint);
        }
        Zel_Transaction transaction(db);
        if (!transaction.Active()) {
            return -1;
        }
        for (int i = done; i < end; ++i) {
            // A photo changed or removed meanwhile keeps what the change gave it.
            QVariantList values{fingerprints[i - done], QString()};
            values += binds(missing[i]);
            if (!db.F_MDBUpdate(u"管理DB"_s, u"ka_hash = ?"_s, u"ka_hash = ? AND "_s + kPhotoClause,
                                values)) {
                // Returning -1 here still leaves the earlier batches committed.
                return -1;
            }
        }
        if (!transaction.Commit()) {
            return -1;
        }
        done = end;
        if (progress && !progress(done, total)) {
            break;
        }
    }
    // Counts every photo of the committed batches, those given kNoFingerprint included.
    return done;
}

bool AlbumFingerprints::Load(Zel_DBAccess& db)
{
    // Cleared first, so a reload replaces the old contents and a failed one leaves them empty.
    m_lengths.clear();
    m_photos.clear();
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, kKeyFields + u",ka_hash"_s, u"管理DB"_s, QString(), QString())) {
        return false;
    }
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        QString fingerprint;
        rec.Get(u"ka_hash", fingerprint);
        if (!fingerprint.isEmpty() && fingerprint != kNoFingerprint) {
            Add(fingerprint, readPhoto(rec));
        }
    }
    return true;
}

void AlbumFingerprints::Add(const QString& fingerprint, const AlbumPhoto& photo)
{
    m_lengths.insert(lengthOf(fingerprint));
    // When two photos share a fingerprint, the one added last is kept.
    m_photos.insert(fingerprint, photo);
}

std::optional<AlbumPhoto> AlbumFingerprints::Find(const QString& file) const
{
    const QFileInfo info(file);
    // Empty files are never looked up, and the file is read only when its size is one a stored
    // photo has.
    if (m_photos.isEmpty() || info.size() == 0 || !m_lengths.contains(info.size())) {
        return std::nullopt;
    }
    const auto found = m_photos.constFind(Zel_FileFingerprint(file));
    if (found == m_photos.constEnd()) {
        return std::nullopt;
    }
    return *found;
}
