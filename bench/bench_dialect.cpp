// Translating long condition chains: the cost per term must not grow with the chain's length.
#include "BenchSupport.h"
#include "db/Dialect.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString orChain(int terms, const QString& joiner)
{
    QStringList parts;
    parts.reserve(terms);
    for (int i = 0; i < terms; ++i) {
        parts << u"ka_baid =%1"_s.arg(i % 1000);
    }
    return parts.join(joiner);
}

double secondsToTranslate(const QString& where)
{
    return Bench_Seconds([&] {
        auto st = Zel_TranslateSelect(u"*"_s, u"管理DB"_s, where, {});
        benchmark::DoNotOptimize(st);
    });
}

// ratio_per_term_40k_vs_10k: seconds per term at 40,000 terms over seconds per term at 10,000
// (goal: at most 1.5; a build that copies the whole text at every term gives about 4).
void BM_LongChain(benchmark::State& state, const QString& joiner)
{
    const QString shortChain = orChain(10000, joiner);
    const QString longChain = orChain(40000, joiner);
    double shortTime = 0;
    double longTime = 0;
    for (auto _ : state) {
        shortTime += secondsToTranslate(shortChain);
        longTime += secondsToTranslate(longChain);
    }
    state.counters["ratio_per_term_40k_vs_10k"] = (longTime / 40000) / (shortTime / 10000);
}
BENCHMARK_CAPTURE(BM_LongChain, or_chain, u" OR "_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongChain, and_chain, u" AND "_s)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return Bench_Run(argc, argv);
}
