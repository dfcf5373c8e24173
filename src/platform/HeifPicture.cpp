#include "HeifPicture.h"

#include "CameraTime.h"

#include <QFile>
#include <QTransform>
#include <QtEndian>

#include <libheif/heif.h>

#include <cstring>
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
    if (size.isEmpty()) {
        return;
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
    const QSize wanted = size.isEmpty() ? m_natural : size;
    heif_image_handle* primary = m_handles->primary.get();
    // The stored picture's orientation as libheif gives it, before the EXIF turn.
    const QSize storedWanted = m_exifTurn >= 5 ? wanted.transposed() : wanted;
    const QSize storedNatural = m_exifTurn >= 5 ? m_natural.transposed() : m_natural;
    QImage image;
    heif_item_id thumb = 0;
    if (wanted != m_natural && heif_image_handle_get_list_of_thumbnail_IDs(primary, &thumb, 1) == 1) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, thumb, &raw).code == heif_error_Ok) {
            const HandlePtr handle(raw);
            const QSize thumbSize(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
            // Only a thumbnail turned as the picture is, and large enough.
            const bool sameShape = (thumbSize.width() >= thumbSize.height()) ==
                                   (storedNatural.width() >= storedNatural.height());
            if (sameShape && thumbSize.width() >= storedWanted.width() &&
                thumbSize.height() >= storedWanted.height()) {
                image = decodeHandle(raw);
            }
        }
    }
    if (image.isNull()) {
        image = decodeHandle(primary);
    }
    if (image.isNull()) {
        return {};
    }
    if (image.size() != storedWanted) {
        image = image.scaled(storedWanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return Zel_TurnUpright(image, m_exifTurn);
}

bool Zel_IsHeif(const QByteArray& head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp") {
        return false;
    }
    static const QByteArray brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
    const QByteArray major = head.mid(8, 4);
    for (const QByteArray& brand : brands) {
        if (major == brand) {
            return true;
        }
    }
    return false;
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
