// The sandbox of the brush scripts: everything that decides what a script
// may do and how much it may take lives in this file.
#include "script/ScriptSandbox.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kiln {

namespace {

// One per state, the allocator's user data: what the state holds and what
// the running call has left.
struct TSandbox {
    TScriptCallLimits limits;
    size_t used = 0;
    int64_t left = 0;
    uint32_t start = 0;
    // The running call's time limit: the call's own, or what is left of
    // the state's when that is less.
    uint32_t callMs = 0;
    bool exhausted = false;
    // What the state's calls together may still take, once a state budget
    // is set; spent once a call ran out or the budget is used up.
    bool stateBudgeted = false;
    int64_t stateLeft = 0;
    uint32_t stateMsLeft = 0;
    bool spent = false;
};

constexpr int kHookEvery = 200;
constexpr const char* kBudgetMessage = "script stopped: it ran too long";

TSandbox* SandboxOf(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<TSandbox*>(ud);
}

void* CappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    TSandbox* s = static_cast<TSandbox*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        s->used -= old;
        return nullptr;
    }
    if (nsize > old && (nsize > kScriptBlockCap || s->used - old + nsize > kScriptMemoryCap))
        return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (!p)
        return nullptr;
    s->used = s->used - old + nsize;
    return p;
}

bool OutOfBudget(TSandbox* s)
{
    if (s->left < 0 || GetTickMs() - s->start > s->callMs)
        s->exhausted = true;
    return s->exhausted;
}

[[noreturn]] void RaiseBudgetError(lua_State* L)
{
    // From now on every instruction of this thread fails at once, so a
    // script cannot spin in a loop around its own pcall.
    lua_sethook(L, lua_gethook(L), LUA_MASKCOUNT, 1);
    luaL_error(L, "%s", kBudgetMessage);
    std::abort(); // luaL_error does not return
}

void BudgetHook(lua_State* L, lua_Debug*)
{
    TSandbox* s = SandboxOf(L);
    s->left -= kHookEvery;
    if (OutOfBudget(s))
        RaiseBudgetError(L);
}

// pcall, xpcall and coroutine.resume as the base library has them, except
// that an exhausted budget is passed on rather than caught.
int SafePcall(lua_State* L)
{
    luaL_checkany(L, 1);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (SandboxOf(L)->exhausted)
        return lua_error(L);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

// Lua's own xpcall runs the handler where the error was raised, and an error
// raised by the budget hook is raised with the hooks off: a handler that
// loops would never be stopped. This one calls the handler after the failed
// call has unwound, from here, where the budget runs as for any other call.
// What the script sees is the same: false and the handler's one result, no
// handler for a memory error, "error in error handling" when it fails.
int SafeXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_insert(L, 1); // the handler under the function
    int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (SandboxOf(L)->exhausted)
        return lua_error(L);
    if (status == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 1);
        return lua_gettop(L);
    }
    if (status != LUA_ERRMEM) {
        // The handler and the message are all that is left.
        status = lua_pcall(L, 1, 1, 0);
        if (SandboxOf(L)->exhausted)
            return lua_error(L);
        if (status != 0) {
            lua_pop(L, 1);
            lua_pushliteral(L, "error in error handling");
        }
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

int SafeResume(lua_State* L)
{
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    if (SandboxOf(L)->exhausted) {
        lua_pushstring(L, kBudgetMessage);
        return lua_error(L);
    }
    return lua_gettop(L);
}

// unpack with its count worked out in 64 bits: Lua's own overflows on a
// range like 0 .. 2^31 - 1 and then pushes values without end. The bounds
// truncate toward zero as Lua's do.
int SafeUnpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const auto bound = [L](int arg, lua_Number fallback) {
        const lua_Number v = luaL_optnumber(L, arg, fallback);
        // Keys beyond 2^53 are not whole numbers apart; NaN reads 0.
        constexpr lua_Number kLimit = 9007199254740992.0;
        return std::isnan(v) ? int64_t { 0 } : static_cast<int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
    };
    const int64_t first = bound(2, 1);
    const int64_t last = lua_isnoneornil(L, 3) ? static_cast<int64_t>(lua_objlen(L, 1)) : bound(3, 0);
    if (first > last)
        return 0;
    const int64_t count = last - first + 1;
    if (count > LUAI_MAXCSTACK || !lua_checkstack(L, static_cast<int>(count)))
        return luaL_error(L, "too many results to unpack");
    for (int64_t i = first; i <= last; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_rawget(L, 1);
    }
    return static_cast<int>(count);
}

// math.random and math.randomseed over the program's generator, with the
// ranges of Lua's own.
int MathRandom(lua_State* L)
{
    const lua_Number r = static_cast<lua_Number>(Random() % kRandomMax) / kRandomMax;
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        break;
    case 1: {
        const int u = luaL_checkint(L, 1);
        luaL_argcheck(L, 1 <= u, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * u) + 1);
        break;
    }
    case 2: {
        const int l = luaL_checkint(L, 1);
        const int u = luaL_checkint(L, 2);
        luaL_argcheck(L, l <= u, 2, "interval is empty");
        lua_pushnumber(L, std::floor(r * (static_cast<lua_Number>(u) - l + 1)) + l);
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
    return 1;
}

int MathRandomSeed(lua_State* L)
{
    const lua_Number seed = luaL_checknumber(L, 1);
    SeedRandom(std::isfinite(seed) ? static_cast<uint32_t>(static_cast<int64_t>(std::fmod(seed, 4294967296.0))) : 0u);
    return 0;
}

// string.rep without the C loop that runs for ever on an empty string or a
// huge count.
int StringRep(lua_State* L)
{
    size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const lua_Number n = luaL_checknumber(L, 2);
    if (l == 0 || !(n >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    if (n > static_cast<lua_Number>(kScriptBlockCap / l))
        return luaL_error(L, "resulting string too large");
    const size_t count = static_cast<size_t>(n);
    ChargeScriptBudget(L, static_cast<int64_t>(count * l / 64 + 1));
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < count; ++i)
        luaL_addlstring(&b, s, l);
    luaL_pushresult(&b);
    return 1;
}

// Library functions that work in C between two instructions, where the
// count hook cannot see them, charge the budget first by the work their
// arguments ask for: shifting a table's elements, building or sorting,
// copying strings, making and running coroutines.
enum class CCost { kTableShift, kTableConcat, kTableSort, kStringCopy, kCoroutineCreate, kCoroutineResume };

constexpr int64_t kCoroutineCreateCost = 2000;
constexpr int64_t kCoroutineResumeCost = 100;

int64_t CostOf(lua_State* L, CCost kind)
{
    switch (kind) {
    case CCost::kTableShift:
        return lua_istable(L, 1) ? static_cast<int64_t>(lua_objlen(L, 1)) + 1 : 1;
    case CCost::kTableConcat: {
        if (!lua_istable(L, 1))
            return 1;
        const lua_Number first = luaL_optnumber(L, 3, 1);
        const lua_Number last
            = lua_isnoneornil(L, 4) ? static_cast<lua_Number>(lua_objlen(L, 1)) : luaL_checknumber(L, 4);
        const lua_Number count = last - first + 1;
        return count > 0 ? static_cast<int64_t>(std::min<lua_Number>(count, 1e15)) + 1 : 1;
    }
    case CCost::kTableSort: {
        const auto n = lua_istable(L, 1) ? static_cast<int64_t>(lua_objlen(L, 1)) : 0;
        return n * (static_cast<int64_t>(std::log2(static_cast<double>(n) + 1)) + 1) + 1;
    }
    case CCost::kStringCopy: {
        size_t length = 0;
        if (lua_type(L, 1) == LUA_TSTRING)
            lua_tolstring(L, 1, &length);
        return static_cast<int64_t>(length / 16) + 1;
    }
    case CCost::kCoroutineCreate:
        return kCoroutineCreateCost;
    case CCost::kCoroutineResume:
        return kCoroutineResumeCost;
    }
    return 1;
}

// The library function (upvalue 1) after its charge (upvalue 2 the kind).
int ChargedCall(lua_State* L)
{
    ChargeScriptBudget(L, CostOf(L, static_cast<CCost>(lua_tointeger(L, lua_upvalueindex(2)))));
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// Replaces library.name (the library table at the top of the stack) by its
// charged form.
void Charge(lua_State* L, const char* name, CCost kind)
{
    lua_getfield(L, -1, name);
    lua_pushinteger(L, static_cast<lua_Integer>(kind));
    lua_pushcclosure(L, ChargedCall, 2);
    lua_setfield(L, -2, name);
}

// table is made absolute first: the push below would move a relative one.
int Absolute(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

void SetField(lua_State* L, int table, const char* name, lua_CFunction f)
{
    table = Absolute(L, table);
    lua_pushcfunction(L, f);
    lua_setfield(L, table, name);
}

void RemoveField(lua_State* L, int table, const char* name)
{
    table = Absolute(L, table);
    lua_pushnil(L);
    lua_setfield(L, table, name);
}

int OpenSandbox(lua_State* L)
{
    // The same order as lua's own opening; io, os, package and debug stay
    // closed.
    const lua_CFunction libs[] = { luaopen_base, luaopen_math, luaopen_string, luaopen_table };
    for (lua_CFunction open : libs) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    const int G = LUA_GLOBALSINDEX;
    for (const char* name : { "dofile", "loadfile", "load", "loadstring", "newproxy", "debug", "require", "module",
             "package", "io", "os", "print" })
        RemoveField(L, G, name);
    SetField(L, G, "pcall", SafePcall);
    SetField(L, G, "xpcall", SafeXpcall);
    SetField(L, G, "unpack", SafeUnpack);

    lua_getfield(L, G, "coroutine");
    lua_getfield(L, -1, "resume");
    lua_pushcclosure(L, SafeResume, 1);
    lua_setfield(L, -2, "resume");
    Charge(L, "resume", CCost::kCoroutineResume);
    Charge(L, "create", CCost::kCoroutineCreate);
    Charge(L, "wrap", CCost::kCoroutineCreate);
    lua_pop(L, 1);

    lua_getfield(L, G, "table");
    Charge(L, "insert", CCost::kTableShift);
    Charge(L, "remove", CCost::kTableShift);
    Charge(L, "concat", CCost::kTableConcat);
    Charge(L, "sort", CCost::kTableSort);
    lua_pop(L, 1);

    lua_getfield(L, G, "math");
    SetField(L, -1, "random", MathRandom);
    SetField(L, -1, "randomseed", MathRandomSeed);
    lua_pop(L, 1);

    lua_getfield(L, G, "string");
    RemoveField(L, -1, "dump");
    SetField(L, -1, "rep", StringRep);
    for (const char* name : { "upper", "lower", "reverse", "sub", "byte", "format" })
        Charge(L, name, CCost::kStringCopy);
    lua_pop(L, 1);
    OpenBoundedPatterns(L);
    return 0;
}

int Panic(lua_State*)
{
    // Every entry into the state is protected; reaching here is a bug.
    std::abort();
}

} // namespace

lua_State* NewScriptState(const TScriptCallLimits& limits)
{
    TSandbox* s = new TSandbox;
    s->limits = limits;
    lua_State* L = lua_newstate(CappedAlloc, s);
    if (!L) {
        delete s;
        return nullptr;
    }
    lua_atpanic(L, Panic);
    // Before any script code runs, so that every coroutine inherits it.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookEvery);
    if (!RunScriptCall(L, OpenSandbox, nullptr)) {
        CloseScriptState(L);
        return nullptr;
    }
    return L;
}

void CloseScriptState(lua_State* L)
{
    if (!L)
        return;
    TSandbox* s = SandboxOf(L);
    // Finalisers cannot exist (no newproxy), so closing runs no script code.
    lua_close(L);
    delete s;
}

bool ReadScriptFile(const std::string& path, std::string& text)
{
    text.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Read in pieces: scripts are small, the cap is only for hostile files.
    std::string buffer;
    char piece[16384];
    size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, f)) > 0 && buffer.size() <= kScriptFileCap)
        buffer.append(piece, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    const size_t n = buffer.size();
    if (failed || n > kScriptFileCap)
        return false;
    // Precompiled chunks start with the escape byte; the loader trusts them
    // blindly, so a crafted one can do anything.
    if (n > 0 && buffer[0] == LUA_SIGNATURE[0])
        return false;
    text = std::move(buffer);
    return true;
}

void LoadScriptChunk(lua_State* L, const char* text, size_t length, const char* chunkName)
{
    if (length > 0 && text[0] == LUA_SIGNATURE[0])
        luaL_error(L, "precompiled chunks are not accepted");
    if (luaL_loadbuffer(L, text, length, chunkName) != 0)
        lua_error(L);
}

bool RunScriptCall(lua_State* L, lua_CFunction f, void* ud)
{
    TSandbox* s = SandboxOf(L);
    if (s->spent)
        return false;
    const int64_t budget = s->stateBudgeted ? std::min(s->limits.budget, s->stateLeft) : s->limits.budget;
    s->left = budget;
    s->callMs = s->stateBudgeted ? std::min(s->limits.timeMs, s->stateMsLeft) : s->limits.timeMs;
    s->start = GetTickMs();
    s->exhausted = false;
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookEvery);
    const int status = lua_cpcall(L, f, ud);
    lua_settop(L, 0);
    if (s->stateBudgeted) {
        // The count runs in steps of the hook: a call may overdraw a little.
        s->stateLeft -= std::max<int64_t>(budget - s->left, 0);
        const uint32_t elapsed = GetTickMs() - s->start;
        s->stateMsLeft -= std::min(elapsed, s->stateMsLeft);
        s->spent = s->exhausted || s->stateLeft <= 0 || s->stateMsLeft == 0;
    }
    return status == 0;
}

void SetScriptStateBudget(lua_State* L, int64_t budget, uint32_t timeMs)
{
    TSandbox* s = SandboxOf(L);
    s->stateBudgeted = true;
    s->stateLeft = budget;
    s->stateMsLeft = timeMs;
    s->spent = budget <= 0 || timeMs == 0;
}

bool ScriptStateSpent(lua_State* L)
{
    return SandboxOf(L)->spent;
}

void ScriptStateLeft(lua_State* L, int64_t& budget, uint32_t& timeMs)
{
    const TSandbox* s = SandboxOf(L);
    budget = s->spent ? 0 : std::max<int64_t>(s->stateLeft, 0);
    timeMs = s->spent ? 0 : s->stateMsLeft;
}

bool ScriptBudgetCovers(lua_State* L, int64_t units)
{
    const TSandbox* s = SandboxOf(L);
    return !s->exhausted && s->left >= units && GetTickMs() - s->start <= s->callMs;
}

void ChargeScriptBudget(lua_State* L, int64_t units)
{
    TSandbox* s = SandboxOf(L);
    s->left -= units;
    if (OutOfBudget(s))
        RaiseBudgetError(L);
}

} // namespace kiln
