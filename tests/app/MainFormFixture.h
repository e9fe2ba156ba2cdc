#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>

#include <stdlib.h>

#include <QDir>
#include <QString>

#include "app/AppServices.h"
#include "app/FormTable.h"
#include "app/TMainForm.h"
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
