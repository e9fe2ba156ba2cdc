// Lua's string pattern functions (find, match, gmatch, gsub) for the script
// sandbox. They match what the string library does, with three changes: the
// matcher counts its steps against the running call's budget, its recursion
// is held to a fixed depth, and a pattern is read up to its length rather
// than to its first zero byte. The standard matcher backtracks and recurses
// in C, where the instruction budget never reaches: one crafted pattern
// could hang the program or overflow its stack.
//
// Errors leave through luaL_error (a long jump), so nothing in these frames
// may own memory or have a destructor.
#include "script/ScriptSandbox.h"

#include <lua.hpp>

#include <cstring>

namespace kiln {

namespace {

constexpr char kEsc = '%';
// Sizes the capture array; StartCapture checks it before writing an entry.
constexpr int kMaxCaptures = 32;
// Limits how many Match calls may be active at once, which bounds the C stack a pattern can use.
constexpr int kMaxDepth = 200;
// Steps are gathered up to this number, so the budget call is not paid for each character.
constexpr int kChargeEvery = 1024;
// Both markers are negative, so they cannot be mistaken for the length of a closed capture.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;

// The state of one library call, held on the C stack. The pointers are borrowed from Lua strings,
// which stay alive as arguments or upvalues for the length of the call. Only capture entries below
// level mean anything; those above are left over or unset.
struct TMatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    int level;
    int depth;
    int steps;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

// Adds n steps and charges them in one go once 1024 have gathered: with 1000 pending, 30 more
// charge 1030 and the count restarts at 0.
void Step(TMatchState* ms, int n = 1)
{
    ms->steps += n;
    if (ms->steps >= kChargeEvery) {
        ChargeScriptBudget(ms->L, ms->steps);
        ms->steps = 0;
    }
}

// Character classes of the C locale, whatever locale the program runs in.
bool IsLower(int c)
{
    return c >= 'a' && c <= 'z';
}
bool IsUpper(int c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsAlpha(int c)
{
    return IsLower(c) || IsUpper(c);
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
// The range from tab to carriage return is the five codes 9 to 13, which include line feed,
// vertical tab and form feed.
bool IsSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsCntrl(int c)
{
    return c < 32 || c == 127;
}
// Bytes from 128 up belong to none of these classes, so the bytes of a UTF-8 letter fail %w and
// match %W.
bool IsPunct(int c)
{
    return c > 32 && c < 127 && !IsAlpha(c) && !IsDigit(c);
}
bool IsXDigit(int c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int ToLower(int c)
{
    return IsUpper(c) ? c - 'A' + 'a' : c;
}

// Plain char may be signed. Without this a byte such as 0xE9 would be negative, pass the control
// test (c < 32) and break range comparisons.
int UChar(char c)
{
    return static_cast<unsigned char>(c);
}

const char* Match(TMatchState* ms, const char* s, const char* p);

// Turns the digit character of a back reference into an index: '1' becomes 0. '%0' gives -1 and is
// refused, as is a capture that has not been opened or is still open.
int CheckCapture(TMatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture down, so a ')' closes the innermost open one: in "((a)b)" the
// first closes index 1 and the second index 0.
int CaptureToClose(TMatchState* ms)
{
    for (int level = ms->level - 1; level >= 0; --level)
        if (ms->capture[level].len == kCapUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just past one pattern item: 1 character on for ".", 2 for "%a", 5 for
// "[a-z]". The caller must have checked that p is before patEnd.
const char* ClassEnd(TMatchState* ms, const char* p)
{
    const char c = *p++;
    if (c == kEsc) {
        if (p >= ms->patEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms->patEnd && *p == '^')
            ++p;
        // The body runs before the test for ']', so a ']' directly after '[' or '[^' is a member
        // of the set. At the pattern's end the loop goes round once more to raise the error
        // instead of reading on.
        do {
            if (p >= ms->patEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEsc && p < ms->patEnd)
                ++p;
        } while (p >= ms->patEnd || *p != ']');
        return p + 1;
    }
    return p;
}

// The lower-case letter picks the class and an upper-case one inverts it: for '7', %d is true and
// %D false. Any other character after '%' stands for itself, so "%." matches a dot.
bool MatchClass(int c, int cl)
{
    bool res;
    switch (ToLower(cl)) {
    case 'a':
        res = IsAlpha(c);
        break;
    case 'c':
        res = IsCntrl(c);
        break;
    case 'd':
        res = IsDigit(c);
        break;
    case 'l':
        res = IsLower(c);
        break;
    case 'p':
        res = IsPunct(c);
        break;
    case 's':
        res = IsSpace(c);
        break;
    case 'u':
        res = IsUpper(c);
        break;
    case 'w':
        res = IsAlpha(c) || IsDigit(c);
        break;
    case 'x':
        res = IsXDigit(c);
        break;
    case 'z':
        res = c == 0;
        break;
    default:
        return cl == c;
    }
    return IsLower(cl) ? res : !res;
}

// p points at '[', ec at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    // The answer for a hit; running off the end gives the opposite. For "[^0-9]" a '5' hits and
    // returns false, while 'x' falls through to true.
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEsc) {
            ++p;
            if (MatchClass(c, UChar(*p)))
                return sig;
        } else if (p + 2 < ec && *(p + 1) == '-') {
            // Here p moves from the range's low end to its high end, so p - 2 is the low one. A
            // '-' just before the closing ']' fails the p + 2 < ec test and is an ordinary member,
            // as in "[a-]".
            p += 2;
            if (UChar(*(p - 2)) <= c && c <= UChar(*p))
                return sig;
        } else if (UChar(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// Tests one byte against the item from p to ep, as measured by ClassEnd; for a set, ep - 1 is its
// ']'. Callers make sure there is a subject byte to test.
bool SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.':
        return true;
    case kEsc:
        return MatchClass(c, UChar(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return UChar(*p) == c;
    }
}

// p points at the two delimiters after "%b". With "()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and
// the result points at 'd'.
const char* MatchBalance(TMatchState* ms, const char* s, const char* p)
{
    if (p + 1 >= ms->patEnd)
        luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->srcEnd || *s != *p)
        return nullptr;
    const char b = *p;
    const char e = *(p + 1);
    int cont = 1;
    while (++s < ms->srcEnd) {
        Step(ms);
        // The closer is tested first, so that with two equal delimiters the next one closes the
        // span instead of nesting.
        if (*s == e) {
            if (--cont == 0)
                return s + 1;
        } else if (*s == b) {
            ++cont;
        }
    }
    return nullptr;
}

// Takes as many characters as fit, then gives them back one at a time until the rest of the
// pattern matches. For "a*ab" on "aab" it takes two, fails on "b", gives one back and matches
// "ab". ep + 1 skips the repetition sign.
const char* MaxExpand(TMatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && SingleMatch(UChar(s[i]), p, ep)) {
        Step(ms);
        ++i;
    }
    while (i >= 0) {
        if (const char* res = Match(ms, s + i, ep + 1))
            return res;
        --i;
    }
    return nullptr;
}

// The reverse of MaxExpand: the rest of the pattern is tried first, and one more character is
// taken after each failure. No step is counted here because each try goes through MatchBody, which
// counts.
const char* MinExpand(TMatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* res = Match(ms, s, ep + 1))
            return res;
        if (s < ms->srcEnd && SingleMatch(UChar(*s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

// Records the capture, then matches the rest of the pattern inside this call, so that on failure
// the level can be taken back before the caller tries another way.
const char* StartCapture(TMatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    if (!res)
        --ms->level;
    return res;
}

// On failure the capture is opened again: in "(a*)b" the expansion may retry with a shorter run
// and must find it open to close it anew.
const char* EndCapture(TMatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    if (!res)
        ms->capture[l].len = kCapUnfinished;
    return res;
}

const char* MatchCapture(TMatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    // Comparing long captures takes time in memcmp, so it is charged at one step per 64 bytes.
    Step(ms, static_cast<int>(len / 64));
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Returns the end of the match, or null. Plain items, %b, %f and back references go round the loop
// in the same frame; captures and repetitions recurse through Match, as they may have to come back
// and try again. A long plain pattern therefore uses no extra depth.
const char* MatchBody(TMatchState* ms, const char* s, const char* p)
{
    for (;;) {
        Step(ms);
        if (p >= ms->patEnd)
            return s;
        switch (*p) {
        case '(':
            if (p + 1 < ms->patEnd && *(p + 1) == ')')
                return StartCapture(ms, s, p + 2, kCapPosition);
            return StartCapture(ms, s, p + 1, kCapUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '$':
            // An anchor only as the pattern's last character; elsewhere '$' falls out of the
            // switch and matches itself.
            if (p + 1 == ms->patEnd)
                return s == ms->srcEnd ? s : nullptr;
            break;
        case kEsc:
            if (p + 1 < ms->patEnd && *(p + 1) == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                // Skips "%b" and its two delimiters.
                p += 4;
                continue;
            }
            if (p + 1 < ms->patEnd && *(p + 1) == 'f') {
                p += 2;
                if (p >= ms->patEnd || *p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // The frontier matches where the set starts to hold, and consumes nothing:
                // "%f[%w]" fits before the 'a' of " ab". Both ends of the subject count as byte 0.
                // The look back is bounded by the subject's start, not by where the search began.
                const int previous = s == ms->srcInit ? 0 : UChar(*(s - 1));
                const int current = s < ms->srcEnd ? UChar(*s) : 0;
                if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(current, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < ms->patEnd && IsDigit(UChar(*(p + 1)))) {
                s = MatchCapture(ms, s, UChar(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single character class, maybe with a repetition.
        const char* ep = ClassEnd(ms, p);
        const bool m = s < ms->srcEnd && SingleMatch(UChar(*s), p, ep);
        const char rep = ep < ms->patEnd ? *ep : '\0';
        switch (rep) {
        case '?':
            // Tries with the character first, recursively so that a failure returns here; the case
            // without it continues in the loop.
            if (m)
                if (const char* res = Match(ms, s + 1, ep + 1))
                    return res;
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!m)
                return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// Counts nested calls, not the total. Each capture adds two levels, one to open and one to close,
// so "(a)" reaches depth 3. An error jumps past the decrement, which is harmless since the state
// is dropped with the call.
const char* Match(TMatchState* ms, const char* s, const char* p)
{
    if (++ms->depth > kMaxDepth)
        luaL_error(ms->L, "pattern too complex");
    const char* res = MatchBody(ms, s, p);
    --ms->depth;
    return res;
}

void InitMatch(TMatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp)
{
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->patEnd = p + lp;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

// Without captures, index 0 stands for the whole match from s to e. A position capture gives a
// 1-based integer: four bytes into the subject is 5.
void PushOneCapture(TMatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

// A null s means that the whole match is not wanted as a value; find uses this because it has
// already pushed the two positions. The stack is checked as up to 32 captures can exceed the slots
// a C function is given.
int PushCaptures(TMatchState* ms, const char* s, const char* e)
{
    const int n = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; ++i)
        PushOneCapture(ms, i, s, e);
    return n;
}

// Negative positions count from the end: with length 5, -1 becomes 5, while -9 becomes -3 and is
// held to 0.
ptrdiff_t RelativePosition(lua_Integer pos, size_t len)
{
    if (pos < 0)
        pos += static_cast<lua_Integer>(len) + 1;
    return pos >= 0 ? static_cast<ptrdiff_t>(pos) : 0;
}

// Plain search, charged by the bytes it compares.
const char* FindPlain(TMatchState* ms, const char* s, size_t ls, const char* p, size_t lp)
{
    if (lp == 0)
        return s;
    if (lp > ls)
        return nullptr;
    const char* last = s + (ls - lp);
    for (const char* c = s; c <= last; ++c) {
        // Charges for a possible full comparison at each start: a 200-byte pattern costs 200 / 64
        // + 1 = 4 steps.
        Step(ms, static_cast<int>(lp / 64 + 1));
        if (*c == *p && std::memcmp(c + 1, p + 1, lp - 1) == 0)
            return c;
    }
    return nullptr;
}

bool HasSpecials(const char* p, size_t lp)
{
    // strchr also finds the terminating zero of its list, so a zero byte needs the second test to
    // count as ordinary.
    for (size_t i = 0; i < lp; ++i)
        if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0')
            return true;
    return false;
}

int FindAux(lua_State* L, bool find)
{
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // Becomes a 0-based offset held to 0..ls. With length 5, a position of -2 gives 3, 0 gives 0
    // and 99 gives 5.
    ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), ls) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<size_t>(init) > ls)
        init = static_cast<ptrdiff_t>(ls);
    TMatchState ms;
    InitMatch(&ms, L, s, ls, p, lp);
    if (find && (lua_toboolean(L, 4) || !HasSpecials(p, lp))) {
        if (const char* s2 = FindPlain(&ms, s + init, ls - static_cast<size_t>(init), p, lp)) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(s2 - s + lp));
            return 2;
        }
    } else {
        const bool anchor = lp > 0 && *p == '^';
        // patEnd was set from the unshifted pattern and is an absolute end, so stepping over '^'
        // leaves it right.
        if (anchor) {
            ++p;
            --lp;
        }
        const char* s1 = s + init;
        // Tests before advancing, so one attempt is also made at the very end, where an empty
        // match is possible. Level and depth restart for each attempt, but steps carry on, so the
        // cost of all starts adds up.
        do {
            ms.level = 0;
            ms.depth = 0;
            if (const char* res = Match(&ms, s1, p)) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, res - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int StrFind(lua_State* L)
{
    return FindAux(L, true);
}

int StrMatch(lua_State* L)
{
    return FindAux(L, false);
}

// The iterator keeps the subject, the pattern and the next offset as upvalues 1 to 3. It does not
// treat '^' as an anchor; there it matches itself.
int GmatchAux(lua_State* L)
{
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    TMatchState ms;
    InitMatch(&ms, L, s, ls, p, lp);
    const lua_Integer start = lua_tointeger(L, lua_upvalueindex(3));
    // An empty match at the end stores ls + 1, so the next call lands here and ends the script's
    // loop.
    if (start < 0 || static_cast<size_t>(start) > ls)
        return 0;
    for (const char* src = s + start; src <= ms.srcEnd; ++src) {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = Match(&ms, src, p)) {
            lua_Integer next = e - s;
            if (e == src)
                ++next; // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int StrGmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments, so that the three values on top are the upvalues in the order
    // GmatchAux reads them.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchAux, 3);
    return 1;
}

// Expands the replacement string: %0 is the whole match, %1 to %9 are captures, and '%' before any
// other character yields that character. Without captures %1 is the whole match too.
void AddText(TMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l = 0;
    const char* repl = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; ++i) {
        if (repl[i] != kEsc) {
            luaL_addchar(b, repl[i]);
            continue;
        }
        if (++i >= l)
            break;
        if (!IsDigit(UChar(repl[i]))) {
            luaL_addchar(b, repl[i]);
        } else if (repl[i] == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            PushOneCapture(ms, repl[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// Adds the replacement for one match. A function or table leaves one value on the stack; nil or
// false keeps the matched text. luaL_addvalue pops the value, which leaves the stack as the buffer
// needs it.
void AddValue(TMatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddText(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // The first capture, or the whole match if there is none, is the table key.
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int StrGsub(lua_State* L)
{
    size_t ls = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    // The default is the most matches there can be: an empty one before each byte and one at the
    // end.
    const lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(ls) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
        "string/function/table expected");
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) {
        ++p;
        --lp;
    }
    TMatchState ms;
    InitMatch(&ms, L, src, ls, p, lp);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    lua_Integer n = 0;
    while (n < maxN) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            ++n;
            AddValue(&ms, &b, src, e);
        }
        // Keeps the scan moving: a non-empty match is skipped over, otherwise one byte is copied.
        // Replacing "x*" by "-" in "ab" gives "-a-b-" with a count of 3.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    // Copies what is left after an anchored try or once the limit is reached.
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

} // namespace

// The string library must be open already, since its functions are replaced in place. Method calls
// such as s:find reach the new ones too, because the string metatable looks them up in this same
// table.
void OpenBoundedPatterns(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    const struct {
        const char* name;
        lua_CFunction f;
    } fns[] = { { "find", StrFind }, { "match", StrMatch }, { "gmatch", StrGmatch }, { "gfind", StrGmatch },
        { "gsub", StrGsub } };
    for (const auto& fn : fns) {
        lua_pushcfunction(L, fn.f);
        lua_setfield(L, -2, fn.name);
    }
    lua_pop(L, 1);
}

} // namespace kiln
