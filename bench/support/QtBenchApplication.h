#pragma once
// The one QApplication of a benchmark that drives real widgets, made on
// first use; offscreen unless the caller chose a platform.
#include <QApplication>
#include <cstdlib>

namespace kiln::bench {

inline QApplication& QtBenchApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = { name, nullptr };
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: at exit Qt's own statics may be gone before it,
    // and destroying it then crashes the benchmark after its results.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace kiln::bench
