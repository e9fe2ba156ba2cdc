#include "platform_qt/MenuBarColor.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(MenuBarColor, ThePaletteWindowColourAsAnOpaquePixel)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Window, QColor(10, 20, 30, 128));
    QApplication::setPalette(palette);
    // Red in the third byte, blue in the first, alpha always 255.
    EXPECT_EQ(GetMenuBarPixelColor(), 0xFF0A141Eu);
    QApplication::setPalette(saved);
}

} // namespace
} // namespace kiln
