#pragma once
// The entry of a benchmark that drives real windows: offscreen unless a
// platform is chosen, with one application object for all of its runs.

#include <QApplication>
#include <benchmark/benchmark.h>

inline int runGuiBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
