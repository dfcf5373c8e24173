// The entry points of the vector module, its only exported symbols: everything else, dlib's templates
// included, is hidden, so the module's copies never stand in for the program's.
#include "faces/FaceScan.h"

#define FACESCAN_EXPORT __attribute__((visibility("default")))

extern "C" {

FACESCAN_EXPORT int tomorie_facescan_version(void)
{
    return kFaceScanVersion;
}

FACESCAN_EXPORT void* tomorie_facescan_create(void)
{
    try {
        return new FaceScanner();
    } catch (...) {
        return nullptr;
    }
}

FACESCAN_EXPORT void tomorie_facescan_destroy(void* scanner)
{
    delete static_cast<FaceScanner*>(scanner);
}

// No exception crosses into the program: a failed search says so and the program searches again itself.
FACESCAN_EXPORT long tomorie_facescan_run(void* scanner, const FaceScanPicture* picture,
                                          const FaceScanHit** hits)
{
    try {
        const std::vector<FaceScanHit>& found = static_cast<FaceScanner*>(scanner)->Scan(*picture);
        *hits = found.data();
        return long(found.size());
    } catch (...) {
        return -1;
    }
}
}
