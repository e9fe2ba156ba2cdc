#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "dialogs/TFormNew.h"
#include "platform_qt/CBitmapWindow.h"

namespace kiln::test {

// A user's hand on the main window: its menus, the New dialog and the
// pointer on a document window's canvas.

// A menu item, of the main menu's table or of the File menu's own.
inline QAction* MenuItem(const TMainForm& main, const char* name)
{
    QAction* action = main.mainMenu->Item(name);
    return action ? action : main.findChild<QAction*>(QString::fromLatin1(name));
}

// Whether the item is enabled when its menu opens.
inline bool MenuItemEnabled(const TMainForm& main, const char* name, const char* menuName)
{
    if (QMenu* menu = main.mainMenu->Submenu(menuName))
        emit menu->aboutToShow();
    return MenuItem(main, name) && MenuItem(main, name)->isEnabled();
}

// Opens the item's menu, as a user does, and picks the item.
inline void PickMenuItem(const TMainForm& main, const char* name, const char* menuName)
{
    if (QMenu* menu = main.mainMenu->Submenu(menuName))
        emit menu->aboutToShow();
    QAction* action = MenuItem(main, name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
}

// File > New with the paper of the dialog's type list (9: A4 at 600 dpi)
// and, when given, the layer kind of its layer list (3: vector), OK; the
// new document window, or null.
inline TMDIChild* NewPageFromDialog(TMainForm& main, int paperType, int layerItem = -1)
{
    QTimer::singleShot(0, [&main, paperType, layerItem] {
        auto* form = qobject_cast<TFormNew*>(main.FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        auto* type = form->findChild<QComboBox*>(QStringLiteral("ComboBoxType"));
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(paperType);
        emit type->activated(paperType);
        if (layerItem >= 0)
            form->ComboBoxLayer->setCurrentIndex(layerItem);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    PickMenuItem(main, "FileNewItem", "FileItem");
    return ActiveDocumentWindow(main);
}

// A mouse event of the canvas at a canvas point.
inline void SendMouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, {});
    QApplication::sendEvent(canvas, &event);
}

inline QImage ShownCanvas(const TMDIChild& window)
{
    return window.Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The ink on the screen: dark pixels below and right of the rulers (the
// page's checkerboard, grid and rulers are all light or blue).
inline int CountDark(const QImage& image)
{
    int count = 0;
    for (int y = 20; y < image.height(); ++y)
        for (int x = 20; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 64;
    return count;
}

} // namespace kiln::test
