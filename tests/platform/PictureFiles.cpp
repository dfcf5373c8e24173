/*
 * Builds picture files for tests in memory. It makes synthetic images and JPEG bytes, splices a
 * minimal EXIF orientation block into a JPEG, and encodes GIFs, which Qt cannot write. It also has
 * file read and write helpers and a colour check with a tolerance. GifOf emits uncompressed LZW:
 * each pixel is its own 9-bit code, and the code table is cleared often enough that codes never
 * widen.
 */
#include "PictureFiles.h"

#include "PhoneFiles.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdlib>

QImage Quadrants(const QSize& size)
{
    return FourColours(size);
}

QImage PhotoLike(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    // A seeded generator, so the same seed gives the same picture on every run.
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(24));
            // Red follows x and green follows y, each plus up to 23 of noise; & 0xFF wraps values
            // above 255 rather than clamping them.
            line[x] = qRgb((x * 255 / size.width() + noise) & 0xFF, (y * 255 / size.height() + noise) & 0xFF,
                           (seed * 40 + (x ^ y)) & 0xFF);
        }
    }
    return image;
}

QByteArray JpegOf(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The save result is ignored; a failed save leaves the bytes empty.
    image.save(&buffer, "JPG", quality);
    return bytes;
}

QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation)
{
    // APP1 "Exif": a big-endian TIFF header and one IFD holding only the orientation tag (0x0112).
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8);
    exif += QByteArray("\0\x01", 2);                                          // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);                        // tag, SHORT, count 1
    exif += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0'); // value, padding
    exif += QByteArray(4, '\0');                                              // no next IFD
    // The JPEG segment length counts its own two bytes and the payload, but not the FF E1 marker.
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    // Inserted right after the two-byte start-of-image marker, so the EXIF block is the first
    // segment.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray GifOf(const QImage& image)
{
    QVector<QRgb> palette;
    QByteArray indexes;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque, because GIF colours have no alpha and pixels that differ
            // only in alpha must share one entry.
            const QRgb colour = image.pixel(x, y) | 0xFF000000;
            qsizetype index = palette.indexOf(colour);
            if (index < 0) {
                index = palette.size();
                palette.append(colour);
            }
            indexes.append(char(index));
        }
    }
    // Padded to 256 entries to match the table size declared in the header.
    palette.resize(256);
    QByteArray out("GIF89a");
    auto le16 = [&out](int value) {
        out += char(value & 0xFF);
        out += char(value >> 8);
    };
    le16(image.width());
    le16(image.height());
    out += char(0xF7); // global table of 256 entries
    out += char(0);
    out += char(0);
    for (const QRgb colour : palette) {
        out += char(qRed(colour));
        out += char(qGreen(colour));
        out += char(qBlue(colour));
    }
    out += ',';
    le16(0);
    le16(0);
    le16(image.width());
    le16(image.height());
    out += char(0);
    out += char(8); // minimum code size
    // Nine-bit codes only: a clear code before the table would need ten bits.
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs each 9-bit code least significant bit first and flushes whole bytes, so fewer than 8
    // bits stay pending.
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    put(kClear);
    int run = 0;
    for (const char index : std::as_const(indexes)) {
        put(uchar(index));
        // A clear after every 250 literals keeps the decoder's table of added entries below 512,
        // the point where codes would widen to ten bits.
        if (++run == 250) {
            put(kClear);
            run = 0;
        }
    }
    put(kEnd);
    // Flushes the last partial byte of the final code.
    if (count > 0) {
        data += char(bits & 0xFF);
    }
    // GIF image data goes in sub-blocks of at most 255 bytes, each preceded by its length. The
    // zero byte after them ends the data, and ';' ends the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += ';';
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the open succeeds and every byte is written; Truncate drops any earlier
    // content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Near(QRgb actual, const QColor& expected, int tolerance)
{
    // Alpha is not compared.
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

QString SamplesDir()
{
    // TOMORIE_SOURCE_DIR must be a string literal macro, because it is joined with the literal at
    // compile time.
    return QStringLiteral(TOMORIE_SOURCE_DIR "/tests/data");
}
