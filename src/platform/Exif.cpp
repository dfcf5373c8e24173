/*
 * Pulls the TIFF-structured EXIF block out of JPEG, PNG or WebP files by walking their segments or
 * chunks, then reads the orientation and capture time from it. Tiff reads only inside its byte
 * view and gives 0 or empty for any offset out of range, so a corrupt block yields default facts.
 * Every file read goes through readAt, which caps a block at 256 KiB, and each walk stops after a
 * fixed number of steps.
 */
#include "Exif.h"

#include <QtEndian>

namespace {

constexpr quint16 kOrientation = 0x0112;
constexpr quint16 kDateTime = 0x0132;
constexpr quint16 kExifIfd = 0x8769;
constexpr quint16 kDateTimeOriginal = 0x9003;
constexpr qint64 kMaxBlock = 256 * 1024;

class Tiff {
public:
    // The byte order comes from the first byte alone. valid() then checks both marker bytes and
    // the value 42.
    explicit Tiff(QByteArrayView data) : m_data(data) { m_little = data.size() >= 2 && data[0] == 'I'; }
    bool valid() const
    {
        return m_data.size() >= 8 &&
               ((m_data[0] == 'I' && m_data[1] == 'I') || (m_data[0] == 'M' && m_data[1] == 'M')) &&
               u16(2) == 42;
    }
    quint16 u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_data.size()) {
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(m_data.data() + at);
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_data.size()) {
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(m_data.data() + at);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }
    // The ASCII value of an entry (at most 19 characters of "YYYY:MM:DD HH:MM:SS" matter).
    QByteArray text(qsizetype entry) const
    {
        // A value of at most 4 bytes is kept in the entry's last 4 bytes, and a longer one lives
        // at the offset stored there. Example: count 20 at offset 200 needs bytes 200 to 219
        // inside the view.
        const quint32 count = u32(entry + 4);
        const qsizetype at = count <= 4 ? entry + 8 : qsizetype(u32(entry + 8));
        if (count == 0 || at < 0 || at + qsizetype(count) > m_data.size()) {
            return {};
        }
        return m_data.sliced(at, qsizetype(count)).toByteArray();
    }
    // Visits each entry of the IFD at `offset`: f(tag, entry position).
    template <typename F> void entries(quint32 offset, F f) const
    {
        // Each entry takes 12 bytes after the 2-byte count. The walk stops at the first entry that
        // would run past the end, so a large count cannot read out of bounds.
        const quint16 count = u16(offset);
        for (quint16 i = 0; i < count; ++i) {
            const qsizetype entry = qsizetype(offset) + 2 + 12 * qsizetype(i);
            if (entry + 12 > m_data.size()) {
                return;
            }
            f(u16(entry), entry);
        }
    }
    qsizetype size() const { return m_data.size(); }

private:
    QByteArrayView m_data;
    bool m_little = false;
};

QDateTime exifDate(const QByteArray& text)
{
    // "YYYY:MM:DD HH:MM:SS"; cameras without a clock write blanks or zeros.
    const QDateTime at =
        QDateTime::fromString(QString::fromLatin1(text.left(19)), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return at.isValid() ? at : QDateTime();
}

QByteArray readAt(QIODevice& file, qint64 at, qint64 bytes)
{
    // Negative or oversized sizes and failed seeks give an empty block. A read near the end may
    // return fewer bytes, which each caller checks.
    if (bytes < 0 || bytes > kMaxBlock || !file.seek(at)) {
        return {};
    }
    return file.read(bytes);
}

QByteArray jpegExif(QIODevice& file)
{
    // Starts after the 2-byte start marker. Each segment is 0xFF, a code byte and a big-endian
    // length that counts itself but not the marker, hence the step of 2 + length.
    qint64 pos = 2;
    for (int segments = 0; segments < 64; ++segments) {
        const QByteArray head = readAt(file, pos, 4);
        if (head.size() < 4 || uchar(head[0]) != 0xFF) {
            return {};
        }
        const uchar code = uchar(head[1]);
        if (code == 0xDA || code == 0xD9) {
            return {}; // the picture data begins: no EXIF block before it
        }
        const int length = (uchar(head[2]) << 8) | uchar(head[3]);
        // The body is read only when it is longer than the 6-byte Exif header.
        if (code == 0xE1 && length > 8) {
            const QByteArray body = readAt(file, pos + 4, length - 2);
            if (body.startsWith(QByteArrayView("Exif\0\0", 6))) {
                return body.mid(6);
            }
        }
        pos += 2 + length;
    }
    return {};
}

QByteArray pngExif(QIODevice& file)
{
    // After the 8-byte signature, each chunk has a 4-byte length, a 4-byte type, its data and a
    // 4-byte CRC, hence the 12 extra bytes per step.
    qint64 pos = 8;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        const QByteArray head = readAt(file, pos, 8);
        if (head.size() < 8) {
            return {};
        }
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        if (type == "eXIf") {
            return readAt(file, pos + 8, length);
        }
        if (type == "IDAT" || type == "IEND") {
            return {}; // a block after the picture data is rare; not worth reading the whole file
        }
        pos += 12 + qint64(length);
    }
    return {};
}

QByteArray webpExif(QIODevice& file)
{
    // Skips the 12-byte RIFF header. Each chunk has a 4-byte tag and a little-endian length, and
    // its data is padded to an even size.
    qint64 pos = 12;
    for (int chunks = 0; chunks < 64; ++chunks) {
        const QByteArray head = readAt(file, pos, 8);
        if (head.size() < 8) {
            return {};
        }
        const quint32 length = qFromLittleEndian<quint32>(head.constData() + 4);
        if (head.startsWith("EXIF")) {
            QByteArray block = readAt(file, pos + 8, length);
            // Some writers keep the JPEG-style header in the chunk.
            return block.startsWith(QByteArrayView("Exif\0\0", 6)) ? block.mid(6) : block;
        }
        // Example: a 5-byte chunk at 12 moves pos to 12 + 8 + 5 + 1 = 26.
        pos += 8 + qint64(length) + (length & 1);
    }
    return {};
}

} // namespace

ExifFacts Zel_ReadExifTiff(QByteArrayView data)
{
    ExifFacts facts;
    const Tiff tiff(data);
    if (!tiff.valid()) {
        return facts;
    }
    QDateTime plain;
    QDateTime original;
    quint32 exifIfd = 0;
    // The first IFD's offset sits at byte 4. An orientation outside 1 to 8 is stored as 0.
    tiff.entries(tiff.u32(4), [&](quint16 tag, qsizetype entry) {
        if (tag == kOrientation) {
            const int value = tiff.u16(entry + 8);
            facts.orientation = value >= 1 && value <= 8 ? value : 0;
        } else if (tag == kDateTime) {
            plain = exifDate(tiff.text(entry));
        } else if (tag == kExifIfd) {
            exifIfd = tiff.u32(entry + 8);
        }
    });
    // The sub-IFD pointer is followed only when it lies inside the block. DateTimeOriginal found
    // there wins over the DateTime from the first IFD.
    if (exifIfd > 0 && exifIfd < tiff.size()) {
        tiff.entries(exifIfd, [&](quint16 tag, qsizetype entry) {
            if (tag == kDateTimeOriginal) {
                original = exifDate(tiff.text(entry));
            }
        });
    }
    facts.taken = original.isValid() ? original : plain;
    return facts;
}

QByteArray Zel_ExifBlock(QIODevice& file)
{
    // The first 16 bytes pick the container by its signature. Any other file gives an empty block.
    const QByteArray head = readAt(file, 0, 16);
    if (head.startsWith("\xFF\xD8")) {
        return jpegExif(file);
    }
    if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        return pngExif(file);
    }
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        return webpExif(file);
    }
    return {};
}
