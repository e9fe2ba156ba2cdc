#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace kiln {

// The Lua state a brush script runs in. Scripts come from outside (brush
// files name them, people trade them), so the state holds only the base,
// math, string and table libraries, without anything that loads code
// (dofile, loadfile, load, loadstring, string.dump, debug), that runs Lua
// code where no budget reaches (newproxy: finalisers run with hooks off) or
// that writes outside the program (print). pcall, xpcall, unpack,
// coroutine.resume and string.rep are the sandbox's own, bounded versions,
// and the library functions that work in C over whole tables or strings
// (table.insert, remove, concat, sort; string.upper, lower, reverse, sub,
// byte, format; coroutine.create, wrap, resume) charge the budget by that
// work first. Every call into the state has an instruction budget and a
// time limit, the state a memory cap, and the string pattern functions
// count their steps against the same budget; a script that runs out fails
// that call only, unless the state has a budget of its own (below).
// math.random draws from the program's generator.
constexpr size_t kScriptMemoryCap = size_t { 32 } << 20;
// No single block (string, table part, stack) may grow beyond this, which
// also bounds what one instruction can copy or compare.
constexpr size_t kScriptBlockCap = size_t { 1 } << 20;
constexpr int64_t kScriptCallBudget = 10'000'000;
// Backstop for work the budget cannot see (library functions that loop
// over big strings or tables in C between two instructions).
constexpr uint32_t kScriptCallTimeMs = 2000;
constexpr size_t kScriptFileCap = size_t { 1 } << 20;

// What all the calls of one stroke may take together, and of one brush
// preview (drawn while the program waits, so far less): a script that takes
// each call's limit over and over would otherwise hold a stroke or the
// brush list for minutes. The program draws on its main thread, so a
// stroke's script holds the window: about a second of script time. The
// instruction count decides (it is the same on every machine: 300 million
// simple instructions take about a second of one core); the time limit is
// the backstop for work in C that the count cannot see.
constexpr int64_t kScriptStrokeBudget = 30 * kScriptCallBudget;
constexpr uint32_t kScriptStrokeTimeMs = 1000;
constexpr int64_t kScriptPreviewBudget = 5 * kScriptCallBudget;
constexpr uint32_t kScriptPreviewTimeMs = 500;

// The budget and time limit of each call into a state, and of a whole
// stroke and preview. The fuzzer lowers them so that a looping input costs
// milliseconds instead of seconds.
struct TScriptCallLimits {
    int64_t budget = kScriptCallBudget;
    uint32_t timeMs = kScriptCallTimeMs;
    int64_t strokeBudget = kScriptStrokeBudget;
    uint32_t strokeTimeMs = kScriptStrokeTimeMs;
    int64_t previewBudget = kScriptPreviewBudget;
    uint32_t previewTimeMs = kScriptPreviewTimeMs;
};

// A new sandboxed state whose calls have the limits; null when it cannot be
// made.
lua_State* NewScriptState(const TScriptCallLimits& limits = {});
void CloseScriptState(lua_State* L);

// The text of a script file: false when it cannot be read, is larger than
// kScriptFileCap or is a precompiled chunk.
bool ReadScriptFile(const std::string& path, std::string& text);

// Runs f(L) with ud as its only argument (a light userdata at index 1) in
// protected mode, with a fresh budget and time limit; the stack is empty
// again afterwards, whatever happened. True when f returned normally.
// False at once, running nothing, once the state's budget is spent.
bool RunScriptCall(lua_State* L, lua_CFunction f, void* ud);

// Gives the state's calls from now on a budget and time together: each
// call's limits become no more than what is left, and once a call runs out
// of its own or the state's, the state is spent and runs nothing more (a
// script error alone spends nothing). Without this the state's calls are
// limited one by one only.
void SetScriptStateBudget(lua_State* L, int64_t budget, uint32_t timeMs);
bool ScriptStateSpent(lua_State* L);
// What is left of the state's budget and time (nothing once it is spent).
void ScriptStateLeft(lua_State* L, int64_t& budget, uint32_t& timeMs);

// Inside a call: compiles text as a chunk and pushes it, or raises an
// error; precompiled chunks are refused.
void LoadScriptChunk(lua_State* L, const char* text, size_t length, const char* chunkName);

// Inside a call: takes units from the call's budget; when it runs out (or
// the time is up) raises the error that the sandbox's pcall, xpcall and
// coroutine.resume pass on instead of catching.
void ChargeScriptBudget(lua_State* L, int64_t units);

// Inside a call: whether the call's budget and time still cover units more
// (ChargeScriptBudget would not raise), so that work can be dropped cleanly
// before the charge that stops the call.
bool ScriptBudgetCovers(lua_State* L, int64_t units);

// The bounded find, match, gmatch and gsub (ScriptPatterns.cpp): they
// replace the string library's own, which backtrack and recurse in C
// without limit.
void OpenBoundedPatterns(lua_State* L);

} // namespace kiln
