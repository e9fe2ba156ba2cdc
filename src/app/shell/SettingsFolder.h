#pragma once
#include <string>

namespace kiln {

// The folder of the settings files, ending in "/": the program's folder when
// it holds config.xml and the user may write there (a portable install);
// otherwise configHome + "/panelwise/", created when missing, where
// configHome is xdgConfigHome when that is an absolute path and else
// home + "/.config". The program's folder again when neither can be had.
// Null or empty environment texts count as unset.
std::string DecideSettingsFolder(const std::string& programFolder, const char* xdgConfigHome, const char* home);

} // namespace kiln
