// Registering 500 photos of 4 MB into the album store, against the shell's cp and mv of the same
// files in the same run. Registration places each file durably and commits its record one photo at
// a time; cp and mv only leave their work to the page cache. And registering by copy with content
// fingerprints (hashed while the data is copied) against the same without them.

#include "AlbumMaker.h"
#include "BenchSupport.h"
#include "db/Zel_DBAccess.h"
#include "store/AlbumEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFiles = 500;
constexpr qint64 kBytes = qint64(4) << 20;
const BatchValues kBatch{u"2000"_s, u"05"_s, u"12"_s, 3};

// The photos, written once: random bytes, so no file system can shortcut the copy.
struct Sources {
    QTemporaryDir dir;
    QStringList names;
    Sources()
    {
        QByteArray data(kBytes, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (int i = 0; i < kFiles; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            names << u"IMG_%1.JPG"_s.arg(i, 4, 10, QChar(u'0'));
            QFile f(dir.filePath(names.last()));
            if (!f.open(QIODevice::WriteOnly) || f.write(data) != kBytes) {
                qFatal("cannot write the photos");
            }
        }
        ::sync();
    }
    QStringList paths(const QString& folder) const
    {
        QStringList list;
        for (const QString& name : names) {
            list << QDir(folder).filePath(name);
        }
        return list;
    }
};

Sources& sources()
{
    static Sources s;
    return s;
}

// A fresh album in a temporary folder, current while it lives.
struct Album {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    Zel_DBAccess db;
    Album()
    {
        if (!Zel_MakeAlbum(dir.path()) || !QDir::setCurrent(dir.path()) || !db.F_MDBOpen(u"zel.qmd"_s)) {
            qFatal("cannot make an album");
        }
        S_SizePhotoArrays(kFiles);
    }
    ~Album()
    {
        db.F_MDBClose();
        QDir::setCurrent(previous);
    }
    double registerAll(const QString& folder, const QString& mark)
    {
        QVector<PhotoMark> marks(kFiles);
        for (PhotoMark& m : marks) {
            m.Mark = mark;
        }
        int placed = 0;
        const double t = Bench_Seconds([&] {
            S_FolderMake(marks, kBatch);
            for (const PhotoOutcome& o : S_AlbumEntry(db, folder, sources().names, marks, kBatch)) {
                placed += o.ok ? 1 : 0;
            }
        });
        if (placed != kFiles) {
            qFatal("only %d of %d photos registered", placed, kFiles);
        }
        return t;
    }
};

// Each round runs both, in alternating order: whichever goes second meets a disk still busy with
// what the first one flushed.
void BM_RegisterCopy(benchmark::State& state)
{
    const Sources& src = sources();
    double ours = 0;
    double cp = 0;
    double cpSync = 0;
    int round = 0;
    for (auto _ : state) {
        Album album;
        QDir().mkdir(u"cp"_s);
        const auto runCp = [&] {
            ::sync();
            const double copied = Bench_Seconds([&] {
                Bench_Tool(u"cp"_s, QStringList{u"-t"_s, u"cp"_s} + src.paths(src.dir.path()));
            });
            cp += copied;
            // What cp leaves to the page cache, written out: the price of the flushes registration
            // makes.
            cpSync += copied + Bench_Seconds([] { ::sync(); });
        };
        const auto runOurs = [&] {
            ::sync();
            const double t = album.registerAll(src.dir.path(), u"0"_s);
            ours += t;
            state.SetIterationTime(t);
        };
        if (round++ % 2 == 0) {
            runCp();
            runOurs();
        } else {
            runOurs();
            runCp();
        }
    }
    state.counters["ratio_vs_cp"] = ours / cp;
    state.counters["cp_s"] = cp / double(state.iterations());
    state.counters["ratio_vs_cp_then_sync"] = ours / cpSync;
}

void BM_RegisterMove(benchmark::State& state)
{
    const Sources& src = sources();
    double ours = 0;
    double mv = 0;
    for (auto _ : state) {
        Album album;
        // Both moves take hard links of the photos, so no data is written for them.
        for (const QString& folder : {u"mvsrc"_s, u"oursrc"_s, u"mv"_s}) {
            QDir().mkdir(folder);
        }
        for (const QString& name : src.names) {
            const QByteArray from = QFile::encodeName(src.dir.filePath(name));
            for (const QString& folder : {u"mvsrc/"_s, u"oursrc/"_s}) {
                if (::link(from.constData(), QFile::encodeName(folder + name).constData()) != 0) {
                    qFatal("cannot link the photos");
                }
            }
        }
        ::sync();
        mv += Bench_Seconds([&] {
            Bench_Tool(u"mv"_s, QStringList{u"-t"_s, u"mv"_s} + src.paths(u"mvsrc"_s));
        });
        ::sync();
        const double t = album.registerAll(QDir(u"oursrc"_s).absolutePath(), u"1"_s);
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["ratio_vs_mv"] = ours / mv;
    state.counters["mv_s"] = mv / double(state.iterations());
}

// Each round registers the photos twice, into fresh albums, with and without fingerprints, in
// alternating order so neither always meets a warmer page cache.
void BM_RegisterFingerprint(benchmark::State& state)
{
    const Sources& src = sources();
    double with = 0;
    double without = 0;
    int round = 0;
    for (auto _ : state) {
        for (const bool on : {round % 2 == 0, round % 2 != 0}) {
            Zel_SetEntryFingerprints(on);
            ::sync();
            Album album;
            const double t = album.registerAll(src.dir.path(), u"0"_s);
            (on ? with : without) += t;
            if (on) {
                state.SetIterationTime(t);
            }
        }
        ++round;
    }
    Zel_SetEntryFingerprints(true);
    state.counters["without_s"] = without / double(state.iterations());
    state.counters["ratio_fingerprint"] = with / without;
}

BENCHMARK(BM_RegisterCopy)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterFingerprint)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterMove)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return Bench_Run(argc, argv);
}
