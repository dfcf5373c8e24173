#pragma once

// What the benchmark programs share: timing a piece of work, running a shell tool to compare with,
// and handing the command line to Google Benchmark.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

inline double Bench_Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a tool to its end; any failure stops the benchmark, since its figures would mean nothing.
inline void Bench_Tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    }
}

// Google Benchmark's own flags (--benchmark_format=json, --benchmark_repetitions, ...) apply.
inline int Bench_Run(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
