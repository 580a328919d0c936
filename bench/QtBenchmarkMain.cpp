// SPDX-License-Identifier: GPL-3.0-or-later
//
// The entry point of the benchmarks that need widgets: a QApplication, headless unless
// QT_QPA_PLATFORM says otherwise, around Google Benchmark's own run. The allocator is set as the
// program sets it, for the window and its floor alike (they share the process).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "LargeBlocks.h"

int main(int argc, char** argv) {
    LargeBlocks::ReturnToTheSystemWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
