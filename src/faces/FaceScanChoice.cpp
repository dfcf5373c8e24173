/*
 * Chooses the face search a finder runs: the vector module, loaded with dlopen where the processor
 * has AVX2 and FMA and the module reports the matching version, else the FaceScanner built into
 * this library. load() runs once, through the static in module(), and keeps in `missing` why the
 * module cannot serve. Choose() checks that and the TOMORIE_FACE_SCAN variable before asking the
 * module for a scanner. A VectorScan holds the module's scanner handle and, when a run fails,
 * repeats the search on a baseline scanner.
 */
#include "faces/FaceScanChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

// `missing` is empty only when all four entry points were found and the version matched; otherwise
// the function pointers must not be called.
struct Module {
    FaceScanCreateFn create = nullptr;
    FaceScanDestroyFn destroy = nullptr;
    FaceScanRunFn run = nullptr;
    QString missing;
};

bool processorHasVectors()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// Loaded for the program's life: unloading would pull dlib's statics from under a finder on another thread.
Module load()
{
    Module module;
#ifndef TOMORIE_FACE_SCAN_BUILT
    module.missing = u"no vector module is built for this processor"_s;
    return module;
#endif
    if (!processorHasVectors()) {
        module.missing = u"this processor has no AVX2 and FMA"_s;
        return module;
    }
    const QString path = FaceScanChoice::ModulePath();
    // RTLD_NOW resolves every symbol at load, so a module that cannot be linked fails here and not
    // during a search; RTLD_LOCAL keeps its symbols out of later global lookups.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        module.missing = u"the module %1 cannot be loaded: %2"_s.arg(path, QString::fromLocal8Bit(dlerror()));
        return module;
    }
    const auto version = reinterpret_cast<FaceScanVersionFn>(dlsym(handle, "tomorie_facescan_version"));
    module.create = reinterpret_cast<FaceScanCreateFn>(dlsym(handle, "tomorie_facescan_create"));
    module.destroy = reinterpret_cast<FaceScanDestroyFn>(dlsym(handle, "tomorie_facescan_destroy"));
    module.run = reinterpret_cast<FaceScanRunFn>(dlsym(handle, "tomorie_facescan_run"));
    if (version == nullptr || module.create == nullptr || module.destroy == nullptr ||
        module.run == nullptr) {
        module.missing = u"the module %1 lacks its entry points"_s.arg(path);
    } else if (version() != kFaceScanVersion) {
        module.missing =
            u"the module %1 is version %2, not %3"_s.arg(path).arg(version()).arg(kFaceScanVersion);
    }
    return module;
}

const Module& module()
{
    // A function-local static is initialised once, and thread-safely, on the first call of
    // ModuleMissing, Choose or a VectorScan method; later calls reuse the same result.
    static const Module loaded = load();
    return loaded;
}

class BaselineScan : public FaceScanChoice {
public:
    // The hits are copied out because FaceScanner keeps them only until its next Scan.
    std::vector<FaceScanHit> Scan(const FaceScanPicture& picture) override { return m_scanner.Scan(picture); }
    QString Name() const override { return u"baseline"_s; }

private:
    FaceScanner m_scanner;
};

class VectorScan : public FaceScanChoice {
public:
    explicit VectorScan(void* scanner) : m_scanner(scanner) {}
    ~VectorScan() override { module().destroy(m_scanner); }
    std::vector<FaceScanHit> Scan(const FaceScanPicture& picture) override
    {
        const FaceScanHit* hits = nullptr;
        // `hits` points into the module scanner's own vector and is valid only until the next run
        // on it, hence the copy below.
        const long count = module().run(m_scanner, &picture, &hits);
        if (count < 0) {
            // The module keeps its exceptions: the baseline searches again, and throws what it throws.
            if (!m_fallback) {
                // Created on the first failure only, then reused by every later failure of this
                // VectorScan.
                m_fallback = std::make_unique<FaceScanner>();
            }
            return m_fallback->Scan(picture);
        }
        return std::vector<FaceScanHit>(hits, hits + count);
    }
    QString Name() const override { return u"avx2"_s; }

private:
    void* m_scanner;
    std::unique_ptr<FaceScanner> m_fallback;
};

} // namespace

std::unique_ptr<FaceScanChoice> FaceScanChoice::Choose()
{
    // Only the exact value "baseline" forces the baseline; a null scanner from create, whose
    // constructor threw inside the module, also falls through to it.
    if (qEnvironmentVariable("TOMORIE_FACE_SCAN") != u"baseline"_s && ModuleMissing().isEmpty()) {
        if (void* scanner = module().create()) {
            return std::make_unique<VectorScan>(scanner);
        }
    }
    return std::make_unique<BaselineScan>();
}

QString FaceScanChoice::ModulePath()
{
#ifdef TOMORIE_FACE_SCAN_BUILT
    // As the face model is found: installed beside the program's prefix, else the build's.
    const QString exeDir = QFileInfo(u"/proc/self/exe"_s).canonicalPath();
    if (!exeDir.isEmpty()) {
        // The relative path is taken from the program's own directory, read through
        // /proc/self/exe; cleanPath folds any ".." segments in the joined path.
        const QString relative = QDir::cleanPath(exeDir + u'/' + QStringLiteral(TOMORIE_FACE_SCAN_RELATIVE));
        if (QFileInfo::exists(relative)) {
            return relative;
        }
    }
    const QString built = QStringLiteral(TOMORIE_FACE_SCAN_BUILT);
    if (QFileInfo::exists(built)) {
        return built;
    }
    // Returned even when no file exists there, so dlopen reports the module as missing.
    return QStringLiteral(TOMORIE_FACE_SCAN_INSTALLED);
#else
    return QString();
#endif
}

QString FaceScanChoice::ModuleMissing()
{
    return module().missing;
}
