#pragma once
#include <string>

namespace kiln {

// Where the settings files live for this run.
struct TSettingsFolder {
    // Ends in "/".
    std::string folder;
    // False when the user's folder could not be made: the settings then
    // live in memory for the run and nothing is written.
    bool kept = true;
    // The user's folder that could not be made; empty when none could be
    // named (no HOME and no absolute XDG_CONFIG_HOME).
    std::string unusable;
};

// The program's folder when it holds config.xml and the user may write
// there (a portable install); otherwise configHome + "/panelwise/", created
// when missing, where configHome is xdgConfigHome when that is an absolute
// path and else home + "/.config". When that folder cannot be had (a file
// in its way, no permission, no home) the settings are not kept: folder is
// then one where nothing can be read or written, never the program's.
// Null or empty environment texts count as unset.
TSettingsFolder DecideSettingsFolder(const std::string& programFolder, const char* xdgConfigHome, const char* home);

} // namespace kiln
