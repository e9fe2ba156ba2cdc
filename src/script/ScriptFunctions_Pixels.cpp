// The bs_ functions that read and write single pixels and stamp soft dots.
#include "script/ScriptArgs.h"

namespace kiln {

// Pushes red, green and blue through PushRgb, then the top byte as the fourth result, so
// 0x80102030 comes back as 16, 32, 48, 128.
int bs_pixel_get(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    const uint32_t c = b->GetPixelColor(a.Integer(0), a.Integer(1));
    PushRgb(L, c);
    lua_pushinteger(L, c >> 24);
    return 4;
}

int bs_pixel_get_alpha(lua_State* L)
{
    const CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 2);
    lua_pushinteger(L, b->GetPixelAlpha(a.Integer(0), a.Integer(1)));
    return 1;
}

int bs_pixel_set(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 6);
    // The exception stops here because it must not unwind through the Lua interpreter's frames;
    // the script just sees no pixel written.
    try {
        b->SetPixel(a.Integer(0), a.Integer(1), a.Byte(2), a.Byte(3), a.Byte(4), a.Byte(5));
    } catch (...) {
    }
    return 0;
}

int bs_air(lua_State* L)
{
    CMangaBrush* b = CurrentScriptBrush;
    if (!b)
        return 0;
    const TScriptArgs a(L, 8);
    try {
        // Argument 2 is a diameter and is halved for the radius, while argument 3 goes last, after
        // the colour and alpha.
        b->StampRoundDab(a.Number(0), a.Number(1), a.Number(2) / 2.0, a.Colour(4), a.Byte(7), false, a.Number(3));
    } catch (...) {
    }
    return 0;
}

} // namespace kiln
