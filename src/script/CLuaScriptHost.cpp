// The script host: opens a brush's script in a sandboxed Lua state and
// calls the functions the script defines.
#include "script/CLuaScriptHost.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "script/ScriptArgs.h"
#include "script/ScriptHost.h"
#include "script/ScriptSandbox.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kiln {

CMangaBrush* CurrentScriptBrush = nullptr;

namespace {

// What the protected calls below read and write. Plain data only: a script
// error leaves these functions by a long jump.
struct TChunkRequest {
    const char* text;
    size_t length;
    const char* name;
};

struct TMainRequest {
    double x, y, pressure;
};

struct TParamRequest {
    const char* function;
    char name[256];
    size_t nameLength;
    double numbers[3];
};

struct TUseBaseRequest {
    bool flag;
};

int RegisterCall(lua_State* L)
{
    RegisterScriptFunctions(L);
    return 0;
}

int RunChunkCall(lua_State* L)
{
    const TChunkRequest* r = static_cast<const TChunkRequest*>(lua_touserdata(L, 1));
    LoadScriptChunk(L, r->text, r->length, r->name);
    lua_call(L, 0, LUA_MULTRET);
    return 0;
}

int MainCall(lua_State* L)
{
    const TMainRequest* r = static_cast<const TMainRequest*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, "main");
    lua_pushnumber(L, r->x);
    lua_pushnumber(L, r->y);
    lua_pushnumber(L, r->pressure);
    lua_call(L, 3, 1);
    return 0;
}

int ParamCall(lua_State* L)
{
    TParamRequest* r = static_cast<TParamRequest*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, r->function);
    lua_call(L, 0, 4);
    size_t length = 0;
    // A first result that is no text (nor number) gives an empty name.
    const char* name = lua_tolstring(L, -4, &length);
    r->nameLength = name ? std::min(length, sizeof r->name) : 0;
    if (r->nameLength)
        std::memcpy(r->name, name, r->nameLength);
    for (int i = 0; i < 3; ++i)
        r->numbers[i] = lua_tonumber(L, -3 + i);
    return 0;
}

int UseBaseCall(lua_State* L)
{
    TUseBaseRequest* r = static_cast<TUseBaseRequest*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, "use_base");
    lua_call(L, 0, 1);
    r->flag = lua_toboolean(L, -1) != 0;
    return 0;
}

} // namespace

CLuaScriptHost::CLuaScriptHost(std::string folder, TScriptCallLimits limits)
    : m_folder(std::move(folder))
    , m_limits(limits)
{
}

void CLuaScriptHost::Open(CMangaBrush& brush, const CBrushStroke& stroke)
{
    CurrentScriptBrush = &brush;
    brush.scriptLoaded = 0;
    brush.scriptRanOut = false;
    lua_State* L = NewScriptState(m_limits);
    brush.script = L;
    if (!L)
        return;
    // Everything the stroke (or preview) runs from here on, the chunk
    // included, shares one budget; a live stroke's later openings get what
    // its earlier ones left.
    CMangaBrush::TScriptStrokeShare& share = brush.scriptStroke;
    if (brush.scriptPreview) {
        SetScriptStateBudget(L, m_limits.previewBudget, m_limits.previewTimeMs);
    } else if (share.shared && share.opened) {
        SetScriptStateBudget(
            L, std::min(share.left, m_limits.strokeBudget), std::min(share.msLeft, m_limits.strokeTimeMs));
    } else {
        SetScriptStateBudget(L, m_limits.strokeBudget, m_limits.strokeTimeMs);
        share.opened = share.shared;
        share.left = m_limits.strokeBudget;
        share.msLeft = m_limits.strokeTimeMs;
    }
    if (ScriptStateSpent(L)) {
        // The stroke's budget went on its earlier openings.
        brush.scriptRanOut = true;
        return;
    }
    if (!RunScriptCall(L, RegisterCall, nullptr))
        return;
    const CBrushInfo* info = stroke.GetBrushInfo();
    const std::string path = info ? ScriptPathFor(m_folder, info->file) : std::string();
    std::string text;
    if (path.empty() || !ReadScriptFile(path, text))
        return;
    const std::string chunkName = "@" + path;
    TChunkRequest request { text.data(), text.size(), chunkName.c_str() };
    brush.scriptLoaded = Call(brush, RunChunkCall, &request) ? 1 : 0;
}

void CLuaScriptHost::Close(CMangaBrush& brush)
{
    if (brush.script) {
        // Scripts may call nothing back while the state closes, but the
        // brush stays current until then all the same.
        CurrentScriptBrush = &brush;
        CloseScriptState(brush.script);
        brush.script = nullptr;
    }
    brush.scriptLoaded = 0;
    if (CurrentScriptBrush == &brush)
        CurrentScriptBrush = nullptr;
}

bool CLuaScriptHost::CallMain(CMangaBrush& brush, double x, double y, double pressure)
{
    TMainRequest request { x, y, pressure };
    return Call(brush, MainCall, &request);
}

bool CLuaScriptHost::CallParam(
    CMangaBrush& brush, int index, std::string& name, int32_t& min, int32_t& max, int32_t& value)
{
    static const char* const kNames[]
        = { "param1", "param2", "param3", "param4", "param5", "param6", "param7", "param8", "param9", "param10" };
    TParamRequest request {};
    request.function = kNames[index >= 0 && index < 10 ? index : 0];
    if (!Call(brush, ParamCall, &request))
        return false;
    name.assign(request.name, request.nameLength);
    min = TScriptArgs::ScriptInteger(request.numbers[0]);
    max = TScriptArgs::ScriptInteger(request.numbers[1]);
    value = TScriptArgs::ScriptInteger(request.numbers[2]);
    return true;
}

bool CLuaScriptHost::CallUseBase(CMangaBrush& brush, bool& flag)
{
    TUseBaseRequest request { false };
    if (!Call(brush, UseBaseCall, &request))
        return false;
    flag = request.flag;
    return true;
}

bool CLuaScriptHost::Call(CMangaBrush& brush, lua_CFunction f, void* request)
{
    if (!brush.script)
        return false;
    // Set before every call: a temporary brush (a parameter reader) may
    // have been current since this brush's script was opened.
    CurrentScriptBrush = &brush;
    const bool ok = RunScriptCall(brush.script, f, request);
    if (ScriptStateSpent(brush.script))
        brush.scriptRanOut = true;
    if (brush.scriptStroke.shared && !brush.scriptPreview)
        ScriptStateLeft(brush.script, brush.scriptStroke.left, brush.scriptStroke.msLeft);
    return ok;
}

std::string ScriptPathFor(const std::string& folder, const std::string& file)
{
    const size_t cut = file.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
    if (folder.empty() || name.empty() || name == "." || name == "..")
        return {};
    return folder + name;
}

} // namespace kiln
