#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class HeifPicture;

// The most pixels one decode gives: 32 megapixels, 128 MiB at four bytes a pixel (Qt's own readers
// refuse more by default). Tiles and screens ask for far less; a photo printed whole is scaled down
// to it, still more than a 300 dpi print of A3 needs.
inline constexpr qint64 kMaxOutputPixels = qint64(32) * 1024 * 1024;
class QImageReader;

// One picture file opened for decoding. Its type comes from its content, not its name: JPEG, BMP,
// GIF, ICO, PNG and WebP through Qt's readers, HEIF/HEIC through libheif, EMF through libemf2svg and
// Qt SVG; anything else is refused.
// Opening reads only the header, so the upright size is known before the decode size is chosen.
// Safe to use on any thread; one object belongs to one thread.
class PictureSource {
public:
    // `file` is an existing path (the case-insensitive lookup is the caller's).
    explicit PictureSource(const QString& file);
    ~PictureSource();
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // Upright natural size (EXIF orientation applied); empty when the file is not a complete picture.
    // What the header says until decode() finds the picture itself of another size (HEIF).
    QSize natural() const { return m_natural; }
    // False when the stored pixels must be turned or mirrored to stand upright.
    bool storedUpright() const { return m_upright; }
    // The type found in the content: "jpeg", "png", "gif", "bmp", "ico", "webp", "heif" or "emf";
    // empty when the file is not a picture of a listed type.
    QByteArray kind() const { return m_natural.isEmpty() ? QByteArray() : m_kind; }
    // When the camera took it (EXIF DateTimeOriginal, else DateTime); invalid when unknown.
    QDateTime cameraDate() const { return m_taken; }

    // Upright picture at `size`, scaled while decoding where the format allows; an empty size gives
    // the natural size. Never more than kMaxOutputPixels: a larger size is scaled down, the shape kept.
    // Null when the picture cannot be decoded. Call once.
    QImage decode(const QSize& size);

private:
    QString m_file;
    std::unique_ptr<QImageReader> m_reader; // null for EMF and HEIF
    std::unique_ptr<HeifPicture> m_heif;
    bool m_emf = false;
    bool m_upright = true;
    QByteArray m_kind;
    QDateTime m_taken;
    bool m_sideways = false; // stored rotated by 90 degrees: the reader's scaled size is transposed
    QSize m_natural;
};

// How many picture files have been opened (their headers read) and how many pictures decoded in this
// process: tests and benchmarks see through them whether a page came from thumbnails.
qint64 Zel_PictureOpens();
qint64 Zel_PictureDecodes();

inline constexpr qint64 kEmfHeaderBytes = 88;
// EMF: the picture frame of the header (0.01 mm) in pixels at 96 dpi, not the drawing's device units;
// empty when `header` is not an EMF header or the file is shorter than the header says.
QSize Zel_EmfNaturalSize(const QByteArray& header, qint64 fileSize);
// EMF drawn into `size` on white; null when it cannot be converted.
QImage Zel_RenderEmf(const QByteArray& data, const QSize& size);
