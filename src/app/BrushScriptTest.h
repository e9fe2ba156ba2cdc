#pragma once
#include <string>

namespace kiln {

class CBrushInfo;

// The script host runs only scripts in the script folder. A script the user
// picks elsewhere is tried where it lies by pointing the host at its folder
// for the length of a scope.
class ScriptSourceScope {
public:
    // An empty path changes nothing.
    explicit ScriptSourceScope(const std::string& path);
    ~ScriptSourceScope();
    ScriptSourceScope(const ScriptSourceScope&) = delete;
    ScriptSourceScope& operator=(const ScriptSourceScope&) = delete;

private:
    std::string m_saved;
    bool m_switched = false;
};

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
