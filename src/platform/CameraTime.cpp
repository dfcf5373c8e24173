/*
 * Finds when a picture was taken without decoding it. ISO media containers are opened through
 * libheif to fetch the EXIF item, and other files are scanned by Zel_ExifBlock. Both paths hand
 * the resulting TIFF bytes to Zel_ReadExifTiff. Any failure on the way gives an empty block and so
 * an invalid QDateTime.
 */
#include "CameraTime.h"

#include "Exif.h"

#include <QFile>
#include <QtEndian>

#include <libheif/heif.h>

#include <memory>
#include <vector>

QByteArray Zel_HeifExifBlock(heif_image_handle* handle)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, "Exif");
    if (count <= 0) {
        return {};
    }
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", ids.data(), count);
    // Only the first Exif block is used. A block too small for the 4-byte offset field, or larger
    // than 1 MiB, is refused before anything is allocated.
    const size_t size = heif_image_handle_get_metadata_size(handle, ids[0]);
    if (size < 4 || size > 1024 * 1024) {
        return {};
    }
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle, ids[0], data.data()).code != heif_error_Ok) {
        return {};
    }
    // The block starts with the offset of the TIFF header from the end of that field.
    const quint32 offset = qFromBigEndian<quint32>(data.constData());
    // Example: with size 100 and offset 6, the 4-byte field and 6 more bytes are skipped, leaving
    // the last 90 bytes. An offset that reaches the end gives an empty block.
    return offset < size - 4 ? data.mid(4 + qsizetype(offset)) : QByteArray();
}

namespace {

QByteArray heifExif(const QString& file)
{
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                         heif_context_free);
    heif_image_handle* primary = nullptr;
    // The handle is wrapped only once it exists, so these early returns free just the context.
    if (!context ||
        heif_context_read_from_file(context.get(), QFile::encodeName(file).constData(), nullptr).code !=
            heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) {
        return {};
    }
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(
        primary, heif_image_handle_release);
    return Zel_HeifExifBlock(handle.get());
}

} // namespace

QDateTime Zel_CameraTime(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    // An ISO media container (HEIF, AVIF) keeps its EXIF in an item only libheif finds.
    if (in.peek(12).mid(4, 4) == "ftyp") {
        in.close();
        return Zel_ReadExifTiff(heifExif(file)).taken;
    }
    return Zel_ReadExifTiff(Zel_ExifBlock(in)).taken;
}
