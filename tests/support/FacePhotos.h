#pragma once
// The test portraits, and the photo records the face tests' albums keep them under.

#include "store/Fingerprint.h"

#include <QString>

inline const QString kFaces = QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data/faces/");
inline constexpr int kWhat = 3;

// Photo `serial` of the test album: 2012-06-15, what kWhat, a JPEG.
inline AlbumPhoto albumPhoto(int serial)
{
    AlbumPhoto p;
    p.yy = 2012;
    p.mm = 6;
    p.dd = 15;
    p.what = kWhat;
    p.serial = serial;
    p.type = QStringLiteral("JPG");
    return p;
}
