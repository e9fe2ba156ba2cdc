/*
 * Reads the application palette afresh on each call and sets full alpha.
 */
#include "platform_qt/MenuBarColor.h"

#include <QApplication>
#include <QPalette>

namespace kiln {

uint32_t GetMenuBarPixelColor()
{
    return QApplication::palette().color(QPalette::Window).rgb() | 0xFF000000u;
}

} // namespace kiln
