// The main of a benchmark program that needs a Qt application object: the
// offscreen platform (unless one is set), the application, then every
// benchmark the command line selects.
#pragma once

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <cstdlib>

namespace qn::bench {

inline int RunWithApplication(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qn::bench
