/*
 * Tries a brush script, reads its default parameters or copies it into a folder. The first two
 * point the script host at the script's own folder through a ScriptSourceScope, which puts the old
 * folder back on every way out.
 */
#include "app/BrushScriptTest.h"

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "script/ScriptHost.h"
#include "util/PathText.h"

#include <filesystem>
#include <system_error>

namespace kiln {

ScriptSourceScope::ScriptSourceScope(const std::string& path)
{
    if (path.empty())
        return;
    m_saved = GetScriptFolder();
    m_switched = true;
    SetScriptFolder(PathDirectory(path));
}

ScriptSourceScope::~ScriptSourceScope()
{
    if (m_switched)
        SetScriptFolder(m_saved);
}

bool TestBrushScript(const std::string& path)
{
    CBrushInfo info;
    info.SetProgramType();
    info.file = path;
    CBrushStroke stroke;
    stroke.SetBrushInfo(&info);
    CMangaBrush brush;
    const ScriptSourceScope source(path);
    return brush.TestScript(stroke);
}

void LoadScriptDefaults(CBrushInfo& brush, const std::string& path)
{
    const ScriptSourceScope source(path);
    CBrushInfo::LoadScriptParams(brush, true);
}

bool CopyScriptInto(const std::string& source, const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder) / PathFileName(source);
    std::error_code error;
    // Copying a file onto itself would empty it.
    if (fs::equivalent(fs::path(source), target, error))
        return true;
    // equivalent can report an error when the target does not exist yet, which is the ordinary
    // first copy and no failure.
    error.clear();
    fs::create_directories(fs::path(folder), error);
    // A folder that could not be made is not reported here; the copy then fails and gives the
    // result.
    error.clear();
    fs::copy_file(fs::path(source), target, fs::copy_options::overwrite_existing, error);
    return !error;
}

} // namespace kiln
