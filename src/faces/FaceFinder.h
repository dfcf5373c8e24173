#pragma once
// Finding the faces of a photo and cutting each out as an upright, aligned 150x150 chip for the
// descriptor. The caller decodes the photo (upright, EXIF orientation applied) into 8-bit RGB; this
// part needs no QtGui.

#include "faces/FaceDescriptor.h"

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// A decoded, upright picture: R, G, B bytes per pixel, rows `stride` bytes apart (QImage's
// Format_RGB888 as it is). Only read. `natural` is the photo's own upright size when it was decoded
// smaller (see FaceFinder::DecodeSize); the faces are given in it.
struct RgbPicture {
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    QSize natural;
};

struct FoundFace {
    QRect box;        // in the picture's pixels, clipped to the picture
    QPointF leftEye;  // centre of the eye on the picture's left (the person's right eye)
    QPointF rightEye; // centre of the eye on the picture's right
    double score = 0; // the detector's confidence; above 0 for every face given
    FaceChip chip;    // 150x150, eyes level, for FaceDescriber
};

// Which faces a search looks for. A user who waits sees the faces the photo's own size shows first
// (Large), and those of a large photo that are found only on its enlargements (about 40 to 64 pixels
// wide in 12 megapixels: Small) a moment later; All is both, each face once.
enum class FaceReach { All, Large, Small };

class FaceFinder {
public:
    // The landmark model (68 points); nullptr with *error set when it cannot be read.
    static std::unique_ptr<FaceFinder> Load(const QString& landmarksPath, QString* error);
    // Debian's libdlib-data puts the landmark model here.
    static QString DefaultLandmarksPath();
    ~FaceFinder();

    // Every face of the picture within reach, left to right. Not thread-safe: one finder per thread.
    // With two threads, the search uses a second one beside the caller's (for a user who waits).
    // When *stop turns true the search ends early, with what it found so far.
    std::vector<FoundFace> Find(const RgbPicture& picture, int threads = 1, FaceReach reach = FaceReach::All,
                                const std::atomic<bool>* stop = nullptr);

    // Whether a photo of this natural size has small faces to look for apart (FaceReach::Small);
    // otherwise FaceReach::Large finds them all.
    static bool SearchesSmallApart(const QSize& natural);
    // Which build of the search this finder runs: "avx2" or "baseline" (see FaceScanChoice).
    QString ScanVariant() const;

    // The size to decode a photo of this natural size at: the natural size, or smaller for a photo of
    // more pixels than the search uses (less time and memory, and within Qt's decoding limit).
    static QSize DecodeSize(const QSize& natural);

    // How much the picture is scaled before the search: small faces need it enlarged, and the
    // enlargement is capped by pixels so a large photo costs no more than a 12-megapixel one.
    static double WorkingScale(int width, int height);

private:
    FaceFinder();
    struct Impl;
    std::unique_ptr<Impl> m;
};
