#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct heif_image_handle;

// When the camera took the picture in `file` (EXIF DateTimeOriginal, else DateTime), read from its
// header without decoding: JPEG, PNG and WebP carry the EXIF block in the stream, HEIF in an item.
// Invalid when the file has none or cannot be read.
QDateTime Zel_CameraTime(const QString& file);

// The TIFF structure of a HEIF picture's EXIF item; empty when it has none.
QByteArray Zel_HeifExifBlock(heif_image_handle* handle);
