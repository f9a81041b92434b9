// The main of a benchmark program that needs the program's own application
// object: the offscreen platform (unless one is set), its settings store
// under `applicationName`, the application with its settings declared and
// whatever `prepare` adds, then every benchmark the command line selects.
#pragma once

#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <cstdlib>

namespace qn::bench {

// The program's application object on the offscreen platform (unless one is
// set), its settings store under `applicationName` and its settings declared.
inline CQuillatone4App* StartBenchProgram(char** argv, const char* applicationName)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setOrganizationName("Tessmor");
    QCoreApplication::setApplicationName(applicationName);
    InitThreading();
    static int appArgc = 1;
    auto* app = new CQuillatone4App(appArgc, argv);
    QNQtActionManager::Get();
    app->InitializeProperties();
    app->InitializeHiddenProperties();
    return app;
}

inline int RunWithProgram(int argc, char** argv, const char* applicationName, void (*prepare)(CQuillatone4App*))
{
    CQuillatone4App* app = StartBenchProgram(argv, applicationName);
    if (prepare != nullptr)
        prepare(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qn::bench
