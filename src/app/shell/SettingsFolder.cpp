#include "app/shell/SettingsFolder.h"

#include "util/FileSystem.h"

namespace kiln {

namespace {

// A folder below a device file: nothing can be made in it or read from it,
// whoever runs the program, so every settings file reads as missing and
// every write fails without leaving anything anywhere.
constexpr const char* kNoSettingsFolder = "/dev/null/panelwise/";

} // namespace

TSettingsFolder DecideSettingsFolder(const std::string& programFolder, const char* xdgConfigHome, const char* home)
{
    const std::string program = WithTrailingSlash(programFolder);
    if (DoesFileExist(program + "config.xml") && IsFolderWritable(program))
        return { program, true, {} };
    std::string configHome;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        configHome = xdgConfigHome;
    else if (home && home[0] != '\0')
        configHome = WithTrailingSlash(home) + ".config";
    const std::string folder = configHome.empty() ? std::string() : WithTrailingSlash(configHome) + "panelwise/";
    // The program's folder is no fallback: settings made there would be
    // preferred over the user's at every later start.
    if (!folder.empty() && CreateFolderTree(folder))
        return { folder, true, {} };
    return { kNoSettingsFolder, false, folder };
}

} // namespace kiln
