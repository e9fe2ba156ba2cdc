#include "app/shell/SettingsFolder.h"

#include "util/FileSystem.h"

namespace kiln {

std::string DecideSettingsFolder(const std::string& programFolder, const char* xdgConfigHome, const char* home)
{
    const std::string program = WithTrailingSlash(programFolder);
    if (DoesFileExist(program + "config.xml") && IsFolderWritable(program))
        return program;
    std::string configHome;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        configHome = xdgConfigHome;
    else if (home && home[0] != '\0')
        configHome = WithTrailingSlash(home) + ".config";
    if (configHome.empty())
        return program;
    const std::string folder = WithTrailingSlash(configHome) + "panelwise/";
    return CreateFolderTree(folder) ? folder : program;
}

} // namespace kiln
