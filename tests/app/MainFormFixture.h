#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>

#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/FormTable.h"
#include "platform/KeyState.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

namespace kiln::test {

// A main window whose settings folder and program folder lie in scratch,
// so that no test reads or writes the user's own.
inline std::unique_ptr<TMainForm> MakeScratchMainForm(const ScratchFolder& scratch, TAppServices& services)
{
    setenv("XDG_CONFIG_HOME", (scratch / "xdg").c_str(), 1);
    std::filesystem::create_directories(scratch / "bin");
    return std::make_unique<TMainForm>(services, TStartInfo { {}, scratch / "bin" });
}

// Makes the named windows of the form table, for tests that want a few of
// the program's windows and not the rest.
inline void CreateForms(TMainForm& main, std::initializer_list<std::string_view> names)
{
    for (int i = 0; i < kFormCount; ++i)
        for (std::string_view name : names)
            if (name == kFormTable[i].instanceName)
                main.forms[static_cast<size_t>(i)] = kFormTable[i].create(main);
}

// A press at the path's first point, moves along the rest with the button
// held and the release at its last, sent straight to target; ticks, when
// given, step 30 ms before each move and the release, as a hand moves.
inline void DragMouse(
    QWidget* target, Qt::MouseButton button, const std::vector<QPoint>& path, uint32_t* ticks = nullptr)
{
    const auto send = [target](QEvent::Type type, QPoint p, Qt::MouseButton which, Qt::MouseButtons held) {
        QMouseEvent event(type, p, target->mapToGlobal(p), which, held, {});
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, path.front(), button, button);
    for (size_t i = 1; i < path.size(); ++i) {
        if (ticks)
            *ticks += 30;
        send(QEvent::MouseMove, path[i], Qt::NoButton, button);
    }
    if (ticks)
        *ticks += 30;
    send(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton);
    QApplication::processEvents();
}

// The suite of tests that run a main window. The start-up moves the current
// folder and key events fill the shared key table, so after every test the
// window goes, the folder comes back and no key stays held for the next.
class MainFormSuite : public QtTestSuite {
protected:
    void SetUp() override
    {
        savedFolder = QDir::currentPath();
        ClearKeyState();
    }
    void TearDown() override
    {
        main.reset();
        ClearKeyState();
        QDir::setCurrent(savedFolder);
    }

    ScratchFolder scratch;
    QString savedFolder;
    // What the start-up would make; it outlives the window.
    TAppServices services;
    std::unique_ptr<TMainForm> main;
};

} // namespace kiln::test
