/*
 * Runs short Lua chunks in a sandboxed state and compares the first result, as text, with what is
 * expected. Eval hands the code and a buffer to RunScriptCall, which runs EvalCall under its
 * limits; EvalCall compiles the chunk, calls it and copies the text out, and a failed call comes
 * back as "error". Each case gets a fresh state from SetUp, but the clock and the random generator
 * belong to the whole program, so cases that depend on them set them first and put the clock back.
 */
#include "script/ScriptSandbox.h"

#include "platform/Clock.h"
#include "platform/Random.h"
#include "support/DefaultClock.h"
#include "support/ScratchFolder.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace kiln {
namespace {

// A plain struct with a fixed buffer, because a Lua error can leave EvalCall by a jump that skips
// destructors. Results past 255 characters are cut.
struct TEval {
    const char* code;
    char out[256];
};

// Runs code as a chunk and keeps tostring of its first result.
int EvalCall(lua_State* L)
{
    TEval* r = static_cast<TEval*>(lua_touserdata(L, 1));
    // Compiled inside the protected call, so a syntax error also ends as a failed call. strlen
    // ends the code at the first zero byte.
    LoadScriptChunk(L, r->code, std::strlen(r->code), "=test");
    // Asks for exactly one result: further ones are dropped, and a chunk that returns nothing
    // gives nil, which tostring turns into "nil".
    lua_call(L, 0, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_insert(L, -2);
    lua_call(L, 1, 1);
    // strncpy writes no terminator when the text is too long; the last byte is still 0 because
    // Eval clears the whole struct.
    std::strncpy(r->out, lua_tostring(L, -1), sizeof r->out - 1);
    return 0;
}

class ScriptSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = NewScriptState();
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override { CloseScriptState(L); }

    // The first result as text, or "error" when the call failed.
    std::string Eval(const char* code)
    {
        TEval r {};
        r.code = code;
        if (!RunScriptCall(L, EvalCall, &r))
            return "error";
        return r.out;
    }

    // TearDown closes whichever state this holds by then, so a case that swaps in a new state must
    // close the old one itself.
    lua_State* L = nullptr;
};

TEST_F(ScriptSandboxTest, LoadersDebugAndOutsideWorldAreGone)
{
    for (const char* name : { "dofile", "loadfile", "load", "loadstring", "string.dump", "debug", "newproxy", "io",
             "os", "package", "require", "module", "print" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Eval((std::string("return ") + name).c_str()), "nil");
    }
    for (const char* name : { "pcall", "xpcall", "math.sin", "string.format", "string.gsub", "table.insert",
             "coroutine.create", "coroutine.resume", "setmetatable", "tostring" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Eval((std::string("return type(") + name + ")").c_str()), "function");
    }
}

TEST_F(ScriptSandboxTest, PrecompiledChunksAreRefused)
{
    // Precompiled Lua starts with an escape byte and "Lua". Such a chunk is turned down when
    // loaded, and ReadScriptFile refuses a file that begins that way.
    EXPECT_EQ(Eval("\x1bLua\x51"), "error");

    test::ScratchFolder dir;
    std::string text;
    EXPECT_FALSE(ReadScriptFile(dir.Put("bin.bs", "\x1bLuaQ\0\1\4\10\4\10\0"), text));
    EXPECT_FALSE(ReadScriptFile(dir / "missing.bs", text));
    EXPECT_FALSE(ReadScriptFile(dir.Put("big.bs", std::string(kScriptFileCap + 1, ' ')), text));
    EXPECT_TRUE(ReadScriptFile(dir.Put("ok.bs", std::string(kScriptFileCap, ' ')), text));
    EXPECT_EQ(text.size(), kScriptFileCap);
}

// Each of these must fail its own call, quickly, and leave the state usable.
TEST_F(ScriptSandboxTest, RunawayScriptsFailTheirCallOnly)
{
    // Many of these wrap the endless part in pcall, xpcall or a coroutine. The stop must pass
    // through those, or the outer loop would catch it and go round again for good. Others use few
    // instructions but much work in C: a million inserts at position 1 shift about 5e11 entries in
    // all.
    const char* const hostile[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "local function f() while true do end end while true do xpcall(f, function() return 1 end) end",
        "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
        ("local co = coroutine.wrap(function() while true do pcall(function() while true do end end) end end)\n"
         "while true do pcall(co) end"),
        "local function f() return 1 + f() end return f()",
        "local t = {} while true do t[#t + 1] = {} end",
        "local t = {} local i = 0 while true do i = i + 1 t[i] = i end",
        "local s = 'x' while true do s = s .. s end",
        "return string.rep('ab', 1e9)",
        "return string.find(string.rep('a', 5000), string.rep('a*', 30) .. 'b')",
        "while true do pcall(string.find, string.rep('a', 5000), string.rep('a*', 30) .. 'b') end",
        "return string.match(string.rep('a', 300), string.rep('a?', 300))",
        "return string.gsub(string.rep('a', 5000), string.rep('a-', 20) .. 'b', '')",
        "return string.find(string.rep('a', 100000), string.rep('a', 50000) .. 'b', 1, true)",
        "local a = {} setmetatable(a, {__index = function(t, k) return t[k] end}) return a.x",
        "return unpack({}, 0, 2^31 - 1)",
        "return unpack({}, -2^31, 2^31 - 1)",
        "return unpack({}, 1, 1e300)",
        "return unpack({}, -1e300, 1)",
        "return unpack({}, 1, 9000)",
        "return xpcall(function() while true do end end, function() while true do end end)",
        "return xpcall(error, function() while true do end end)",
        "while true do xpcall(error, function() while true do end end) end",
        "while true do xpcall(function() while true do end end, function(m) return m end) end",
        // Work in C between two instructions is charged too.
        "local t = {} for i = 1, 1e6 do table.insert(t, 1, i) end",
        "local t = {} for i = 1, 60000 do t[i] = i end while true do table.insert(t, table.remove(t, 1)) end",
        "local t = {} for i = 1, 60000 do t[i] = 'ab' end while true do local s = table.concat(t) end",
        "local t = {} for i = 1, 60000 do t[i] = -i end while true do table.sort(t) end",
        "local s = string.rep('a', 1e6) while true do local u = s:upper() end",
        "while true do coroutine.wrap(function() end)() end",
    };
    for (const char* code : hostile) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Eval(code), "error");
        // The same state serves the whole list, so each call must get its limits anew, and memory
        // filled by one row must be free again for the next.
        EXPECT_EQ(Eval("return 1 + 1"), "2");
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

// The sandbox's own unpack and xpcall answer as Lua's do where they end.
TEST_F(ScriptSandboxTest, UnpackAndXpcallKeepLuasMeaning)
{
    // A range may name missing entries, so 1 to 3 of a one-element table gives 3 values. One that
    // runs backwards gives none, even from 2^31 - 1 down to -2^31, where a plain 32-bit
    // subtraction would overflow. 5000 values pass, while the list above has 9000 refused. xpcall
    // keeps one result of its handler, so false and that result make a count of 2.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        { "return table.concat({unpack({'a', 'b', 'c'})}, ',')", "a,b,c" },
        { "return table.concat({unpack({'a', 'b', 'c'}, 2)}, ',')", "b,c" },
        { "return table.concat({unpack({'a', 'b', 'c', 'd'}, 2, 3)}, ',')", "b,c" },
        { "return select('#', unpack({'a'}, 1, 3))", "3" },
        { "return select('#', unpack({'a'}, 5, 4))", "0" },
        { "return select('#', unpack({}, 2^31 - 1, -2^31))", "0" },
        { "return select('#', unpack({}, 1, 5000))", "5000" },
        { "return unpack({[-3] = 'm', [-2] = 'n'}, -3, -2)", "m" },
        { "return unpack({[0] = 'z'}, 0.75, 0)", "z" },
        { "return (pcall(unpack, 'abc'))", "false" },
        { "return select('#', xpcall(function() return 1, 2 end, tostring))", "3" },
        { "return select(3, xpcall(function() return 1, 'two' end, tostring))", "two" },
        { "return select(2, xpcall(function() error('x', 0) end, function(m) return m .. '!' end))", "x!" },
        { "return select('#', xpcall(function() error('x', 0) end, function(m) return m, 2 end))", "2" },
        { "return (xpcall(function() error('x', 0) end, tostring))", "false" },
        { "return select(2, xpcall(function() error('x', 0) end, function() error('y') end))",
            "error in error handling" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Eval(c.code), c.result);
    }
}

TEST_F(ScriptSandboxTest, StringRepOfNothingEndsAtOnce)
{
    EXPECT_EQ(Eval("return #string.rep('', 1e12)"), "0");
    EXPECT_EQ(Eval("return string.rep('ab', 3)"), "ababab");
    EXPECT_EQ(Eval("return string.rep('ab', 0)"), "");
}

uint32_t g_fakeNow = 0;
uint32_t SteppingClock()
{
    return g_fakeNow += 1000;
}

// The time limit backs the budget up where library code loops in C.
TEST_F(ScriptSandboxTest, TimeLimitStopsACall)
{
    // The rounds add up to 100000 * 100001 / 2 = 5000050000 and fit the call's budget, as the
    // first run shows. The second run can then fail by the clock alone, which jumps 1000 per
    // reading.
    const char* loop = "local n = 0 for i = 1, 100000 do n = n + i end return n";
    EXPECT_EQ(Eval(loop), "5000050000");
    SetTickSource(SteppingClock);
    const std::string slow = Eval(loop);
    test::RestoreTestClock();
    EXPECT_EQ(slow, "error");
    EXPECT_EQ(Eval(loop), "5000050000");
}

TEST_F(ScriptSandboxTest, MathRandomDrawsFromTheProgramsGenerator)
{
    SeedRandom(7);
    // A second sequence with the same seed foretells the numbers, so it must be drawn from in the
    // order in which the scripts call math.random.
    RandomSequence expected(7);
    const int v1 = expected.Next() % kRandomMax;
    const int v2 = expected.Next() % kRandomMax;
    EXPECT_EQ(Eval("return math.floor(math.random() * 32767 + 0.5)"), std::to_string(v1));
    // v2 is below kRandomMax, so v2 * 10 / kRandomMax is 0 to 9 and the result 1 to 10. In the
    // same way 3 to 1000 holds 998 values, counted from 3.
    EXPECT_EQ(Eval("return math.random(10)"), std::to_string(v2 * 10 / kRandomMax + 1));

    RandomSequence reseeded(5);
    const int w = reseeded.Next() % kRandomMax;
    EXPECT_EQ(Eval("math.randomseed(5) return math.random(3, 1000)"), std::to_string(w * 998 / kRandomMax + 3));
    EXPECT_EQ(Eval("return math.random(0)"), "error");
}

// The pattern functions are ours; they must answer as Lua's own do.
TEST_F(ScriptSandboxTest, PatternFunctionsKeepLuasMeaning)
{
    // An empty pattern matches before each character and at the end, so 'abc' gives 4 matches. A
    // find from -3 in 'abcabc' begins at the fourth character and finds b at 5. A pattern anchored
    // with ^ replaces once, 'aaa' to 'baa', and a key missing from a replacement table keeps the
    // text. Malformed patterns and replacements must raise an error that pcall can catch.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        { "return table.concat({string.find('hello world', 'o w')}, ',')", "5,7" },
        { "return table.concat({string.find('hello', 'l+')}, ',')", "3,4" },
        { "return table.concat({string.find('a.b', '.', 1, true)}, ',')", "2,2" },
        { "return table.concat({string.find('a.b', '.')}, ',')", "1,1" },
        { "return table.concat({string.find('abc', 'c$')}, ',')", "3,3" },
        { "return table.concat({string.find('abcabc', 'b', -3)}, ',')", "5,5" },
        { "return table.concat({string.find('THE (quick) fox', '%((%a+)%)')}, ',')", "5,11,quick" },
        { "return table.concat({string.match('key=val', '(%w+)=(%w+)')}, ',')", "key,val" },
        { "return string.match('  x', '^%s*()')", "3" },
        { "return string.match('f(a(b)c)d', '%b()')", "(a(b)c)" },
        { "return string.match('xyzzy', '(z)%1')", "z" },
        { "return string.match('<a><b>', '<(.-)>')", "a" },
        { "return string.match('[x]', '[]]')", "]" },
        { "return string.match('a-z', '[%-]')", "-" },
        { "return string.match('hello', '^(h)(e)')", "h" },
        { "return string.match('hello', 'x')", "nil" },
        { "return string.match('a1b2', '%d')", "1" },
        { "return string.match('A9', '[^%d]')", "A" },
        { "return (string.gsub('abc', '%w', '%0%0'))", "aabbcc" },
        { "return select(2, string.gsub('abc', '%w', '%0%0'))", "3" },
        { "return (string.gsub('hello world', '(%w+)', '<%1>'))", "<hello> <world>" },
        { "return (string.gsub('THE (quick) fox', '%f[%a]%a+', 'W'))", "W (W) W" },
        { "return (string.gsub('aaa', '^a', 'b'))", "baa" },
        { "return (string.gsub('abc', '', '-'))", "-a-b-c-" },
        { "return (string.gsub('a b', '%w', {a = 'x'}))", "x b" },
        { "return (string.gsub('a b', '%w', function(c) return c:upper() end))", "A B" },
        { "return (string.gsub('abc', 'b', '%%'))", "a%c" },
        { "return (string.gsub('abcd', '%w', 'x', 2))", "xxcd" },
        { "local t = {} for w in string.gmatch('one two three', '%a+') do t[#t + 1] = w end "
          "return table.concat(t, ',')",
            "one,two,three" },
        { "local n = 0 for _ in ('abc'):gmatch('') do n = n + 1 end return n", "4" },
        { "local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
          "return table.concat(t)",
            "a1b2" },
        { "return (pcall(string.find, 'a', '[a'))", "false" },
        { "return (pcall(string.find, 'a', '%'))", "false" },
        { "return (pcall(string.match, 'a', '(a'))", "false" },
        { "return (pcall(string.gsub, 'a', 'a', '%2'))", "false" },
        { "return (pcall(string.match, 'a', '%f'))", "false" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Eval(c.code), c.result);
    }
}

// With a budget of its own the state's calls share it: a call that runs
// out, or the budget used up, turns the state off; an error alone does not.
TEST_F(ScriptSandboxTest, AStateBudgetIsSharedAndSpentByARunOut)
{
    // A round of the loops below costs two instructions, so 300,000 rounds use about 600,000. The
    // first such call fits into 1,000,000; the second would bring the total to about 1,200,000 and
    // runs out.
    SetScriptStateBudget(L, 1'000'000, 60000);
    EXPECT_EQ(Eval("error('x')"), "error");
    EXPECT_FALSE(ScriptStateSpent(L));
    EXPECT_EQ(Eval("local n = 0 for i = 1, 300000 do n = n + 1 end return n"), "300000");
    EXPECT_EQ(Eval("local n = 0 for i = 1, 300000 do n = n + 1 end return n"), "error");
    EXPECT_TRUE(ScriptStateSpent(L));
    // A state without a budget of its own recovers after a run-out; here even 1 + 1 is refused
    // once the budget is spent.
    EXPECT_EQ(Eval("return 1 + 1"), "error");

    CloseScriptState(L);
    L = NewScriptState();
    SetScriptStateBudget(L, kScriptStrokeBudget, kScriptStrokeTimeMs);
    EXPECT_EQ(Eval("while true do end"), "error");
    EXPECT_TRUE(ScriptStateSpent(L));
    EXPECT_EQ(Eval("return 1 + 1"), "error");
}

} // namespace
} // namespace kiln
