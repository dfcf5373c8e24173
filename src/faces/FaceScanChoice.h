#pragma once
// Which build of the face search a finder uses: the vector module (AVX2 and FMA) where the processor has
// those and the module is installed, else the baseline built into this library. TOMORIE_FACE_SCAN=baseline
// forces the baseline.

#include "faces/FaceScan.h"

#include <QString>

#include <memory>

class FaceScanChoice {
public:
    static std::unique_ptr<FaceScanChoice> Choose();
    virtual ~FaceScanChoice() = default;
    // The faces of the picture, best first.
    virtual std::vector<FaceScanHit> Scan(const FaceScanPicture& picture) = 0;
    // "avx2" or "baseline".
    virtual QString Name() const = 0;

    // Where the module is looked for: beside the installed program, else in the build tree.
    static QString ModulePath();
    // Why this machine cannot use the module (no AVX2, no module, a module of another version); empty
    // when it can. The module is loaded once, on the first question.
    static QString ModuleMissing();
};
