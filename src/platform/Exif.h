#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>

// What a camera writes into its EXIF block that the album uses: how the picture is to be turned
// upright and when it was taken. Read without decoding the picture.
struct ExifFacts {
    int orientation = 0; // 1..8 as the EXIF tag says; 0 when not given
    QDateTime taken;     // DateTimeOriginal, else DateTime; invalid when neither is a real date
};

// The facts of a TIFF structure (the EXIF block after its "Exif\0\0" header). Anything malformed
// gives what could be read before it.
ExifFacts Zel_ReadExifTiff(QByteArrayView tiff);

// The TIFF structure of the EXIF block of a JPEG (APP1), PNG (eXIf) or WebP (EXIF chunk) read from
// `file`; empty when there is none. HEIF keeps its block in an item: see HeifPicture.h.
QByteArray Zel_ExifBlock(QIODevice& file);
