#pragma once
#include "brush/CMangaBrush.h"
#include "script/ScriptHost.h"
#include "util/SafeTrunc.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>

namespace kiln {

// Argument reading shared by the bs_ functions. A function of n arguments
// uses the last n values passed; one that was not passed (which would lie
// below the function's own stack) reads 0, as does a value that is not a
// number or numeric string. The functions never raise script errors.
class TScriptArgs {
public:
    TScriptArgs(lua_State* L, int count)
        : m_L(L)
        , m_base(lua_gettop(L) - count)
    {
    }

    double Number(int i) const
    {
        const int index = m_base + 1 + i;
        return index >= 1 ? lua_tonumber(m_L, index) : 0.0;
    }
    int32_t Integer(int i) const { return ScriptInteger(Number(i)); }
    uint8_t Byte(int i) const { return static_cast<uint8_t>(Integer(i) & 0xff); }
    // Opaque ARGB from the three arguments from i on, each its low byte.
    uint32_t Colour(int i) const
    {
        return 0xff000000u | uint32_t { Byte(i) } << 16 | uint32_t { Byte(i + 1) } << 8 | Byte(i + 2);
    }
    int Index(int i) const { return m_base + 1 + i; }

    // Rounded to the nearest integer, ties to even, held to 32 bits; NaN
    // reads 0.
    static int32_t ScriptInteger(double v)
    {
        return std::isnan(v) ? 0 : ClampedTrunc<int32_t>(std::nearbyint(v), INT32_MIN, INT32_MAX);
    }

private:
    lua_State* m_L;
    int m_base;
};

inline int PushNumbers(lua_State* L, double a, double b)
{
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return 2;
}

inline int PushRgb(lua_State* L, uint32_t argb)
{
    lua_pushinteger(L, (argb >> 16) & 0xff);
    lua_pushinteger(L, (argb >> 8) & 0xff);
    lua_pushinteger(L, argb & 0xff);
    return 3;
}

// Caps of what scripts build outside the Lua allocator; what goes past a
// cap is dropped.
constexpr size_t kScriptPolygonCap = 65536;
constexpr int kScriptPathSegmentCap = 65536;
constexpr size_t kScriptFlattenCap = size_t { 1 } << 20;
constexpr size_t kScriptDebugTextCap = size_t { 1 } << 20;

// The bs_ functions by group (ScriptFunctions_*.cpp).
int bs_debug(lua_State* L);
int bs_canvas_width(lua_State* L);
int bs_canvas_height(lua_State* L);
int bs_canvas_dpi(lua_State* L);
int bs_width(lua_State* L);
int bs_width_max(lua_State* L);
int bs_width_min(lua_State* L);
int bs_opaque(lua_State* L);
int bs_distance(lua_State* L);
int bs_grand(lua_State* L);
int bs_atan(lua_State* L);
int bs_rotate(lua_State* L);
int bs_ms(lua_State* L);
int bs_count(lua_State* L);
int bs_base(lua_State* L);
int bs_fore(lua_State* L);
int bs_bg(lua_State* L);
int bs_forebg(lua_State* L);
int bs_dir(lua_State* L);
int bs_normal(lua_State* L);

int bs_pixel_get(lua_State* L);
int bs_pixel_get_alpha(lua_State* L);
int bs_pixel_set(lua_State* L);
int bs_rect(lua_State* L);
int bs_ellipse(lua_State* L);
int bs_air(lua_State* L);
int bs_fill(lua_State* L);

int bs_polygon(lua_State* L);
int bs_polygon_move(lua_State* L);
int bs_polygon_move_center(lua_State* L);
int bs_polygon_rotate(lua_State* L);
int bs_polygon_mul(lua_State* L);
int bs_polygon_region(lua_State* L);
int bs_polygon_clear(lua_State* L);

int bs_bezier_begin(lua_State* L);
int bs_bezier_m(lua_State* L);
int bs_bezier_c(lua_State* L);
int bs_bezier_v(lua_State* L);
int bs_bezier_y(lua_State* L);
int bs_bezier_l(lua_State* L);
int bs_bezier_move(lua_State* L);
int bs_bezier_move_center(lua_State* L);
int bs_bezier_rotate(lua_State* L);
int bs_bezier_mul(lua_State* L);
int bs_bezier_region(lua_State* L);
int bs_bezier_clear(lua_State* L);

} // namespace kiln
