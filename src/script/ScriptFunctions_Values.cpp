// The bs_ functions that hand the script its inputs: parameters, canvas,
// dab, colours, direction, base point, time, numbers; and its debug text.
#include "script/ScriptArgs.h"

#include "brush/BrushScriptHost.h"
#include "image/PixelKernels.h"
#include "platform/Clock.h"
#include "util/SmallMath.h"

#include <cstring>

namespace kiln {

namespace {

int PushNumber(lua_State* L, double v)
{
    lua_pushnumber(L, v);
    return 1;
}

} // namespace

// Takes the last argument passed, at the top of the stack, and appends it as one line to the
// brush's debug text. Nil, tables and other values without a text form are skipped silently.
int bs_debug(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b || lua_gettop(L) < 1)
        return 0;
    size_t length = 0;
    // Converts a number in place; anything else gives no text.
    const char* text = lua_tolstring(L, -1, &length);
    if (!text)
        return 0;
    // The 2 leaves room for the line end. A line that would pass the cap is dropped whole, not
    // cut, so a shorter one later may still fit.
    if (b->debugText.GetLength() + length + 2 > kScriptDebugTextCap)
        return 0;
    try {
        b->debugText.Append(text, length);
        b->debugText.AppendNewLine();
    } catch (...) {
    }
    return 0;
}

int bs_canvas_width(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->canvasWidth) : 0;
}

int bs_canvas_height(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->canvasHeight) : 0;
}

int bs_canvas_dpi(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->canvasDpi) : 0;
}

int bs_width(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->width) : 0;
}

int bs_width_max(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->widthMax) : 0;
}

int bs_width_min(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->widthMin) : 0;
}

int bs_opaque(lua_State* L)
{
    return CurrentScriptBrush ? PushNumber(L, CurrentScriptBrush->opacity) : 0;
}

// Needs no brush, as the result depends on the two arguments alone; bs_grand, bs_atan and
// bs_rotate work the same way.
int bs_distance(lua_State* L)
{
    const TScriptArgs a(L, 2);
    return PushNumber(L, VectorLength(a.Number(0), a.Number(1)));
}

int bs_grand(lua_State* L)
{
    const TScriptArgs a(L, 2);
    return PushNumber(L, RandomNormal(a.Number(0), a.Number(1)));
}

// The script passes x first and y second; they are swapped here into the y, x order of atan2.
int bs_atan(lua_State* L)
{
    const TScriptArgs a(L, 2);
    return PushNumber(L, SafeAtan2(a.Number(1), a.Number(0)));
}

// Turns (x, y) about the origin by the third argument in radians: (1, 0) turned by pi/2 gives (0,
// 1), up to rounding.
int bs_rotate(lua_State* L)
{
    const TScriptArgs a(L, 3);
    const double x = a.Number(0);
    const double y = a.Number(1);
    const double c = std::cos(a.Number(2));
    const double s = std::sin(a.Number(2));
    return PushNumbers(L, x * c - y * s, x * s + y * c);
}

int bs_ms(lua_State* L)
{
    lua_pushinteger(L, static_cast<lua_Integer>(GetTickMs()));
    return 1;
}

int bs_count(lua_State* L)
{
    lua_pushinteger(L, ScriptStrokeCount);
    return 1;
}

int bs_base(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    // The pair -1, -1 marks a base point that is not set. One coordinate of -1 is still a real
    // point, hence the "or": base (10, -1) with offset (2, 3) gives (8, -4).
    if (b->baseX != -1.0 || b->baseY != -1.0)
        return PushNumbers(L, b->baseX - b->baseOffsetX, b->baseY - b->baseOffsetY);
    // Returned without the offset, so that scripts can compare against -1, -1 exactly.
    return PushNumbers(L, -1.0, -1.0);
}

int bs_fore(lua_State* L)
{
    return CurrentScriptBrush ? PushRgb(L, CurrentScriptBrush->foreColor) : 0;
}

int bs_bg(lua_State* L)
{
    return CurrentScriptBrush ? PushRgb(L, CurrentScriptBrush->backColor) : 0;
}

int bs_forebg(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 1);
    // trunc(t x 255) held to 32 bits (NaN 0), then its low byte.
    const double t = a.Number(0) * 255.0;
    // The weight wraps instead of stopping at the ends: 0.5 gives 127 and 1.0 gives 255, but 2.0
    // gives 510, whose low byte is 254.
    const int32_t w = std::isnan(t) ? 0 : ClampedTrunc<int32_t>(t, INT32_MIN, INT32_MAX);
    // Blending into a copy keeps the brush's own background colour unchanged.
    uint32_t mix = b->backColor;
    BlendRgbConst(&mix, &b->foreColor, w & 0xff);
    return PushRgb(L, mix);
}

int bs_dir(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    return b ? PushNumbers(L, b->direction.x, b->direction.y) : 0;
}

int bs_normal(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    return b ? PushNumbers(L, b->normal.x, b->normal.y) : 0;
}

} // namespace kiln
