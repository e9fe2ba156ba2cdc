#pragma once
#include <filesystem>
#include <memory>

#include <stdlib.h>

#include "app/TMainForm.h"
#include "support/ScratchFolder.h"

namespace kiln::test {

// A main window whose settings folder and program folder lie in scratch,
// so that no test reads or writes the user's own.
inline std::unique_ptr<TMainForm> MakeScratchMainForm(const ScratchFolder& scratch)
{
    setenv("XDG_CONFIG_HOME", (scratch / "xdg").c_str(), 1);
    std::filesystem::create_directories(scratch / "bin");
    return std::make_unique<TMainForm>(TStartInfo{{}, scratch / "bin"});
}

} // namespace kiln::test
