#include "FaceRows.h"

#include "db/Zel_DBAccess.h"

using namespace Qt::StringLiterals;

namespace {

// The photo's file, as 顔DB names it; the type in any letter case, as the store's names are.
const QString kFaceOfPhoto =
    u"kao_yy = ? AND kao_mm = ? AND kao_baid = ? AND kao_syaid = ? AND kao_keisiki = ?"_s;

QVariantList fileBinds(const AlbumPhoto& p)
{
    return {p.yy, p.mm, p.what, p.serial, p.type};
}

} // namespace

bool F_MoveFaces(Zel_DBAccess& db, const AlbumPhoto& from, const AlbumPhoto& to)
{
    QVariantList binds{to.yy, to.mm, to.what, to.serial, to.type};
    binds << fileBinds(from);
    return db.F_MDBUpdate(u"顔DB"_s,
                          u"kao_yy = ?, kao_mm = ?, kao_baid = ?, kao_syaid = ?, kao_keisiki = ?"_s,
                          kFaceOfPhoto, binds);
}

bool F_DropFaces(Zel_DBAccess& db, const AlbumPhoto& photo)
{
    return db.F_MDBDelete(u"顔DB"_s, kFaceOfPhoto, fileBinds(photo));
}
