#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Photos as phones and cameras write them, made by the tests themselves.

// Four quadrants as stored: red top left, green top right, blue bottom left, yellow bottom right.
QImage FourColours(const QSize& size);
// Where each quadrant's colour ends up once a picture stored as FourColours is turned upright by
// EXIF orientation 1..8: the colours of the upright picture's top left, top right, bottom left and
// bottom right corners.
std::array<QColor, 4> UprightCorners(int orientation);
// The same picture once the album turns it `turn` quarter turns clockwise on top of its orientation.
std::array<QColor, 4> TurnedCorners(int orientation, int turn);
// The colours of the four corners of `image` (sampled a little inside).
std::array<QRgb, 4> Corners(const QImage& image);
bool SameColours(const std::array<QRgb, 4>& actual, const std::array<QColor, 4>& expected);

// A JPEG with an EXIF block: orientation (0 leaves the tag out), DateTime and DateTimeOriginal
// ("YYYY:MM:DD HH:MM:SS"; empty leaves the tag out).
QByteArray JpegWithExif(const QImage& image, int orientation, const QByteArray& dateTime = {},
                        const QByteArray& dateOriginal = {});
// Encodes the JPEG at `jpegPath` as HEIC at `heicPath` with Debian's heif-enc (EXIF block kept as it
// is); thumbnail is the longest side of the thumbnail it carries, 0 for none. False when it fails.
bool MakeHeic(const QString& jpegPath, const QString& heicPath, int thumbnail = 0);
bool WriteBytes(const QString& path, const QByteArray& bytes);
