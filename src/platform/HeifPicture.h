#pragma once

#include "Exif.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// HEIF/HEIC pictures through libheif. Upright by what the file carries: its own rotation and
// mirroring boxes when it has them (libheif applies those), else its EXIF orientation, which
// encoders that keep the stored pixels as the camera gave them write instead.
class HeifPicture {
public:
    explicit HeifPicture(const QString& file);
    ~HeifPicture();
    HeifPicture(const HeifPicture&) = delete;
    HeifPicture& operator=(const HeifPicture&) = delete;

    // Upright natural size; empty when the file cannot be read. The header's size until a decode
    // of the picture itself finds another one.
    QSize natural() const { return m_natural; }
    // True when the stored pixels are already upright (no turning of any kind).
    bool storedUpright() const { return m_upright; }
    const ExifFacts& exif() const { return m_exif; }
    // Upright at `size` (empty: natural size). A thumbnail the file carries is used when it is at
    // least as large as the size asked for, which spares decoding the full picture for a tile.
    QImage decode(const QSize& size);

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    QSize m_natural;
    bool m_upright = true;
    int m_exifTurn = 1; // the EXIF orientation still to apply after libheif's decode
    QImage m_decoded;   // the picture decoded while opening, kept for the first decode
    ExifFacts m_exif;
};

// No picture larger than this is decoded whole: 128 megapixels, about 400 MB as 8-bit RGB. libheif
// always decodes a HEIF picture at its full size.
inline constexpr qint64 kMaxDecodePixels = qint64(128) * 1024 * 1024;

// Whether a file header (its first 12 bytes or more) is that of a HEIF still picture libheif can
// decode (HEVC or AV1).
bool Zel_IsHeif(const QByteArray& head);

// The picture turned upright from EXIF orientation `orientation` (1..8), as JPEG's reader does.
QImage Zel_TurnUpright(const QImage& image, int orientation);
