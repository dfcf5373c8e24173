// Grouping an album's 30,000 unnamed faces (every pair compared) against reading those faces from
// 顔DB, the work the faces screen does before it in any case. The faces belong to 400 persons, with a
// fifth of them strangers seen once, in 10,000 photos.
#include "AlbumMaker.h"
#include "BenchSupport.h"
#include "db/Zel_DBAccess.h"
#include "facework/FaceGroups.h"
#include "facework/FaceTable.h"
#include "platform/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// 10,000 photos with 3 faces each give 30,000 faces.
constexpr int kPhotos = 10000;
constexpr int kFacesPerPhoto = 3;
constexpr int kPersons = 400;

// makeAlbum sets this before Bench_Run, and BM_GroupFaces opens it.
QString g_database;

// The normal components are rescaled by their own norm, so the result points in a random direction
// with exactly the given length.
FaceDescriptor unitRandom(std::mt19937& random, float length)
{
    std::normal_distribution<float> normal;
    FaceDescriptor d{};
    float sum = 0;
    for (float& v : d) {
        v = normal(random);
        sum += v * v;
    }
    for (float& v : d) {
        v *= length / std::sqrt(sum);
    }
    return d;
}

void makeAlbum(const QString& folder)
{
    if (!Zel_MakeAlbum(folder)) {
        std::abort();
    }
    g_database = QDir(folder).filePath(u"zel.qmd"_s);
    SqliteDb db;
    if (!db.open(g_database)) {
        std::abort();
    }
    std::mt19937 random(7);
    // Persons about 0.9 apart, as real faces of different persons; one person's faces about 0.3.
    std::vector<FaceDescriptor> persons;
    for (int p = 0; p < kPersons; ++p) {
        persons.push_back(unitRandom(random, 0.65f));
    }
    // All 40,000 inserts go in one transaction.
    db.exec(u"BEGIN"_s);
    for (int i = 0; i < kPhotos; ++i) {
        // The whats 1 to 50 with serials 1 to 200 give each of the 10,000 photos its own key.
        const int what = 1 + i % 50;
        const int serial = 1 + i / 50;
        db.exec(
            u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_ok,ka_taitol,ka_nameid) "
            "VALUES (?,?,?,?,?,?,?,?,?)"_s,
            {2010, 5, 12, what, serial, u"JPG"_s, u"0"_s, u" "_s, u"00000"_s});
        for (int k = 0; k < kFacesPerPhoto; ++k) {
            FaceDescriptor face = unitRandom(random, 0.21f);
            // Four faces in five join a randomly chosen person; the fifth becomes a stranger of
            // its own, about 6,000 of the 30,000.
            if (random() % 5 != 0) {
                const FaceDescriptor& person = persons[random() % kPersons];
                for (size_t d = 0; d < face.size(); ++d) {
                    face[d] += person[d];
                }
            } else {
                face = unitRandom(random, 0.65f);
            }
            // kao_x = 100 × k sets the three boxes side by side, and the null kao_naid leaves
            // every face without a person.
            db.exec(u"INSERT INTO 顔DB (kao_yy,kao_mm,kao_baid,kao_syaid,kao_keisiki,kao_x,kao_y,kao_w,kao_h,"
                    "kao_desc,kao_naid,kao_how) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                    {2010, 5, what, serial, u"JPG"_s, 100 * k, 100, 80, 80, F_DescriptorText(face),
                     QVariant(), 0});
        }
    }
    db.exec(u"COMMIT"_s);
}

// Reading and grouping are timed apart; only the grouping is reported as the iteration time.
void BM_GroupFaces(benchmark::State& state)
{
    Zel_DBAccess db;
    if (!db.F_MDBOpen(g_database)) {
        std::abort();
    }
    double readTotal = 0;
    double groupTotal = 0;
    size_t groups = 0;
    for (auto _ : state) {
        std::vector<UnnamedFace> faces;
        readTotal += Bench_Seconds([&] { F_UnnamedFaces(db, faces); });
        std::vector<FaceDescriptor> descriptors;
        for (const UnnamedFace& f : faces) {
            descriptors.push_back(f.descriptor);
        }
        // A count other than 30,000 would make the figures meaningless, so the benchmark aborts.
        if (descriptors.size() != size_t(kPhotos * kFacesPerPhoto)) {
            std::abort();
        }
        // groups holds the count from the last iteration.
        const double seconds = Bench_Seconds([&] { groups = F_GroupFaces(descriptors).size(); });
        groupTotal += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["faces"] = kPhotos * kFacesPerPhoto;
    state.counters["groups"] = double(groups);
    state.counters["read_ms"] = 1000 * readTotal / double(state.iterations());
    state.counters["group_ms"] = 1000 * groupTotal / double(state.iterations());
    // This is the grouping time over the reading time, both totalled over the iterations.
    state.counters["ratio_group_vs_read"] = groupTotal / readTotal;
}
BENCHMARK(BM_GroupFaces)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The folder outlives Bench_Run because it is destroyed only as main returns.
    QTemporaryDir folder;
    makeAlbum(folder.path());
    return Bench_Run(argc, argv);
}
