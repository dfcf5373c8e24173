// The pickup query over a large album, against a plain read of every photo row in the same run.
#include "AlbumMaker.h"
#include "db/Zel_DBAccess.h"
#include "platform/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotos = 100000;

QString g_database;

// 100,000 photos over forty years, fifty whats, a third of them favourites.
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
    QRandomGenerator random(7);
    db.exec(u"BEGIN"_s);
    for (int i = 0; i < kPhotos; ++i) {
        const QVariantList row = {1980 + random.bounded(40),
                                  1 + random.bounded(12),
                                  1 + random.bounded(28),
                                  1 + random.bounded(50),
                                  1 + i % 30000,
                                  u"JPG"_s,
                                  u"写真 %1"_s.arg(i),
                                  random.bounded(3) == 0 ? u"1"_s : u"0"_s,
                                  u"000030001200000"_s};
        db.exec(
            u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid) "
            u"VALUES (?,?,?,?,?,?,?,?,?)"_s,
            row);
    }
    db.exec(u"COMMIT"_s);
}

void BM_PlainSelectAll(benchmark::State& state)
{
    SqliteDb db;
    db.open(g_database);
    for (auto _ : state) {
        SqliteRows rows;
        db.query(u"SELECT * FROM 管理DB"_s, {}, rows);
        benchmark::DoNotOptimize(rows.values.data());
    }
}
BENCHMARK(BM_PlainSelectAll)->Unit(benchmark::kMillisecond);

void BM_Pickup(benchmark::State& state)
{
    Zel_DBAccess db;
    db.F_MDBOpen(g_database);
    const QString where = u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') >=199004 AND Format(Ka_yy,'0000') & "
                          u"Format(Ka_mm,'00') <=200503 AND ( ka_baid =3OR ka_baid =12OR ka_baid =27) AND "
                          u"ka_ok = '1'"_s;
    int found = 0;
    for (auto _ : state) {
        Zel_Recordset rec;
        db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, where, u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"_s);
        found = rec.RecordCount();
    }
    state.counters["rows"] = found;
}
BENCHMARK(BM_Pickup)->Unit(benchmark::kMillisecond);

// The worst case: a condition every photo meets, so every row is converted, ordered and read.
void BM_PickupEveryRow(benchmark::State& state)
{
    Zel_DBAccess db;
    db.F_MDBOpen(g_database);
    int found = 0;
    for (auto _ : state) {
        Zel_Recordset rec;
        db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, u"Format(Ka_yy,'0000') >=1900"_s,
                       u"Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki"_s);
        found = rec.RecordCount();
    }
    state.counters["rows"] = found;
}
BENCHMARK(BM_PickupEveryRow)->Unit(benchmark::kMillisecond);

// Prints the usual table and then the pickup's time as a multiple of the plain read.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            } else if (run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    makeAlbum(folder.path());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.times["BM_PlainSelectAll"];
    if (plain > 0) {
        for (const char* name : {"BM_Pickup", "BM_PickupEveryRow"}) {
            std::cout << name << " / plain SELECT * = " << reporter.times[name] / plain
                      << " (goal: at most 2)" << std::endl;
        }
    }
    benchmark::Shutdown();
    return 0;
}
