/*
 * Builds test photos and checks how they are shown. FourColours paints a four-colour picture,
 * JpegWithExif encodes it as a JPEG with a hand-built EXIF block, and MakeHeic converts such a
 * file to HEIC with heif-enc. UprightCorners and TurnedCorners predict the corner colours of a
 * correctly turned picture. Corners and SameColours compare a decoded picture against that
 * prediction, within a tolerance.
 */
#include "PhoneFiles.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>

#include <cstdlib>

QImage FourColours(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // Odd sizes give the extra column and row to the right and bottom quadrants: a width of 5
    // paints 2 columns red and 3 green.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

std::array<QColor, 4> UprightCorners(int orientation)
{
    const QColor r(Qt::red), g(Qt::green), b(Qt::blue), y(Qt::yellow);
    // Stored: r g / b y. Upright corners in reading order for EXIF orientations 1..8.
    switch (orientation) {
    case 2:
        return {g, r, y, b};
    case 3:
        return {y, b, g, r};
    case 4:
        return {b, y, r, g};
    case 5:
        return {r, b, g, y};
    case 6:
        return {b, r, y, g};
    case 7:
        return {y, g, b, r};
    case 8:
        return {g, y, r, b};
    // Orientation 1 and any value outside 2..8 leave the stored layout as it is.
    default:
        return {r, g, b, y};
    }
}

std::array<QColor, 4> TurnedCorners(int orientation, int turn)
{
    std::array<QColor, 4> c = UprightCorners(orientation);
    // A quarter turn clockwise: the bottom left corner goes to the top left, and so on round.
    for (int t = 0; t < ((turn % 4) + 4) % 4; ++t) {
        // The new corners in reading order are the old bottom left, top left, bottom right and top
        // right.
        c = {c[2], c[0], c[3], c[1]};
    }
    return c;
}

std::array<QRgb, 4> Corners(const QImage& image)
{
    // Samples sit one eighth in from each edge, well inside each quadrant: a 64 by 48 image is
    // read at x 8 and 55, y 6 and 41.
    const int x0 = image.width() / 8;
    const int y0 = image.height() / 8;
    const int x1 = image.width() - 1 - x0;
    const int y1 = image.height() - 1 - y0;
    return {image.pixel(x0, y0), image.pixel(x1, y0), image.pixel(x0, y1), image.pixel(x1, y1)};
}

bool SameColours(const std::array<QRgb, 4>& actual, const std::array<QColor, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i) {
        const QRgb a = actual.at(i);
        const QColor& e = expected.at(i);
        // Each channel may stray by up to 70 from the expected colour, which leaves room for JPEG
        // and HEIC loss; alpha is not compared.
        if (std::abs(qRed(a) - e.red()) > 70 || std::abs(qGreen(a) - e.green()) > 70 ||
            std::abs(qBlue(a) - e.blue()) > 70) {
            return false;
        }
    }
    return true;
}

QByteArray JpegWithExif(const QImage& image, int orientation, const QByteArray& dateTime,
                        const QByteArray& dateOriginal)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 92);

    // Big-endian TIFF: IFD0 (orientation, DateTime, pointer to the EXIF IFD), the EXIF IFD
    // (DateTimeOriginal), then the two 20-byte texts.
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    QVector<Entry> ifd0;
    QVector<Entry> exifIfd;
    QByteArray texts;
    auto be16 = [](QByteArray& out, quint16 v) {
        out += char(v >> 8);
        out += char(v & 0xFF);
    };
    auto be32 = [&be16](QByteArray& out, quint32 v) {
        be16(out, quint16(v >> 16));
        be16(out, quint16(v & 0xFFFF));
    };
    // Offsets are known once the entry counts are: header 8, IFD0, EXIF IFD, texts.
    const int n0 =
        (orientation > 0 ? 1 : 0) + (dateTime.isEmpty() ? 0 : 1) + (dateOriginal.isEmpty() ? 0 : 1);
    const int n1 = dateOriginal.isEmpty() ? 0 : 1;
    const quint32 ifd0Size = 2 + 12 * quint32(n0) + 4;
    const quint32 exifAt = 8 + ifd0Size;
    const quint32 textsAt = exifAt + (n1 ? 2 + 12 + 4 : 0);
    auto addText = [&](const QByteArray& text) {
        const quint32 at = textsAt + quint32(texts.size());
        // Every text is cut or space-padded to 19 characters and ends in a NUL, so it always fills
        // the 20 bytes its entry's count declares.
        texts += text.left(19).leftJustified(19, ' ') + '\0';
        return at;
    };
    if (orientation > 0) {
        // A SHORT (type 3) value sits in the first two bytes of the big-endian value field, hence
        // the shift by 16.
        ifd0.append({0x0112, 3, 1, quint32(orientation) << 16});
    }
    if (!dateTime.isEmpty()) {
        ifd0.append({0x0132, 2, 20, addText(dateTime)});
    }
    // Entries go in ascending tag order, as TIFF readers expect. The EXIF IFD pointer (type 4,
    // LONG) holds the offset computed above, counted from the TIFF header.
    if (!dateOriginal.isEmpty()) {
        ifd0.append({0x8769, 4, 1, exifAt});
        exifIfd.append({0x9003, 2, 20, addText(dateOriginal)});
    }
    QByteArray tiff("MM\0\x2A", 4);
    be32(tiff, 8);
    auto writeIfd = [&](const QVector<Entry>& entries) {
        be16(tiff, quint16(entries.size()));
        for (const Entry& e : entries) {
            be16(tiff, e.tag);
            be16(tiff, e.type);
            be32(tiff, e.count);
            be32(tiff, e.value);
        }
        be32(tiff, 0);
    };
    writeIfd(ifd0);
    if (n1) {
        writeIfd(exifIfd);
    }
    tiff += texts;
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The APP1 length counts its own two bytes but not the FF E1 marker.
    be16(segment, quint16(body.size() + 2));
    segment += body;
    // The segment goes right after the two-byte start-of-image marker, ahead of everything Qt's
    // encoder wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

bool MakeHeic(const QString& jpegPath, const QString& heicPath, int thumbnail)
{
    QStringList arguments = {QStringLiteral("-q"), QStringLiteral("85")};
    if (thumbnail > 0) {
        arguments << QStringLiteral("-t") << QString::number(thumbnail);
    }
    arguments << QStringLiteral("-o") << heicPath << jpegPath;
    QProcess process;
    process.start(QStringLiteral("heif-enc"), arguments);
    // False when heif-enc cannot start, runs past two minutes, crashes, exits non-zero or leaves
    // no output file.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0 && QFile::exists(heicPath);
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Any existing file is truncated, and a short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
