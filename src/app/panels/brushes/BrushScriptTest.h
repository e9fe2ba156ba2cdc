#pragma once
#include <string>

namespace kiln {

class CBrushInfo;

// The script host runs only scripts in its folder. A script the user picks
// elsewhere is tried where it lies through a host of its own folder.
class CLuaScriptHost;
CLuaScriptHost ScriptHostBeside(const std::string& path);

// A program brush on the script at path (a full path) loads and its main
// runs once without failing.
bool TestBrushScript(const std::string& path);

// The parameters of the script at path read into brush with their
// default values.
void LoadScriptDefaults(CBrushInfo& brush, const std::string& path);

// Copies the script at source to folder + its file name, overwriting; false
// when the copy failed. A source that already is that file is left alone.
bool CopyScriptInto(const std::string& source, const std::string& folder);

} // namespace kiln
