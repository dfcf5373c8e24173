/*
 * Maps 顔DB rows to FaceRow values for one photo at a time, and reads the named faces and the
 * register's persons for the matcher. Descriptors are stored as base64 text through
 * F_DescriptorText and F_DescriptorFromText. F_StorePhotoFaces writes a photo's faces once, or a
 * single empty-box row when none were found. F_PhotoFaces tells those states apart: no rows, only
 * the empty-box row, or faces.
 */
#include "FaceTable.h"

#include "db/Zel_DBAccess.h"
#include "master/PeopleTable.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"顔DB"_s;
const QString kFields = u"kao_id,kao_x,kao_y,kao_w,kao_h,kao_desc,kao_naid,kao_how"_s;
const QString kOfPhoto =
    u"kao_yy = ? AND kao_mm = ? AND kao_baid = ? AND kao_syaid = ? AND kao_keisiki = ?"_s;

QVariantList photoBinds(const AlbumPhoto& p)
{
    return {p.yy, p.mm, p.what, p.serial, p.type};
}

// The value stays 0 when Get does not set it.
int intField(Zel_Recordset& rec, QStringView name)
{
    std::int32_t value = 0;
    rec.Get(name, value);
    return value;
}

} // namespace

QString F_DescriptorText(const FaceDescriptor& descriptor)
{
    // Four bytes per float, little-endian whatever the host; the header's 128 floats make 512
    // bytes, which is 684 base64 characters.
    QByteArray bytes(int(sizeof(float) * descriptor.size()), Qt::Uninitialized);
    for (size_t i = 0; i < descriptor.size(); ++i) {
        qToLittleEndian(descriptor[i], bytes.data() + i * sizeof(float));
    }
    return QString::fromLatin1(bytes.toBase64());
}

bool F_DescriptorFromText(const QString& text, FaceDescriptor& descriptor)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Bad base64, or any length but the exact byte count, fails and leaves descriptor as it was;
    // an empty text, as on the empty-box row, decodes to zero bytes and fails too.
    if (!decoded || decoded.decoded.size() != qsizetype(sizeof(float) * descriptor.size())) {
        return false;
    }
    for (size_t i = 0; i < descriptor.size(); ++i) {
        descriptor[i] = qFromLittleEndian<float>(decoded.decoded.constData() + i * sizeof(float));
    }
    return true;
}

std::optional<std::vector<FaceRow>> F_PhotoFaces(Zel_DBAccess& db, const AlbumPhoto& photo)
{
    Zel_Recordset rec;
    // No rows at all means the photo was never analysed; ordering by kao_x gives the faces left to
    // right.
    if (!db.F_MDBSelect(rec, kFields, kTable, kOfPhoto, u"kao_x"_s, photoBinds(photo)) ||
        rec.RecordCount() == 0) {
        return std::nullopt;
    }
    std::vector<FaceRow> faces;
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        FaceRow face;
        face.id = intField(rec, u"kao_id");
        face.box = QRect(intField(rec, u"kao_x"), intField(rec, u"kao_y"), intField(rec, u"kao_w"),
                         intField(rec, u"kao_h"));
        if (face.box.isEmpty()) {
            continue; // the mark of a photo without faces
        }
        QString text;
        rec.Get(u"kao_desc", text);
        if (!F_DescriptorFromText(text, face.descriptor)) {
            continue;
        }
        face.person = intField(rec, u"kao_naid");
        face.how = static_cast<FaceHow>(intField(rec, u"kao_how"));
        // A row without a person cannot stay Suggested or Learned: it reads as Unnamed, unless it
        // was marked Nobody.
        if (face.person == 0 && face.how != FaceHow::Nobody) {
            face.how = FaceHow::Unnamed;
        }
        faces.push_back(face);
    }
    return faces;
}

FacesStored F_StorePhotoFaces(Zel_DBAccess& db, const AlbumPhoto& photo,
                              const std::vector<FoundPhotoFace>& faces)
{
    Zel_Transaction transaction(db);
    if (!transaction.Active()) {
        return FacesStored::Failed;
    }
    Zel_Recordset rec;
    if (!db.F_MDBSelect(rec, u"ka_syaid"_s, u"管理DB"_s,
                        u"Ka_yy = ? AND Ka_mm = ? AND ka_baid = ? AND ka_syaid = ? AND ka_keisiki = ?"_s,
                        QString(), photoBinds(photo))) {
        return FacesStored::Failed;
    }
    // The photo record must still exist, and then no face row may exist for it yet, so a second
    // run on the same photo gets AlreadyAnalysed.
    if (rec.RecordCount() == 0) {
        return FacesStored::PhotoGone;
    }
    if (!db.F_MDBSelect(rec, u"kao_id"_s, kTable, kOfPhoto, QString(), photoBinds(photo))) {
        return FacesStored::Failed;
    }
    if (rec.RecordCount() > 0) {
        return FacesStored::AlreadyAnalysed;
    }
    const QString fields =
        u"kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_x,kao_y,kao_w,kao_h,kao_desc,kao_naid,kao_how"_s;
    const QString values = u"?,?,?,?,?,?,?,?,?,?,?,?"_s;
    // Each row starts unnamed: kao_naid null, how Unnamed.
    auto insert = [&](const QRect& box, const QString& descriptor) {
        QVariantList binds = photoBinds(photo);
        binds << box.x() << box.y() << box.width() << box.height() << descriptor << QVariant()
              << int(FaceHow::Unnamed);
        return db.F_MDBInsert(kTable, fields, values, binds).One();
    };
    // QRect() has zero width, so this marker row is skipped by F_PhotoFaces and, through kao_w >=
    // 1, by F_UnnamedFaces.
    if (faces.empty() && !insert(QRect(), QString())) {
        return FacesStored::Failed;
    }
    for (const FoundPhotoFace& face : faces) {
        if (!insert(face.box, F_DescriptorText(face.descriptor))) {
            return FacesStored::Failed;
        }
    }
    return transaction.Commit() ? FacesStored::Stored : FacesStored::Failed;
}

bool F_SetFacePerson(Zel_DBAccess& db, int faceId, int person, FaceHow how)
{
    // A person of 0 or less stores null and, unless how is Nobody, Unnamed whatever how says.
    const QVariant naid = person > 0 ? QVariant(person) : QVariant();
    const int stored = person > 0 || how == FaceHow::Nobody ? int(how) : int(FaceHow::Unnamed);
    // ByUser and Nobody overwrite any row; other hows match only rows that are now Unnamed,
    // Learned or Suggested, so a Learned naming of a face the user named matches no row and
    // changes nothing.
    if (how == FaceHow::ByUser || how == FaceHow::Nobody) {
        return db.F_MDBUpdate(kTable, u"kao_naid = ?, kao_how = ?"_s, u"kao_id = ?"_s, {naid, stored, faceId})
                   .Rows() >= 0;
    }
    // What the program works out never replaces what the user said.
    return db.F_MDBUpdate(kTable, u"kao_naid = ?, kao_how = ?"_s,
                          u"kao_id = ? AND (kao_how = ? OR kao_how = ? OR kao_how = ?)"_s,
                          {naid, stored, faceId, int(FaceHow::Unnamed), int(FaceHow::Learned),
                           int(FaceHow::Suggested)})
               .Rows() >= 0;
}

std::vector<FacePerson> F_FacePersons(Zel_DBAccess& db)
{
    std::vector<FacePerson> persons;
    Zel_Recordset rec;
    // A failed read gives an empty list.
    if (!db.F_MDBSelect(rec, u"na_id,na_yy,na_mm,na_dd"_s, u"名前DB"_s, QString(), QString())) {
        return persons;
    }
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        StoredPerson stored;
        rec.Get(u"na_yy", stored.year);
        rec.Get(u"na_mm", stored.month);
        rec.Get(u"na_dd", stored.day);
        // A person without a usable stored birth gets an invalid QDate.
        const std::optional<BirthDate> birth = F_StoredBirth(stored);
        persons.push_back(
            {intField(rec, u"na_id"), birth ? QDate(birth->year, birth->month, birth->day) : QDate()});
    }
    return persons;
}

std::vector<NamedFace> F_NamedFaces(Zel_DBAccess& db)
{
    std::vector<NamedFace> faces;
    Zel_Recordset rec;
    // Only ByUser and Learned faces with a person serve as examples; Suggested and Nobody rows do
    // not.
    if (!db.F_MDBSelect(rec, u"kao_yy,kao_mm,kao_desc,kao_naid"_s, kTable,
                        u"kao_naid >= 1 AND (kao_how = ? OR kao_how = ?)"_s, QString(),
                        {int(FaceHow::ByUser), int(FaceHow::Learned)})) {
        return faces;
    }
    faces.reserve(size_t(rec.RecordCount()));
    for (rec.MoveFirst(); rec.HasRow(); rec.MoveNext()) {
        NamedFace face;
        QString text;
        rec.Get(u"kao_desc", text);
        if (!F_DescriptorFromText(text, face.descriptor)) {
            continue;
        }
        face.person = intField(rec, u"kao_naid");
        // The month is clamped to 1..12, so an out-of-range stored month such as 0 becomes
        // January.
        face.taken = QDate(intField(rec, u"kao_yy"), std::clamp(intField(rec, u"kao_mm"), 1, 12), 15);
        faces.push_back(face);
    }
    return faces;
}
