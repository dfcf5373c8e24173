// The pickup over a large album, each case against a plain read of every photo row in the same
// iterations (counter ratio_vs_select, goal: at most 2).
#include "AlbumMaker.h"
#include "BenchSupport.h"
#include "conditions/Pickup.h"
#include "db/Zel_DBAccess.h"
#include "platform/SqliteDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPhotos = 100000;
constexpr int kPersons = 1000;

QString g_database;

// 100,000 photos over forty years, fifty whats, a third of them favourites, each showing up to five
// of 1,000 persons (half of them women), a tenth showing nobody.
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
    for (int id = 1; id <= kPersons; ++id) {
        db.exec(
            u"INSERT INTO 名前DB (na_id,na_name,na_yy,na_mm,na_dd,na_sex,na_guid) VALUES (?,?,?,?,?,?,?)"_s,
            {id, u"人物%1"_s.arg(id), 1930 + random.bounded(80), 1 + random.bounded(12),
             1 + random.bounded(28), random.bounded(2), 1 + random.bounded(10)});
    }
    for (int i = 0; i < kPhotos; ++i) {
        // Persons 3 and 12 stand together in every 25th photo, so that かつ finds some.
        QString persons = i % 25 == 0 ? u"0000300012"_s : QString();
        const int shown = random.bounded(6);
        for (int k = 0; k < shown; ++k) {
            persons += QString::number(1 + random.bounded(kPersons)).rightJustified(5, u'0');
        }
        persons += u"00000"_s;
        const QVariantList row = {1980 + random.bounded(40), 1 + random.bounded(12), 1 + random.bounded(28),
                                  // Each what numbers its own photos: the album refuses two
                                  // records of one file.
                                  1 + i % 50, 1 + i / 50, u"JPG"_s, u"写真 %1"_s.arg(i),
                                  random.bounded(3) == 0 ? u"1"_s : u"0"_s, persons};
        const bool inserted = db.exec(
            u"INSERT INTO 管理DB (Ka_yy,Ka_mm,Ka_dd,ka_baid,ka_syaid,ka_keisiki,ka_taitol,ka_ok,ka_nameid) "
            u"VALUES (?,?,?,?,?,?,?,?,?)"_s,
            row);
        if (!inserted) {
            qFatal("cannot make the album: %s", qPrintable(db.lastError()));
        }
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

// CPU time of this thread: on a shared machine the wall clock mostly measures the neighbours.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    static duration now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
};

// Runs work (which returns how many photos it found) against a plain SELECT * of every photo in the
// same iterations; ratio_vs_select is work's CPU time over the plain read's. The benchmark's own
// times cover both.
void againstPlainRead(benchmark::State& state, const std::function<int()>& work)
{
    SqliteDb plain;
    plain.open(g_database);
    ThreadClock::duration plainTime{};
    ThreadClock::duration workTime{};
    int found = 0;
    for (auto _ : state) {
        const auto t0 = ThreadClock::now();
        SqliteRows rows;
        plain.query(u"SELECT * FROM 管理DB"_s, {}, rows);
        benchmark::DoNotOptimize(rows.values.data());
        const auto t1 = ThreadClock::now();
        found = work();
        const auto t2 = ThreadClock::now();
        if (rows.rowCount() != kPhotos || found <= 0) {
            state.SkipWithError("the album is not as made");
            break;
        }
        plainTime += t1 - t0;
        workTime += t2 - t1;
    }
    state.counters["photos"] = found;
    state.counters["ratio_vs_select"] =
        plainTime.count() > 0 ? static_cast<double>(workTime.count()) / static_cast<double>(plainTime.count())
                              : 0;
}

// The query alone: dates, whats and favourites over the whole album.
void BM_PickupQuery(benchmark::State& state)
{
    Zel_DBAccess db;
    db.F_MDBOpen(g_database);
    const QString where = u"Format(Ka_yy,'0000') & Format(Ka_mm,'00') >=199004 AND Format(Ka_yy,'0000') & "
                          u"Format(Ka_mm,'00') <=200503 AND ( ka_baid =3OR ka_baid =12OR ka_baid =27) AND "
                          u"ka_ok = '1'"_s;
    againstPlainRead(state, [&] {
        Zel_Recordset rec;
        db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, where, QString::fromUtf16(kPickupOrder));
        return rec.RecordCount();
    });
}
BENCHMARK(BM_PickupQuery)->Unit(benchmark::kMillisecond);

// The worst case for the query: a condition every photo meets, so every row is converted, ordered
// and read.
void BM_PickupQueryEveryRow(benchmark::State& state)
{
    Zel_DBAccess db;
    db.F_MDBOpen(g_database);
    againstPlainRead(state, [&] {
        Zel_Recordset rec;
        db.F_MDBSelect(rec, u"*"_s, u"管理DB"_s, u"Format(Ka_yy,'0000') >=1900"_s,
                       QString::fromUtf16(kPickupOrder));
        return rec.RecordCount();
    });
}
BENCHMARK(BM_PickupQueryEveryRow)->Unit(benchmark::kMillisecond);

// The whole pickup over every photo: query, person filter, order, play list.
void runPickup(benchmark::State& state, const ConditionSet& set)
{
    Zel_DBAccess db;
    db.F_MDBOpen(g_database);
    againstPlainRead(state, [&] {
        const PickupResult r = S_Pickup(db, set);
        return r.status == PickupStatus::Found ? r.count : 0;
    });
}

ConditionSet chosenPersons(std::initializer_list<int> ids, bool any)
{
    ConditionSet set;
    set.T_Who = true;
    set.Option2 = WhoMode::Name;
    set.O_Or = any;
    for (int id : ids) {
        set.NameSaki.entries << ListRow{Int16(id), QString(), {}};
    }
    return set;
}

void BM_PickupPersonsAllOf(benchmark::State& state)
{
    runPickup(state, chosenPersons({3, 12}, false));
}
BENCHMARK(BM_PickupPersonsAllOf)->Unit(benchmark::kMillisecond);

void BM_PickupPersonsAnyOf(benchmark::State& state)
{
    runPickup(state, chosenPersons({3, 12, 250, 400, 777, 999}, true));
}
BENCHMARK(BM_PickupPersonsAnyOf)->Unit(benchmark::kMillisecond);

void BM_PickupSex(benchmark::State& state)
{
    ConditionSet set;
    set.T_Who = true;
    set.Option2 = WhoMode::Sex;
    set.T_Sex_Man = false;
    runPickup(state, set);
}
BENCHMARK(BM_PickupSex)->Unit(benchmark::kMillisecond);

void BM_PickupAgeOrder(benchmark::State& state)
{
    ConditionSet set = chosenPersons({3, 12, 250, 400, 777, 999}, true);
    set.T_Age = true;
    Zel_DBAccess db;
    db.F_MDBOpen(g_database);
    QVector<ListRow> candidates;
    S_NameList(db, set, candidates); // the births of the chosen persons
    runPickup(state, set);
}
BENCHMARK(BM_PickupAgeOrder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    makeAlbum(folder.path());
    return Bench_Run(argc, argv);
}
