#pragma once
// The face descriptor: dlib's face recognition network (a ResNet-34-like network) with the weights
// converted at build time from the npm package @vladmandic/face-api (see tools/facemodel/). A 150x150
// upright, aligned face chip goes in; 128 numbers come out, and two faces of one person lie closer
// than about 0.6 (Euclidean) where two persons lie further apart.
#include <QString>
#include <array>
#include <dlib/matrix.h>
#include <dlib/pixel.h>
#include <memory>
#include <vector>

using FaceChip = dlib::matrix<dlib::rgb_pixel>; // 150x150, upright and aligned
using FaceDescriptor = std::array<float, 128>;

class FaceDescriber {
public:
    // The converted network; nullptr with *error set when the file is missing or not a model.
    static std::unique_ptr<FaceDescriber> Load(const QString& path, QString* error);
    // Where the installed (or, in the build tree, the built) model lives.
    static QString DefaultModelPath();
    // One descriptor per chip, in the order given. A chip that is not 150x150 is resized to it. The network
    // keeps its working tensors between calls: one describer serves one thread at a time. About 45 ms per
    // chip with OpenBLAS (which may use a second core unless OPENBLAS_NUM_THREADS=1 is set at start).
    std::vector<FaceDescriptor> Describe(const std::vector<FaceChip>& chips);
    ~FaceDescriber();

    // The chip's side in pixels, which the network expects.
    static constexpr long kChipSize = 150;

private:
    FaceDescriber();
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Euclidean distance between two descriptors.
float FaceDistance(const FaceDescriptor& a, const FaceDescriptor& b);
