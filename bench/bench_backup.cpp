// Backing up an album of 10,000 photos to another folder, against the shell's tools in the same run:
// the first backup against cp -r followed by sync, and against cp -r, sync, dropping the copies'
// cached pages and comparing every copy with its original as the disk returns it (what the backup
// itself does for every photo it copies); and an update after 100 photos changed against rsync -a of the same
// two folders (which neither flushes nor compares). Photos are 16 kB of random bytes, so the run takes
// minutes.

#include "AlbumMaker.h"
#include "BenchSupport.h"
#include "backup/AlbumBackup.h"
#include "db/Zel_DBAccess.h"
#include "store/AlbumStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// With kBytes each, the album holds 10,000 × 16,384 = 163,840,000 bytes of photo data.
constexpr int kPhotos = 10000;
constexpr int kChanged = 100;
constexpr qint64 kBytes = 16 * 1024;
// add() deals the photos round-robin over the whats 1 to 20.
constexpr int kWhats = 20;

// The album: its photos spread over 20 whats and 10 years of months, each with its record.
struct Album {
    // Since album() keeps the one Album in a function-local static, this folder and everything in
    // it last until the program exits.
    QTemporaryDir dir;
    Zel_DBAccess db;
    // A fixed seed makes the photo bytes, and the photos change() picks, the same in every run.
    QRandomGenerator random{11};
    // Every new or moved photo takes a fresh serial, and no serial is handed out twice, so a new
    // path never lands on an existing one.
    int nextSerial = 1;
    // These are the relative paths of the photos now in the album, in the order they were added or
    // moved; change() draws from this list.
    QStringList paths;

    // All 10,000 records go in one transaction with a single commit, and the sync that follows
    // means the benchmarks start with the photos already on disk rather than waiting to be written
    // back.
    Album()
    {
        if (!Zel_MakeAlbum(dir.path()) || !db.F_MDBOpen(dir.filePath(u"zel.qmd"_s))) {
            qFatal("cannot make an album");
        }
        db.F_MDBBeginTrans();
        for (int i = 0; i < kPhotos; ++i) {
            add(i);
        }
        db.F_MDBCommit();
        ::sync();
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    void add(int i)
    {
        // The what cycles every photo, the year every 20 and the month every 200, for example i =
        // 2413 gives what 1 + 13 = 14, year 2000 + 120 % 10 = 2000, month 1 + 12 % 12 = 1.
        const int what = 1 + i % kWhats;
        const int yy = 2000 + (i / kWhats) % 10;
        const int mm = 1 + (i / (kWhats * 10)) % 12;
        const int serial = nextSerial++;
        const QString rel = F_PhotoPath(what, yy, mm, serial, u"JPG"_s);
        QDir().mkpath(file(F_MonthFolder(what, yy, mm)));
        QByteArray data(kBytes, Qt::Uninitialized);
        // This writes 16,384 / 4 = 4,096 words, which covers every byte because kBytes divides by
        // 4.
        random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        QFile f(file(rel));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != kBytes) {
            qFatal("cannot write a photo");
        }
        // The four placeholders take yy, mm, what and serial in that order; the day is always 1
        // and the other columns are fixed literals.
        if (!db.F_MDBInsert(u"管理DB"_s,
                            u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_ok,ka_taitol,ka_nameid,ka_keisiki"_s,
                            u"?,?,1,?,?,'0',' ','00000','JPG'"_s, {yy, mm, what, serial})
                 .One()) {
            qFatal("cannot record a photo");
        }
        paths << rel;
    }
    // 100 photos changed: 40 registered, 30 moved to another month, 30 deleted.
    void change(int round)
    {
        // The index kPhotos + round × 40 + k differs in every round, so the new photos carry on
        // the layout that add() began.
        for (int k = 0; k < 40; ++k) {
            add(kPhotos + round * 40 + k);
        }
        for (int k = 0; k < 60; ++k) {
            // The bound size − 40 leaves the last 40 entries of paths out of the draw.
            const QString rel = paths.takeAt(random.bounded(int(paths.size()) - 40));
            // This parsing takes the path as what/yyyymm/name, with the serial in the name's first
            // five characters, e.g. parts[1] "200412" gives year 2004 and month 12.
            const QStringList parts = rel.split(u'/');
            const int what = parts[0].toInt();
            const int yy = parts[1].left(4).toInt();
            const int mm = parts[1].mid(4).toInt();
            const int serial = parts[2].left(5).toInt();
            const QVariantList key{yy, mm, what, serial};
            const QString where = u"Ka_yy=? AND Ka_mm=? AND ka_baid=? AND ka_syaid=?"_s;
            // The first 30 picks are moved into 2015/06 under a new serial and the other 30 are
            // deleted, which with the 40 added makes the 100 changed photos.
            if (k < 30) {
                const int newSerial = nextSerial++;
                const QString moved = F_PhotoPath(what, 2015, 6, newSerial, u"JPG"_s);
                QDir().mkpath(file(F_MonthFolder(what, 2015, 6)));
                // The WHERE placeholders bind the photo's old key, so the update finds the record
                // as it stood before the move.
                if (!QFile::rename(file(rel), file(moved)) ||
                    !db.F_MDBUpdate(u"管理DB"_s,
                                    u"Ka_yy=2015,Ka_mm=6,ka_syaid="_s + QString::number(newSerial), where,
                                    key)) {
                    qFatal("cannot move a photo");
                }
                paths << moved;
            } else if (!db.F_MDBDelete(u"管理DB"_s, where, key) || !QFile::remove(file(rel))) {
                qFatal("cannot delete a photo");
            }
        }
        ::sync();
    }
};

// Every benchmark shares this one album, so the changes made by BM_IncrementalBackup stay in it,
// and it is built at the first call, outside any timed span.
Album& album()
{
    static Album a;
    return a;
}

// Only Zel_BackupAlbum itself is timed; any outcome other than Done ends the program.
double backUp(const QString& target)
{
    BackupOptions options;
    options.album = album().dir.path();
    options.target = target;
    options.albumId = u"bench"_s;
    BackupResult result;
    const double t = Bench_Seconds([&] { result = Zel_BackupAlbum(options); });
    if (result.outcome != BackupOutcome::Done) {
        qFatal("the backup failed: %s", qPrintable(F_BackupMessage(result)));
    }
    return t;
}

// What cmp does for every file, in this process (no program started per file): the copy's pages
// dropped first, so it is read from the disk, and compared with the original.
void compareFromDisk(const QString& album, const QString& copy)
{
    // Two 1 MiB buffers hold a whole 16 kB photo, so each file takes one full read and then a read
    // of 0 bytes that ends the loop.
    std::vector<char> one(size_t(1) << 20);
    std::vector<char> two(size_t(1) << 20);
    QDirIterator it(copy, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir root(copy);
    while (it.hasNext()) {
        const QString path = it.next();
        // Each copy is paired with the original at the same path relative to the copy's root;
        // Hidden makes dot files part of the comparison as well.
        const int theCopy = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        const int original =
            ::open(QFile::encodeName(QDir(album).filePath(root.relativeFilePath(path))).constData(),
                   O_RDONLY | O_CLOEXEC);
        if (theCopy < 0 || original < 0) {
            qFatal("cannot open %s", qPrintable(path));
        }
        ::posix_fadvise(theCopy, 0, 0, POSIX_FADV_DONTNEED);
        for (;;) {
            const ssize_t a = ::read(theCopy, one.data(), one.size());
            const ssize_t b = ::read(original, two.data(), two.size());
            // A negative a fails here before it could reach memcmp as a huge size; at end of file
            // a = b = 0, and memcmp over 0 bytes matches.
            if (a != b || a < 0 || std::memcmp(one.data(), two.data(), size_t(a)) != 0) {
                qFatal("the copy differs: %s", qPrintable(path));
            }
            if (a == 0) {
                break;
            }
        }
        ::close(theCopy);
        ::close(original);
    }
}

// A fresh target folder each time; "cp" is not made first, so cp -r creates it as the copy of the
// album folder, and the relative paths then line up for compareFromDisk.
void BM_FirstBackup(benchmark::State& state)
{
    Album& a = album();
    double ours = 0;
    double cpSync = 0;
    double verify = 0;
    for (auto _ : state) {
        QTemporaryDir targets;
        QDir().mkdir(targets.filePath(u"ours"_s));
        ::sync();
        const double t = backUp(targets.filePath(u"ours"_s));
        ours += t;
        // Only our backup's time counts as the iteration time; cp, sync and the comparison go into
        // counters.
        state.SetIterationTime(t);
        ::sync();
        cpSync += Bench_Seconds([&] {
            Bench_Tool(u"cp"_s, {u"-r"_s, a.dir.path(), targets.filePath(u"cp"_s)});
            ::sync();
        });
        verify += Bench_Seconds([&] { compareFromDisk(a.dir.path(), targets.filePath(u"cp"_s)); });
    }
    // A ratio below 1 means the backup beat the tool, and these ratios are taken over the totals
    // of all iterations.
    state.counters["ratio_vs_cp_then_sync"] = ours / cpSync;
    state.counters["ratio_vs_cp_sync_verify"] = ours / (cpSync + verify);
    state.counters["cp_then_sync_s"] = cpSync / double(state.iterations());
    state.counters["verify_s"] = verify / double(state.iterations());
}

// The first full backup and rsync run untimed here, so each iteration measures only bringing an
// existing copy up to date.
void BM_IncrementalBackup(benchmark::State& state)
{
    Album& a = album();
    QTemporaryDir targets;
    const QString ourTarget = targets.filePath(u"ours"_s);
    const QString rsyncTarget = targets.filePath(u"rsync"_s);
    QDir().mkdir(ourTarget);
    backUp(ourTarget);
    // With the trailing slashes, rsync copies the album's contents into rsyncTarget rather than a
    // folder named after the album.
    Bench_Tool(u"rsync"_s, {u"-a"_s, a.dir.path() + u'/', rsyncTarget + u'/'});
    double ours = 0;
    double rsync = 0;
    int round = 0;
    for (auto _ : state) {
        // round counts up so that each round adds photos under new indices.
        a.change(round++);
        const double t = backUp(ourTarget);
        ours += t;
        state.SetIterationTime(t);
        ::sync();
        rsync += Bench_Seconds([&] {
            Bench_Tool(u"rsync"_s, {u"-a"_s, a.dir.path() + u'/', rsyncTarget + u'/'});
        });
        ::sync();
    }
    state.counters["ratio_vs_rsync"] = ours / rsync;
    state.counters["rsync_s"] = rsync / double(state.iterations());
}

// Fixed iteration counts: two full copies, and five rounds making 500 changes in all.
BENCHMARK(BM_FirstBackup)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalBackup)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object must exist before the benchmarks use Qt classes.
    QCoreApplication app(argc, argv);
    return Bench_Run(argc, argv);
}
