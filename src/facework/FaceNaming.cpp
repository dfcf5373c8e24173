/*
 * Writes group namings and markings to 顔DB, and the photos' person codes to 管理DB, each call in one
 * Zel_Transaction. readFaces captures the faces' current person and how, plus their distinct
 * photos, before anything is written. F_NameFaces then adds the person to each photo's ka_nameid,
 * recording the old code, and only afterwards sets the faces. F_UndoNaming writes the recorded
 * values back, photos first, then faces.
 */
#include "FaceNaming.h"

#include "db/Zel_DBAccess.h"
#include "store/AlbumStore.h"

#include <QSet>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Binds in the order photoBinds gives them: year, month, what, serial, type.
const QString kPhotoClause = u"Ka_yy = ? AND Ka_mm = ? AND ka_baid = ? AND ka_syaid = ? AND ka_keisiki = ?"_s;

QVariantList photoBinds(const AlbumPhoto& p)
{
    return {p.yy, p.mm, p.what, p.serial, p.type};
}

// The faces' rows as they stand, and their photos (each once, in the order first met).
bool readFaces(Zel_DBAccess& db, const std::vector<int>& faceIds, FaceNamingUndo& undo,
               std::vector<AlbumPhoto>& photos)
{
    // Photos are deduplicated by album path, so a photo holding several of the faces is read and
    // updated once.
    QSet<QString> seen;
    for (int id : faceIds) {
        Zel_Recordset rec;
        if (!db.F_MDBSelect(rec, u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_naid,kao_how"_s,
                            u"顔DB"_s, u"kao_id = ?"_s, QString(), {id}) ||
            rec.RecordCount() != 1) {
            return false;
        }
        FaceNamingUndo::Face face;
        face.id = id;
        QVariant naid;
        rec.Field(u"kao_naid", naid);
        // A null kao_naid stays an invalid QVariant, so undo writes null back rather than 0.
        face.person = rec.IsNull(u"kao_naid") ? QVariant() : naid;
        std::int32_t how = 0;
        rec.Get(u"kao_how", how);
        face.how = how;
        undo.faces.push_back(face);

        AlbumPhoto p;
        std::int32_t v = 0;
        rec.Get(u"kao_yy", v);
        p.yy = v;
        rec.Get(u"kao_mm", v);
        p.mm = v;
        rec.Get(u"kao_baid", v);
        p.what = v;
        rec.Get(u"kao_syaid", v);
        p.serial = v;
        rec.Get(u"kao_keisiki", p.type);
        if (!seen.contains(p.path())) {
            seen.insert(p.path());
            photos.push_back(p);
        }
    }
    return true;
}

bool setFace(Zel_DBAccess& db, int id, const QVariant& person, int how)
{
    return db.F_MDBUpdate(u"顔DB"_s, u"kao_naid = ?, kao_how = ?"_s, u"kao_id = ?"_s, {person, how, id})
        .One();
}

} // namespace

FaceNamingResult F_NameFaces(Zel_DBAccess& db, const std::vector<int>& faceIds, int person)
{
    FaceNamingResult result;
    // No person or no faces gives Failed with an empty undo.
    if (person <= 0 || faceIds.empty()) {
        return result;
    }
    Zel_Transaction transaction(db);
    if (!transaction.Active()) {
        return result;
    }
    std::vector<AlbumPhoto> photos;
    if (!readFaces(db, faceIds, result.undo, photos)) {
        // Each early return from here on clears the undo, so a result that is not Named never
        // carries one.
        result.undo = {};
        return result;
    }
    for (const AlbumPhoto& photo : photos) {
        Zel_Recordset rec;
        if (!db.F_MDBSelect(rec, u"ka_nameid"_s, u"管理DB"_s, kPhotoClause, QString(), photoBinds(photo)) ||
            rec.RecordCount() != 1) {
            result.undo = {};
            return result;
        }
        QString code;
        rec.Get(u"ka_nameid", code);
        QVector<Int16> ids = F_PersonIds(code);
        // A photo that already lists the person is kept out of undo, so undoing never removes a
        // person who was there before.
        if (ids.contains(Int16(person))) {
            continue;
        }
        // The loop goes on past a full photo so that tooMany lists every such photo, not just the
        // first.
        if (ids.size() >= kMaxPersons) {
            result.tooMany << photo.path();
            continue;
        }
        ids.append(Int16(person));
        if (!db.F_MDBUpdate(u"管理DB"_s, u"ka_nameid = ?"_s, kPhotoClause,
                            QVariantList{F_PersonCode(ids)} + photoBinds(photo))
                 .One()) {
            result.undo = {};
            return result;
        }
        // The code from before the append, which F_UndoNaming writes back.
        result.undo.photos.push_back({photo, code});
    }
    if (!result.tooMany.isEmpty()) {
        result.outcome = FaceNamingResult::TooManyPersons;
        result.undo = {};
        return result; // rolled back
    }
    // Faces change only after every photo has succeeded.
    for (int id : faceIds) {
        if (!setFace(db, id, person, int(FaceHow::ByUser))) {
            result.undo = {};
            return result;
        }
    }
    if (!transaction.Commit()) {
        result.undo = {};
        return result;
    }
    result.outcome = FaceNamingResult::Named;
    result.photosChanged = int(result.undo.photos.size());
    return result;
}

bool F_MarkFacesNobody(Zel_DBAccess& db, const std::vector<int>& faceIds, FaceNamingUndo* undo)
{
    Zel_Transaction transaction(db);
    FaceNamingUndo before;
    std::vector<AlbumPhoto> photos;
    if (!transaction.Active() || !readFaces(db, faceIds, before, photos)) {
        return false;
    }
    for (int id : faceIds) {
        if (!setFace(db, id, QVariant(), int(FaceHow::Nobody))) {
            return false;
        }
    }
    if (!transaction.Commit()) {
        return false;
    }
    // The undo is filled only after the commit; it holds faces only, so undoing it leaves the
    // photos' persons alone.
    if (undo) {
        *undo = std::move(before);
    }
    return true;
}

bool F_UndoNaming(Zel_DBAccess& db, const FaceNamingUndo& undo)
{
    Zel_Transaction transaction(db);
    if (!transaction.Active()) {
        return false;
    }
    // Photos first, then faces, the same order in which F_NameFaces wrote them.
    for (const FaceNamingUndo::Photo& p : undo.photos) {
        if (!db.F_MDBUpdate(u"管理DB"_s, u"ka_nameid = ?"_s, kPhotoClause,
                            QVariantList{p.persons} + photoBinds(p.photo))
                 .One()) {
            return false;
        }
    }
    for (const FaceNamingUndo::Face& f : undo.faces) {
        if (!setFace(db, f.id, f.person, f.how)) {
            return false;
        }
    }
    return transaction.Commit();
}
