/*
 * Runs a brush's script through an IBrushScriptHost. A question put to the script opens it with
 * OpenScript, calls the host only while scriptLoaded is set, and ends with CloseScript. Opening
 * and closing both drop the work images, so they last no longer than one open script. A host that
 * loads nothing lets the same paths run without scripts.
 */
#include "brush/CMangaBrush.h"

#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "image/CImageTile.h"

#include <utility>

namespace kiln {

namespace {

class CNoBrushScripts final : public IBrushScriptHost {
public:
    // Leaving scriptLoaded at 0 makes CallScriptMain and the two readers give up before they reach
    // the Call methods below.
    void Open(CMangaBrush& brush, const CBrushStroke&) override { brush.scriptLoaded = 0; }
    void Close(CMangaBrush& brush) override { brush.scriptLoaded = 0; }
    bool CallMain(CMangaBrush&, double, double, double) override { return false; }
    bool CallParam(CMangaBrush&, int, std::string&, int32_t&, int32_t&, int32_t&) override { return false; }
    bool CallUseBase(CMangaBrush&, bool&) override { return false; }
};

} // namespace

int32_t ScriptStrokeCount = 0;

IBrushScriptHost& NoBrushScripts()
{
    // Built on the first call and shared from then on; it has no state of its own, so brushes
    // cannot disturb each other through it.
    static CNoBrushScripts none;
    return none;
}

void CMangaBrush::FreeWorkImages()
{
    delete work32;
    delete work8;
    delete work1;
    // The pointers must be cleared because a second call soon follows: OpenScript closes the
    // script, then MakeWorkImages frees again.
    work32 = nullptr;
    work8 = nullptr;
    work1 = nullptr;
}

void CMangaBrush::MakeWorkImages()
{
    FreeWorkImages();
    // The shape fills draw through a work image only where the layer cannot
    // take the fill directly: through a selection, or keeping alpha.
    if (target32.layer && (target32.selection || protectAlpha)) {
        work32 = new CImageTile32;
        work32->Resize(target32.layer->Width(), target32.layer->Height());
    } else if (target8.layer && target8.selection) {
        work8 = new CImageTile8;
        work8->Resize(target8.layer->Width(), target8.layer->Height());
    } else if (target1.layer && target1.selection) {
        work1 = new CImageTile1;
        work1->Resize(target1.layer->Width(), target1.layer->Height());
    }
}

void CMangaBrush::CloseScript()
{
    // The host is asked even without a state: it also stops pointing the
    // bs_ functions at this brush, which may be about to go away.
    m_scripts.Close(*this);
    script = nullptr;
    scriptLoaded = 0;
    FreeWorkImages();
}

void CMangaBrush::OpenScript(const CBrushStroke& stroke)
{
    // Closing comes first, since it clears scriptLoaded and frees the work images that are made
    // anew below.
    CloseScript();
    width = 1.0;
    widthMax = 1.0;
    widthMin = 0.5;
    opacity = 1.0;
    // Without brush info the params keep whatever they held before.
    if (const CBrushInfo* info = stroke.GetBrushInfo())
        for (int i = 0; i < 10; ++i)
            params[i] = info->property.values[i];
    debugText.Reset();
    MakeWorkImages();
    // The host is called last, once the defaults, params and work images are in place.
    m_scripts.Open(*this, stroke);
}

void CMangaBrush::StartScriptStroke()
{
    scriptStroke = { .shared = true };
    scriptRanOut = false;
}

bool CMangaBrush::CallScriptMain(double x, double y, double pressure)
{
    // False means either that no script is loaded or that the call failed.
    return scriptLoaded && m_scripts.CallMain(*this, x, y, pressure);
}

namespace {

// The brush's script opened for a question the program waits on (a test
// call, a parameter, the base flag): it runs with a preview's budget.
class CWaitedScript {
public:
    explicit CWaitedScript(CMangaBrush& brush)
        : m_brush(brush)
        , m_was(brush.scriptPreview)
    {
        brush.scriptPreview = true;
    }
    ~CWaitedScript() { m_brush.scriptPreview = m_was; }
    CWaitedScript(const CWaitedScript&) = delete;
    CWaitedScript& operator=(const CWaitedScript&) = delete;

private:
    CMangaBrush& m_brush;
    bool m_was;
};

} // namespace

bool CMangaBrush::TestScript(const CBrushStroke& stroke)
{
    // Declared before OpenScript so that the preview flag covers opening and closing too; its old
    // value returns when the function ends.
    const CWaitedScript waited(*this);
    OpenScript(stroke);
    const bool ok = CallScriptMain(0.0, 0.0, 1.0);
    CloseScript();
    return ok;
}

bool CMangaBrush::ReadScriptParam(
    const CBrushStroke& stroke, int index, std::string& name, int32_t& min, int32_t& max, int32_t& value)
{
    const CWaitedScript waited(*this);
    OpenScript(stroke);
    bool ok = false;
    if (scriptLoaded) {
        if (index < 0 || index > 9)
            index = 0;
        // The answers land in locals first, so the caller's variables stay untouched when the call
        // fails.
        std::string n;
        int32_t lo = 0, hi = 0, def = 0;
        ok = m_scripts.CallParam(*this, index, n, lo, hi, def);
        if (ok) {
            // A script that answers 120 and -5 is swapped to -5 and 120, then cut to 0 and 100.
            if (hi < lo)
                std::swap(lo, hi);
            if (lo < 0)
                lo = 0;
            if (hi > 100)
                hi = 100;
            name = std::move(n);
            min = lo;
            max = hi;
            value = def;
        }
    }
    CloseScript();
    return ok;
}

bool CMangaBrush::ReadUseBase(const CBrushStroke& stroke, bool& flag)
{
    const CWaitedScript waited(*this);
    OpenScript(stroke);
    bool ok = false;
    if (scriptLoaded) {
        bool f = false;
        ok = m_scripts.CallUseBase(*this, f);
        if (ok)
            flag = f;
    }
    CloseScript();
    return ok;
}

} // namespace kiln
