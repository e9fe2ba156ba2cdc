#include "script/ScriptArgs.h"
#include "script/ScriptSandbox.h"

namespace kiln {

namespace {

template <int I> int bs_param(lua_State* L)
{
    if (!CurrentScriptBrush)
        return 0;
    lua_pushinteger(L, CurrentScriptBrush->params[I]);
    return 1;
}

// Every bs_ function is called through this: its work is done in C between
// two instructions, where the budget hook does not look at the clock, so a
// script that draws in a tight loop would run far past the call's time
// limit. The time is checked after each call, drawing included.
template <lua_CFunction F> int Timed(lua_State* L)
{
    const int results = F(L);
    ChargeScriptBudget(L, 0);
    return results;
}

struct TScriptFunction {
    const char* name;
    lua_CFunction f;
};

// Scripts see these names; the order is the order of registration.
constexpr TScriptFunction kScriptFunctions[] = {
    { "bs_param1", Timed<bs_param<0>> },
    { "bs_param2", Timed<bs_param<1>> },
    { "bs_param3", Timed<bs_param<2>> },
    { "bs_param4", Timed<bs_param<3>> },
    { "bs_param5", Timed<bs_param<4>> },
    { "bs_param6", Timed<bs_param<5>> },
    { "bs_param7", Timed<bs_param<6>> },
    { "bs_param8", Timed<bs_param<7>> },
    { "bs_param9", Timed<bs_param<8>> },
    { "bs_param10", Timed<bs_param<9>> },
    { "bs_debug", Timed<bs_debug> },
    { "bs_canvas_width", Timed<bs_canvas_width> },
    { "bs_canvas_height", Timed<bs_canvas_height> },
    { "bs_canvas_dpi", Timed<bs_canvas_dpi> },
    { "bs_width", Timed<bs_width> },
    { "bs_width_max", Timed<bs_width_max> },
    { "bs_width_min", Timed<bs_width_min> },
    { "bs_opaque", Timed<bs_opaque> },
    { "bs_distance", Timed<bs_distance> },
    { "bs_grand", Timed<bs_grand> },
    { "bs_atan", Timed<bs_atan> },
    { "bs_rotate", Timed<bs_rotate> },
    { "bs_ms", Timed<bs_ms> },
    { "bs_count", Timed<bs_count> },
    { "bs_base", Timed<bs_base> },
    { "bs_fore", Timed<bs_fore> },
    { "bs_bg", Timed<bs_bg> },
    { "bs_forebg", Timed<bs_forebg> },
    { "bs_pixel_get", Timed<bs_pixel_get> },
    { "bs_pixel_get_alpha", Timed<bs_pixel_get_alpha> },
    { "bs_pixel_set", Timed<bs_pixel_set> },
    { "bs_rect", Timed<bs_rect> },
    { "bs_ellipse", Timed<bs_ellipse> },
    { "bs_air", Timed<bs_air> },
    { "bs_dir", Timed<bs_dir> },
    { "bs_normal", Timed<bs_normal> },
    { "bs_polygon", Timed<bs_polygon> },
    { "bs_polygon_move", Timed<bs_polygon_move> },
    { "bs_polygon_move_center", Timed<bs_polygon_move_center> },
    { "bs_polygon_rotate", Timed<bs_polygon_rotate> },
    { "bs_polygon_mul", Timed<bs_polygon_mul> },
    { "bs_polygon_region", Timed<bs_polygon_region> },
    { "bs_polygon_clear", Timed<bs_polygon_clear> },
    { "bs_bezier_begin", Timed<bs_bezier_begin> },
    { "bs_bezier_m", Timed<bs_bezier_m> },
    { "bs_bezier_c", Timed<bs_bezier_c> },
    { "bs_bezier_v", Timed<bs_bezier_v> },
    { "bs_bezier_y", Timed<bs_bezier_y> },
    { "bs_bezier_l", Timed<bs_bezier_l> },
    { "bs_bezier_move", Timed<bs_bezier_move> },
    { "bs_bezier_move_center", Timed<bs_bezier_move_center> },
    { "bs_bezier_rotate", Timed<bs_bezier_rotate> },
    { "bs_bezier_mul", Timed<bs_bezier_mul> },
    { "bs_bezier_region", Timed<bs_bezier_region> },
    { "bs_bezier_clear", Timed<bs_bezier_clear> },
    { "bs_fill", Timed<bs_fill> },
};

} // namespace

void RegisterScriptFunctions(lua_State* L)
{
    for (const TScriptFunction& fn : kScriptFunctions) {
        lua_pushcclosure(L, fn.f, 0);
        lua_setfield(L, LUA_GLOBALSINDEX, fn.name);
    }
}

} // namespace kiln
