/*
 * Tries out a brush script, reads its default parameters and copies it into a folder. Trying and
 * reading each open a short-lived host on the script's own folder.
 */
#include "app/panels/brushes/BrushScriptTest.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "script/CLuaScriptHost.h"
#include "util/PathText.h"

#include <filesystem>
#include <system_error>

namespace kiln {

CLuaScriptHost ScriptHostBeside(const std::string& path)
{
    return CLuaScriptHost(PathDirectory(path));
}

bool TestBrushScript(const std::string& path)
{
    CBrushInfo info;
    info.SetProgramType();
    info.file = path;
    CBrushStroke stroke;
    // The stroke is given the address of info, so info is declared first and outlives it.
    stroke.SetBrushInfo(&info);
    CLuaScriptHost host = ScriptHostBeside(path);
    CMangaBrush brush(host);
    return brush.TestScript(stroke);
}

void LoadScriptDefaults(CBrushInfo& brush, const std::string& path)
{
    CLuaScriptHost host = ScriptHostBeside(path);
    CBrushInfo::LoadScriptParams(host, brush, true);
}

bool CopyScriptInto(const std::string& source, const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder) / PathFileName(source);
    std::error_code error;
    // Copying a file onto itself would empty it.
    if (fs::equivalent(fs::path(source), target, error))
        return true;
    // A target that does not exist yet can set an error in the comparison, which is no failure
    // here.
    error.clear();
    fs::create_directories(fs::path(folder), error);
    // A folder that could not be made shows up as a failed copy below.
    error.clear();
    fs::copy_file(fs::path(source), target, fs::copy_options::overwrite_existing, error);
    return !error;
}

} // namespace kiln
