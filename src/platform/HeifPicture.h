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

    // Upright natural size; empty when the file cannot be read.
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
    ExifFacts m_exif;
};

// Whether a file header (its first 12 bytes or more) is that of a HEIF still picture.
bool Zel_IsHeif(const QByteArray& head);

// The picture turned upright from EXIF orientation `orientation` (1..8), as JPEG's reader does.
QImage Zel_TurnUpright(const QImage& image, int orientation);
