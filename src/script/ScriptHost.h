#pragma once
#include <string>

struct lua_State;

namespace kiln {

class CMangaBrush;

// The brush whose script is running: every bs_ function acts on it. The
// host sets it before each call into a script and clears it when that
// brush's script closes, so it never outlives its brush.
extern CMangaBrush* CurrentScriptBrush;

// The file a brush's `file` field runs: its last name (after the last '/'
// or '\\'; old brush files hold Windows paths) in the script folder, so a
// brush file cannot pick a script elsewhere. Empty when there is none, or
// when the folder is empty.
std::string ScriptPathFor(const std::string& folder, const std::string& file);

// Installs the bs_ functions as globals of L, in their fixed order.
void RegisterScriptFunctions(lua_State* L);

} // namespace kiln
