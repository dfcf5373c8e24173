#pragma once
// The search itself (grey picture, pyramid scan, merged detections), apart from the landmarks and
// chips. Built twice from the same source: at the x86-64 baseline into the faces library, and for AVX2
// and FMA into a module of its own (FaceScanEntry.cpp) that FaceFinder loads where the processor has
// them. Only the C structs and entry points below cross into the module.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

extern "C" {

// Which faces a search looks for (FaceReach's values).
enum { kFaceScanAll = 0, kFaceScanLarge = 1, kFaceScanSmall = 2 };

// The picture as FaceFinder has it (RGB bytes, rows `stride` bytes apart), how much to enlarge it, and
// which faces to look for. The search ends early, with what it found, when *stop turns true.
struct FaceScanPicture {
    const unsigned char* pixels;
    int width;
    int height;
    ptrdiff_t stride;
    double scale;
    int threads;
    int reach;
    const std::atomic<bool>* stop;
};

// One face's box in the picture's pixels (right and bottom inside it), best first.
struct FaceScanHit {
    long left;
    long top;
    long right;
    long bottom;
    double confidence;
};

// The module's entry points. A module whose version differs is not used.
enum { kFaceScanVersion = 2 };
typedef int (*FaceScanVersionFn)(void);
typedef void* (*FaceScanCreateFn)(void);
typedef void (*FaceScanDestroyFn)(void* scanner);
// The number of hits, set in *hits until the next call on the scanner; -1 when the search failed.
typedef long (*FaceScanRunFn)(void* scanner, const FaceScanPicture* picture, const FaceScanHit** hits);
}

// Whether a working picture of this many pixels is searched in two reaches (kFaceScanLarge, then
// kFaceScanSmall); a smaller one is searched whole at once, and kFaceScanLarge finds every face.
bool FaceScanInSteps(double workingPixels);

// One thread's detectors for each of the two threads the search may use. Not thread-safe.
class FaceScanner {
public:
    FaceScanner();
    ~FaceScanner();
    FaceScanner(const FaceScanner&) = delete;
    FaceScanner& operator=(const FaceScanner&) = delete;

    // Throws what dlib throws (std::bad_alloc).
    const std::vector<FaceScanHit>& Scan(const FaceScanPicture& picture);

private:
    struct Detectors;
    std::unique_ptr<Detectors[]> m_detectors;
    std::vector<FaceScanHit> m_hits;
};
