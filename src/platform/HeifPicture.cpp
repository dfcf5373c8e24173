#include "HeifPicture.h"

#include "CameraTime.h"

#include <QFile>
#include <QTransform>
#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
using HandlePtr = std::unique_ptr<heif_image_handle, HandleFree>;

// Reads the box header at `at`: its type and its whole length (0 when malformed).
bool boxAt(QFile& file, qint64 at, qint64 end, QByteArray& type, qint64& length, qint64& header)
{
    if (at + 8 > end || !file.seek(at)) {
        return false;
    }
    const QByteArray head = file.read(16);
    if (head.size() < 8) {
        return false;
    }
    length = qFromBigEndian<quint32>(head.constData());
    type = head.mid(4, 4);
    header = 8;
    if (length == 1 && head.size() == 16) {
        length = qint64(qFromBigEndian<quint64>(head.constData() + 8));
        header = 16;
    } else if (length == 0) {
        length = end - at;
    }
    return length >= header && at + length <= end;
}

// Finds the child box of `type` inside [from, end); false when there is none.
bool findBox(QFile& file, qint64 from, qint64 end, const char* wanted, qint64& start, qint64& stop)
{
    QByteArray type;
    qint64 length = 0;
    qint64 header = 0;
    for (qint64 at = from; boxAt(file, at, end, type, length, header); at += length) {
        if (type == wanted) {
            start = at + header;
            stop = at + length;
            return true;
        }
    }
    return false;
}

// Whether the item properties hold a rotation or a mirroring: then libheif turns the picture and
// the EXIF orientation, if any, only repeats it.
bool hasTransformBoxes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    qint64 start = 0;
    qint64 stop = 0;
    if (!findBox(file, 0, file.size(), "meta", start, stop) ||
        !findBox(file, start + 4, stop, "iprp", start, stop) ||
        !findBox(file, start, stop, "ipco", start, stop)) {
        return false;
    }
    qint64 unused = 0;
    qint64 unusedStop = 0;
    return findBox(file, start, stop, "irot", unused, unusedStop) ||
           findBox(file, start, stop, "imir", unused, unusedStop);
}

// Big-endian unsigned of `bytes` bytes (0, 2, 4 or 8) at `at` in `data`, advancing `at`; false past
// the end.
bool readNumber(const QByteArray& data, qsizetype& at, int bytes, quint64& value)
{
    if (bytes < 0 || at < 0 || at + bytes > data.size()) {
        return false;
    }
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | uchar(data[at + i]);
    }
    at += bytes;
    return true;
}

// The body of the box `type` inside [from, end), at most 1 MiB; empty when there is none.
QByteArray boxBody(QFile& file, qint64 from, qint64 end, const char* type, qint64* bodyStart = nullptr)
{
    qint64 start = 0;
    qint64 stop = 0;
    if (!findBox(file, from, end, type, start, stop) || stop - start > 1024 * 1024 || !file.seek(start)) {
        return {};
    }
    if (bodyStart) {
        *bodyStart = start;
    }
    return file.read(stop - start);
}

// When the primary item is a grid of tiles: the size libheif composes it at (its own descriptor's,
// which is the memory a decode takes); an empty size when that cannot be read. Not a grid: nullopt.
std::optional<QSize> primaryGridSize(const QString& path)
{
    QFile file(path);
    qint64 meta = 0;
    qint64 metaEnd = 0;
    if (!file.open(QIODevice::ReadOnly) || !findBox(file, 0, file.size(), "meta", meta, metaEnd)) {
        return std::nullopt;
    }
    meta += 4; // version and flags
    quint64 value = 0;
    qsizetype at = 4;
    const QByteArray pitm = boxBody(file, meta, metaEnd, "pitm");
    if (!readNumber(pitm, at, !pitm.isEmpty() && pitm[0] == 0 ? 2 : 4, value)) {
        return std::nullopt;
    }
    const quint64 primary = value;
    const QByteArray iinf = boxBody(file, meta, metaEnd, "iinf");
    at = 4 + (!iinf.isEmpty() && iinf[0] == 0 ? 2 : 4);
    bool grid = false;
    while (!grid && at + 8 <= iinf.size()) {
        qsizetype item = at;
        quint64 length = 0;
        readNumber(iinf, item, 4, length);
        if (length < 8 || qsizetype(length) > iinf.size() - at) {
            break;
        }
        // infe versions 2 and 3: version and flags, the item's number (16 or 32 bits), protection, type.
        const QByteArray infe = iinf.mid(at + 8, qsizetype(length) - 8);
        at += qsizetype(length);
        const bool wide = !infe.isEmpty() && infe[0] >= 3;
        qsizetype field = 4;
        quint64 id = 0;
        if (iinf.mid(item, 4) == "infe" && !infe.isEmpty() && infe[0] >= 2 &&
            readNumber(infe, field, wide ? 4 : 2, id) && id == primary) {
            grid = infe.mid(field + 2, 4) == "grid";
            if (!grid) {
                return std::nullopt;
            }
        }
    }
    if (!grid) {
        return std::nullopt;
    }
    // Where the grid's descriptor lies: its item location, in the file or in the meta box's idat.
    const QByteArray iloc = boxBody(file, meta, metaEnd, "iloc");
    if (iloc.size() < 8) {
        return QSize();
    }
    const int version = uchar(iloc[0]);
    const int offsetSize = uchar(iloc[4]) >> 4;
    const int lengthSize = uchar(iloc[4]) & 15;
    const int baseSize = uchar(iloc[5]) >> 4;
    const int indexSize = version >= 1 ? uchar(iloc[5]) & 15 : 0;
    at = 6;
    quint64 count = 0;
    if (!readNumber(iloc, at, version < 2 ? 2 : 4, count)) {
        return QSize();
    }
    for (quint64 i = 0; i < count; ++i) {
        quint64 id = 0;
        quint64 method = 0;
        quint64 base = 0;
        quint64 extents = 0;
        quint64 skip = 0;
        if (!readNumber(iloc, at, version < 2 ? 2 : 4, id) ||
            (version >= 1 && !readNumber(iloc, at, 2, method)) || !readNumber(iloc, at, 2, skip) ||
            !readNumber(iloc, at, baseSize, base) || !readNumber(iloc, at, 2, extents) || extents == 0) {
            return QSize();
        }
        quint64 offset = 0;
        quint64 length = 0;
        if (!readNumber(iloc, at, indexSize, skip) || !readNumber(iloc, at, offsetSize, offset) ||
            !readNumber(iloc, at, lengthSize, length)) {
            return QSize();
        }
        at += qsizetype(extents - 1) * (indexSize + offsetSize + lengthSize);
        if (id != primary) {
            continue;
        }
        qint64 dataStart = 0;
        if ((method & 15) == 1 && boxBody(file, meta, metaEnd, "idat", &dataStart).isEmpty()) {
            return QSize();
        }
        if ((method & 15) > 1 || !file.seek(dataStart + qint64(base + offset))) {
            return QSize();
        }
        // The descriptor: version, flags (bit 0: 32-bit sizes), rows - 1, columns - 1, width, height.
        const QByteArray descriptor = file.read(12);
        const int sizeBytes = descriptor.size() >= 2 && (descriptor[1] & 1) ? 4 : 2;
        qsizetype field = 4;
        quint64 width = 0;
        quint64 height = 0;
        if (descriptor.size() < 2 || descriptor[0] != 0 || !readNumber(descriptor, field, sizeBytes, width) ||
            !readNumber(descriptor, field, sizeBytes, height) || width > 0xFFFFFF || height > 0xFFFFFF) {
            return QSize();
        }
        return QSize(int(width), int(height));
    }
    return QSize();
}

// The decoded picture's shape is the one to trust: a thumbnail scaled from it may be a pixel off.
bool sameShape(const QSize& a, const QSize& b)
{
    const qint64 cross = qint64(a.width()) * b.height() - qint64(a.height()) * b.width();
    return std::abs(cross) <= std::max({a.width(), a.height(), b.width(), b.height()});
}

QImage decodeHandle(heif_image_handle* handle)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* raw = nullptr;
    const heif_error error =
        heif_decode_image(handle, &raw, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    const std::unique_ptr<heif_image, ImageFree> image(raw);
    if (error.code != heif_error_Ok || !image) {
        return {};
    }
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0) {
        return {};
    }
    QImage out(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (out.isNull()) {
        return {};
    }
    const qsizetype rowBytes = qsizetype(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.scanLine(y), plane + qsizetype(y) * stride, size_t(rowBytes));
    }
    return out;
}

} // namespace

struct HeifPicture::Handles {
    std::unique_ptr<heif_context, ContextFree> context{heif_context_alloc()};
    HandlePtr primary;
};

HeifPicture::HeifPicture(const QString& file) : m_handles(std::make_unique<Handles>())
{
    Handles& h = *m_handles;
    if (!h.context ||
        heif_context_read_from_file(h.context.get(), QFile::encodeName(file).constData(), nullptr).code !=
            heif_error_Ok) {
        return;
    }
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(h.context.get(), &primary).code != heif_error_Ok) {
        return;
    }
    h.primary.reset(primary);
    m_exif = Zel_ReadExifTiff(Zel_HeifExifBlock(primary));
    QSize size(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
    // The header's size is only a claim. One that cannot be right (none, or beyond what is ever
    // decoded) is learnt from the picture itself, decoded once here and kept for decode(). A grid is
    // composed at the size of its own descriptor: one too large for that is not decoded at all.
    const auto tooLarge = [](const QSize& s) { return qint64(s.width()) * s.height() > kMaxDecodePixels; };
    if (const std::optional<QSize> grid = primaryGridSize(file);
        grid && (grid->isEmpty() || tooLarge(*grid))) {
        return;
    }
    if (size.isEmpty() || tooLarge(size)) {
        m_decoded = decodeHandle(primary);
        size = m_decoded.size();
        if (size.isEmpty() || tooLarge(size)) {
            m_decoded = {};
            return;
        }
    }
    const bool boxes = hasTransformBoxes(file);
    if (!boxes && m_exif.orientation > 1) {
        m_exifTurn = m_exif.orientation;
        if (m_exifTurn >= 5) {
            size.transpose();
        }
    }
    m_upright = !boxes && m_exifTurn == 1;
    m_natural = size;
}

HeifPicture::~HeifPicture() = default;

QImage HeifPicture::decode(const QSize& size)
{
    if (m_natural.isEmpty()) {
        return {};
    }
    heif_image_handle* primary = m_handles->primary.get();
    // The stored picture's orientation as libheif gives it, before the EXIF turn.
    const bool sideways = m_exifTurn >= 5;
    QSize storedNatural = sideways ? m_natural.transposed() : m_natural;
    QSize storedWanted = size.isEmpty() ? storedNatural : (sideways ? size.transposed() : size);
    QImage image = std::move(m_decoded);
    heif_item_id thumb = 0;
    if (image.isNull() && !size.isEmpty() && size != m_natural &&
        heif_image_handle_get_list_of_thumbnail_IDs(primary, &thumb, 1) == 1) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, thumb, &raw).code == heif_error_Ok) {
            const HandlePtr handle(raw);
            const QSize thumbSize(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
            // Only a thumbnail turned as the picture is, and large enough.
            if (sameShape(thumbSize, storedNatural) && thumbSize.width() >= storedWanted.width() &&
                thumbSize.height() >= storedWanted.height()) {
                image = decodeHandle(raw);
                if (!sameShape(image.size(), storedNatural)) {
                    image = {};
                }
            }
        }
    }
    if (image.isNull()) {
        image = decodeHandle(primary);
        if (image.isNull()) {
            return {};
        }
        if (image.size() != storedNatural) {
            // The header claimed another size: the picture's own is the natural size from now on,
            // and the box asked for holds it without squashing.
            storedWanted =
                size.isEmpty() ? image.size() : image.size().scaled(storedWanted, Qt::KeepAspectRatio);
            storedNatural = image.size();
            m_natural = sideways ? storedNatural.transposed() : storedNatural;
        }
    }
    storedWanted = storedWanted.expandedTo(QSize(1, 1));
    if (image.size() != storedWanted) {
        image = image.scaled(storedWanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return Zel_TurnUpright(image, m_exifTurn);
}

bool Zel_IsHeif(const QByteArray& head)
{
    const auto* data = reinterpret_cast<const uint8_t*>(head.constData());
    const int length = int(std::min<qsizetype>(head.size(), 4096));
    if (length < 12 || heif_check_filetype(data, length) != heif_filetype_yes_supported) {
        return false;
    }
    // libheif says what it can decode: HEVC and AV1 (AVIF, also in a file named .heif) with the
    // decoders it was built with.
    switch (heif_main_brand(data, length)) {
    case heif_avif:
    case heif_avis:
        return heif_have_decoder_for_format(heif_compression_AV1) != 0;
    case heif_heic:
    case heif_heix:
    case heif_hevc:
    case heif_hevx:
    case heif_heim:
    case heif_heis:
    case heif_hevm:
    case heif_hevs:
        return heif_have_decoder_for_format(heif_compression_HEVC) != 0;
    default:
        return true; // mif1, msf1: any coding; libheif tells when it decodes
    }
}

QImage Zel_TurnUpright(const QImage& image, int orientation)
{
    // The same steps as Qt's JPEG reader: mirror or flip first, then a quarter turn clockwise.
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}
