#pragma once
#include <cstdint>
#include <string>

namespace kiln {

class CMangaBrush;
class CBrushStroke;

// The brush script host (the Lua interpreter and the bs_ functions) sits
// above this library, in src/script. The brush reaches it only through this
// interface, handed to the brush at construction. With NoBrushScripts no
// script can open: OpenScript leaves the brush unloaded and every script
// call fails, as for a missing file.
class IBrushScriptHost {
public:
    // After the brush has reset its script values: a new state for the
    // stroke's script, loaded and run once; the outcome is `scriptLoaded`.
    virtual void Open(CMangaBrush& brush, const CBrushStroke& stroke) = 0;
    // Closes the brush's state, if any; the brush is no longer the one the
    // bs_ functions act on.
    virtual void Close(CMangaBrush& brush) = 0;
    // The script's function `main`(x, y, pressure); false when it failed.
    virtual bool CallMain(CMangaBrush& brush, double x, double y, double pressure) = 0;
    // The script's function "param" index + 1 and its four results; false
    // (outputs untouched) when it failed.
    virtual bool CallParam(CMangaBrush& brush, int index, std::string& name, int32_t& min, int32_t& max, int32_t& value)
        = 0;
    // The script's function `use_base` and the truth of its result.
    virtual bool CallUseBase(CMangaBrush& brush, bool& flag) = 0;

protected:
    ~IBrushScriptHost() = default;
};

// The host of brushes that run no script (previews without a host, tests of
// the built-in kinds): it opens nothing and every call fails. It keeps no
// state, so one serves every brush.
IBrushScriptHost& NoBrushScripts();

// How many times a program-brush stroke has been started or restarted since
// the program started: the stroke renderer counts, scripts read it.
extern int32_t ScriptStrokeCount;

} // namespace kiln
