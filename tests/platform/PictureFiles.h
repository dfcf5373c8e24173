#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Picture files made by the tests themselves.

// Four quadrants: red top left, green top right, blue bottom left, yellow bottom right.
QImage Quadrants(const QSize& size);
// A photo-like picture of the given size: a smooth gradient with some detail, so JPEG has work to do.
QImage PhotoLike(const QSize& size, int seed);
QByteArray JpegOf(const QImage& image, int quality = 90);
// The JPEG with an EXIF block whose orientation tag is `orientation` (1..8).
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);
// A GIF (Qt reads GIF but does not write it): uncompressed LZW, up to 256 colours.
QByteArray GifOf(const QImage& image);
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// Every channel within `tolerance` of the expected colour (JPEG moves colours a little).
bool Near(QRgb actual, const QColor& expected, int tolerance = 64);
QString SamplesDir();
