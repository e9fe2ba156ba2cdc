#pragma once
#include <string>

#include "brush/BrushScriptHost.h"
#include "script/ScriptSandbox.h"

namespace kiln {

// The brush script host: opens a brush's script from the script folder in a
// sandboxed Lua state whose calls have the host's limits, and calls the
// functions the script defines. The start-up makes one (the services own
// it) and hands it to each brush that runs scripts; it outlives them.
class CLuaScriptHost final : public IBrushScriptHost {
public:
    // The folder ends with "/"; while it is empty no script is loaded.
    explicit CLuaScriptHost(std::string folder = {}, TScriptCallLimits limits = {});

    // The folder the scripts live in: the settings folder + "bs/", known
    // once the main window has decided its settings folder.
    void SetFolder(const std::string& folder) { m_folder = folder; }
    const std::string& Folder() const { return m_folder; }

    void Open(CMangaBrush& brush, const CBrushStroke& stroke) override;
    void Close(CMangaBrush& brush) override;
    bool CallMain(CMangaBrush& brush, double x, double y, double pressure) override;
    bool CallParam(
        CMangaBrush& brush, int index, std::string& name, int32_t& min, int32_t& max, int32_t& value) override;
    bool CallUseBase(CMangaBrush& brush, bool& flag) override;

private:
    static bool Call(CMangaBrush& brush, lua_CFunction f, void* request);

    std::string m_folder;
    TScriptCallLimits m_limits;
};

} // namespace kiln
