/*
 * Checks that wait cursors nest by token: SetWaitCursor returns a SavedCursor, and restoring it
 * goes back to the depth before that call, however many were pushed since. Each test clears the
 * backend before its local backend object goes away.
 */
#include "platform/Cursor.h"
#include "platform_qt/QtWaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class CountingCursor : public CursorBackend {
public:
    void PushWaitCursor() override { ++shown; }
    void PopCursor() override { --shown; }
    int shown = 0;
};

TEST(Cursor, RestoreGoesBackToTheCursorOfTheToken)
{
    CountingCursor backend;
    SetCursorBackend(&backend);
    const SavedCursor first = SetWaitCursor();
    const SavedCursor second = SetWaitCursor();
    EXPECT_EQ(backend.shown, 2);
    // The first token was taken at depth 0, so this pops twice; the second, taken at depth 1, then
    // pops nothing.
    RestoreCursor(first); // the inner bracket forgot its own restore
    EXPECT_EQ(backend.shown, 0);
    RestoreCursor(second); // already back: nothing more to take away
    EXPECT_EQ(backend.shown, 0);
    SetCursorBackend(nullptr);
}

TEST(Cursor, QtBackendUsesOverrideCursors)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    QtWaitCursor backend;
    SetCursorBackend(&backend);

    const SavedCursor before = SetWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetWaitCursor();
    RestoreCursor(before);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetCursorBackend(nullptr);
}

} // namespace
} // namespace kiln
