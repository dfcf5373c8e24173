#include "PictureSource.h"

#include "Exif.h"
#include "HeifPicture.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

// The listed photo types; other formats Qt happens to read (PBM, XPM, SVG…) stay refused.
bool isListedFormat(const QByteArray& format)
{
    static const std::array<QByteArray, 6> listed = {"jpeg", "bmp", "gif", "ico", "png", "webp"};
    return std::find(listed.begin(), listed.end(), format.toLower()) != listed.end();
}

bool isEmf(QFile& file)
{
    char head[44];
    if (file.read(head, sizeof head) != qint64(sizeof head)) {
        return false;
    }
    return head[0] == 1 && head[1] == 0 && head[2] == 0 && head[3] == 0 && head[40] == ' ' &&
           head[41] == 'E' && head[42] == 'M' && head[43] == 'F';
}

// A JPEG cut short still decodes, its missing rows grey. A complete one has an end-of-image marker
// after its first scan; entropy-coded data never holds that byte pair, so a search from the end
// stops at the real one (usually in the first chunk, past any trailer a camera appends).
bool jpegIsComplete(QFile& file)
{
    qint64 pos = 2;
    qint64 scan = -1;
    while (scan < 0) {
        if (!file.seek(pos)) {
            return false;
        }
        const QByteArray marker = file.read(4);
        if (marker.size() < 2 || uchar(marker[0]) != 0xFF) {
            return false;
        }
        const uchar code = uchar(marker[1]);
        if (code == 0xFF) {
            ++pos; // fill byte
        } else if (code == 0xDA) {
            scan = pos;
        } else if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            pos += 2;
        } else if (code == 0xD9 || marker.size() < 4) {
            return false;
        } else {
            pos += 2 + ((uchar(marker[2]) << 8) | uchar(marker[3]));
        }
    }
    constexpr qint64 kChunk = 64 * 1024;
    qint64 end = file.size();
    while (end > scan + 2) {
        const qint64 begin = std::max(scan + 2, end - kChunk);
        if (!file.seek(begin)) {
            return false;
        }
        // One byte of overlap so a marker split across chunks is still found.
        const QByteArray chunk = file.read(std::min(end + 1, file.size()) - begin);
        if (chunk.contains("\xFF\xD9")) {
            return true;
        }
        end = begin;
    }
    return false;
}

// A BMP cut short decodes with its missing rows blank: the pixel data must fit the file.
bool bmpIsComplete(QFile& file)
{
    if (!file.seek(0)) {
        return false;
    }
    const QByteArray head = file.read(38);
    if (head.size() < 26) {
        return false;
    }
    const char* p = head.constData();
    const qint64 dataStart = qFromLittleEndian<quint32>(p + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 depth = 0;
    quint32 compression = 0;
    qint64 imageBytes = 0;
    if (infoSize == 12) {
        width = qFromLittleEndian<quint16>(p + 18);
        height = qFromLittleEndian<quint16>(p + 20);
        depth = qFromLittleEndian<quint16>(p + 24);
    } else if (head.size() == 38) {
        width = qFromLittleEndian<qint32>(p + 18);
        height = std::abs(qint64(qFromLittleEndian<qint32>(p + 22))); // negative: stored top down
        depth = qFromLittleEndian<quint16>(p + 28);
        compression = qFromLittleEndian<quint32>(p + 30);
        imageBytes = qFromLittleEndian<quint32>(p + 34);
    } else {
        return false;
    }
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    const qint64 rowBytes = (width * depth + 31) / 32 * 4;
    const qint64 end = dataStart + (plain ? rowBytes * height : imageBytes);
    return end <= file.size();
}

// A GIF cut short decodes with its missing rows blank: the first picture's data must end in the file.
bool gifIsComplete(QFile& file)
{
    qint64 pos = 13;
    if (!file.seek(10)) {
        return false;
    }
    auto byteAt = [&file](qint64 at) -> int {
        char c;
        return file.seek(at) && file.getChar(&c) ? uchar(c) : -1;
    };
    auto tableBytes = [](int flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    const int screenFlags = byteAt(10);
    if (screenFlags < 0) {
        return false;
    }
    pos += tableBytes(screenFlags);
    // Skips data sub-blocks from `pos` through their terminator; false when the file ends first.
    auto skipBlocks = [&](qint64& at) {
        for (int length = byteAt(at); length != 0; length = byteAt(at)) {
            if (length < 0) {
                return false;
            }
            at += 1 + length;
        }
        ++at;
        return true;
    };
    for (;;) {
        const int introducer = byteAt(pos);
        if (introducer == 0x21) { // extension: label, then sub-blocks
            pos += 2;
            if (!skipBlocks(pos)) {
                return false;
            }
        } else if (introducer == 0x2C) { // image: descriptor, local table, code size, sub-blocks
            const int flags = byteAt(pos + 9);
            if (flags < 0) {
                return false;
            }
            pos += 10 + tableBytes(flags) + 1;
            return skipBlocks(pos) && pos <= file.size();
        } else {
            return false;
        }
    }
}

// An icon cut short: every image its directory lists must lie inside the file.
bool icoIsComplete(QFile& file)
{
    if (!file.seek(0)) {
        return false;
    }
    const QByteArray head = file.read(6);
    if (head.size() < 6) {
        return false;
    }
    const int count = qFromLittleEndian<quint16>(head.constData() + 4);
    const QByteArray entries = file.read(16 * count);
    if (count == 0 || entries.size() < 16 * count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const char* entry = entries.constData() + 16 * i;
        const qint64 bytes = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset + bytes > file.size()) {
            return false;
        }
    }
    return true;
}

// A PNG cut short decodes with its missing rows blank: a complete one ends with its IEND chunk.
bool pngIsComplete(QFile& file)
{
    return file.size() >= 20 && file.seek(file.size() - 12) && file.read(12).mid(4, 4) == "IEND";
}

// A WebP's RIFF header gives its length; a file shorter than that was cut.
bool webpIsComplete(QFile& file)
{
    if (!file.seek(0)) {
        return false;
    }
    const QByteArray head = file.read(12);
    return head.size() == 12 && qint64(qFromLittleEndian<quint32>(head.constData() + 4)) + 8 <= file.size();
}

// Whatever is asked, no decode gives more than kMaxOutputPixels: the shape kept, the size scaled down.
QSize bounded(const QSize& size)
{
    const double pixels = double(size.width()) * size.height();
    if (pixels <= double(kMaxOutputPixels)) {
        return size;
    }
    const double scale = std::sqrt(double(kMaxOutputPixels) / pixels);
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

std::atomic<qint64> g_opens{0};
std::atomic<qint64> g_decodes{0};

} // namespace

PictureSource::PictureSource(const QString& file) : m_file(file)
{
    ++g_opens;
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly)) {
        return;
    }
    if (isEmf(probe)) {
        m_emf = true;
        m_kind = "emf";
        probe.seek(0);
        m_natural = Zel_EmfNaturalSize(probe.read(kEmfHeaderBytes), probe.size());
        return;
    }
    probe.seek(0);
    if (Zel_IsHeif(probe.read(12))) {
        m_heif = std::make_unique<HeifPicture>(file);
        m_kind = "heif";
        m_natural = m_heif->natural();
        m_upright = m_heif->storedUpright();
        m_taken = m_heif->exif().taken;
        return;
    }
    m_reader = std::make_unique<QImageReader>(file);
    m_reader->setDecideFormatFromContent(true);
    m_reader->setAutoTransform(true);
    // Smooth scaling of what the DCT scaling leaves over.
    m_reader->setQuality(75);
    if (!m_reader->canRead() || !isListedFormat(m_reader->format())) {
        m_reader.reset();
        return;
    }
    const QByteArray format = m_reader->format().toLower();
    if ((format == "jpeg" && !jpegIsComplete(probe)) || (format == "bmp" && !bmpIsComplete(probe)) ||
        (format == "gif" && !gifIsComplete(probe)) || (format == "ico" && !icoIsComplete(probe)) ||
        (format == "png" && !pngIsComplete(probe)) || (format == "webp" && !webpIsComplete(probe))) {
        m_reader.reset();
        return;
    }
    QSize size = m_reader->size();
    if (!size.isValid() || size.isEmpty()) {
        m_reader.reset();
        return;
    }
    m_sideways = m_reader->transformation() & QImageIOHandler::TransformationRotate90;
    m_upright = m_reader->transformation() == QImageIOHandler::TransformationNone;
    m_kind = format;
    m_taken = Zel_ReadExifTiff(Zel_ExifBlock(probe)).taken;
    if (m_sideways) {
        size.transpose();
    }
    m_natural = size;
}

PictureSource::~PictureSource() = default;

qint64 Zel_PictureOpens()
{
    return g_opens.load();
}

qint64 Zel_PictureDecodes()
{
    return g_decodes.load();
}

QImage PictureSource::decode(const QSize& size)
{
    if (m_natural.isEmpty()) {
        return {};
    }
    ++g_decodes;
    const QSize wanted = size.isEmpty() ? m_natural : size;
    if (m_emf) {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return Zel_RenderEmf(file.readAll(), bounded(wanted));
    }
    if (m_heif) {
        // Asked for the natural size, the picture's own is given: the header's may be a false claim.
        QImage image = m_heif->decode(size.isEmpty() ? QSize() : bounded(wanted));
        m_natural = m_heif->natural();
        if (const QSize most = bounded(image.size()); most != image.size()) {
            image = image.scaled(most, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return image;
    }
    if (!m_reader) {
        return {};
    }
    // The reader scales the stored picture, then turns it upright.
    const QSize output = bounded(wanted);
    m_reader->setScaledSize(m_sideways ? output.transposed() : output);
    // Readers that cannot scale while decoding are scaled by QImageReader itself.
    return m_reader->read();
}
