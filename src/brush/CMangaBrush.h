#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "brush/TBrushTarget.h"
#include "brush/TBrushType.h"
#include "brush/TDotLineTracker.h"
#include "geometry/CBezierPath.h"
#include "util/CStringMerge.h"
#include "util/CVector2.h"
#include "util/NRECT.h"

struct lua_State;

namespace kiln {

class CStroke;
class CBrushStroke;
class IBrushScriptHost;
struct TBrushDrawOption;
class CImage32;
class CImage8;
class CImage1;

// The brush rasteriser: the object that turns a stroke into pixels. It holds
// no brush definition; before a stroke the caller points it at the tiled
// images of one target depth and sets the kind, layer offset, protect-alpha
// flag and canvas size, and the stroke renderer and the script functions
// then draw through it. At most one target record is set: `depth` names it
// and the others are all null. One lives in each document window's input
// handler; previews and script readers make short-lived ones.
class CMangaBrush {
public:
    uint8_t kind = kBrushNone;
    int32_t depth = 0; // 0 none, 32, 8 or 1
    TBrushTarget32 target32;
    TBrushTarget8 target8;
    TBrushTarget1 target1;
    TDotLineTracker dotTracker;
    uint8_t protectAlpha = 0;
    int32_t layerOffsetX = 0;
    int32_t layerOffsetY = 0;
    // Called with each area (layer pixels) before the stroke's composition
    // reads the base or writes the layer there, so that the owner brings
    // the base up to date over it first; unset when the base is whole.
    std::function<void(const NRECT&)> prepareBase;
    // Whether a stroke of kind at depth reads the base and writes the layer
    // only in that composition: not in its dabs (the pattern stamp, the
    // direct dabs of 8- and 1-bit layers) nor where a script chooses.
    static bool ComposesOnly(uint8_t kind, int32_t depth);
    uint32_t startTime = 0; // seeds the random dabs, so a redraw repeats them
    const CImage32* pattern32 = nullptr;
    const CImage8* pattern8 = nullptr;
    const CImage1* pattern1 = nullptr;

    // The stroke renderer's state.
    double lastDabX = 0.0;
    double lastDabY = 0.0;
    int32_t lastEnd = 0;
    uint8_t restart = 1;
    // The colour work's dabs placed by the current walk (centre and radius
    // in layer pixels): the compose after the walk rebuilds only the parts
    // of its rows they reach.
    struct TWorkDisc {
        double x, y, r;
    };
    std::vector<TWorkDisc> workDiscs;

    // The script host's state (idle while no script is open).
    lua_State* script = nullptr;
    uint8_t scriptLoaded = 0;
    // Set by whoever draws a preview (the program waits for it): the host
    // then gives the script a preview's budget instead of a stroke's.
    bool scriptPreview = false;
    // Set by the host when the script ran out of its call's, stroke's or
    // preview's budget: it runs no more until the next stroke.
    bool scriptRanOut = false;
    // Set by the live stroke (StartScriptStroke): every opening of the
    // script within one stroke (the live draw, each redraw from the first
    // point, the end's redraw) draws on what the earlier ones left of one
    // stroke's budget, so a stroke costs one budget however often it is
    // redrawn. Kept by the host; `opened` is false until the stroke's first
    // opening.
    struct TScriptStrokeShare {
        bool shared = false;
        bool opened = false;
        int64_t left = 0;
        uint32_t msLeft = 0;
    };
    TScriptStrokeShare scriptStroke;

    // Union of what shape fills, round dabs and pixel writes touched since
    // the caller last cleared it.
    NRECT dirty;
    uint8_t antiAlias = 1;

    // Work images of the shape fills; owned, made when a script opens.
    CImageTile32* work32 = nullptr;
    CImageTile8* work8 = nullptr;
    CImageTile1* work1 = nullptr;

    // What the script functions read and build.
    CVector2<double> direction;
    CVector2<double> normal;
    std::vector<CVector2<double>> polygon;
    CBezierPath path;
    uint32_t foreColor = 0;
    uint32_t backColor = 0;
    int32_t canvasWidth = 1;
    int32_t canvasHeight = 1;
    int32_t canvasDpi = 600;
    double width = 0.0;
    double widthMax = 0.0;
    double widthMin = 0.0;
    double opacity = 0.0;
    int32_t params[10] {};
    double baseX = -1.0;
    double baseY = -1.0;
    int32_t baseOffsetX = 0;
    int32_t baseOffsetY = 0;
    CStringMerge debugText;

    // A brush that runs no script (NoBrushScripts).
    CMangaBrush();
    // The host runs the brush's scripts; it outlives the brush.
    explicit CMangaBrush(IBrushScriptHost& scripts);
    ~CMangaBrush();
    CMangaBrush(const CMangaBrush&) = delete;
    CMangaBrush& operator=(const CMangaBrush&) = delete;

    // Each clears all three records first; the stroke is not used.
    // Note the order: colorWork comes before selection.
    void SetTarget32(const CStroke* stroke, CImageTile32* layer, CImageTile32* base, CImageTile8* maskA,
        CImageTile8* maskB, CImageTile32* colorWork, CImageTile8* selection);
    void SetTarget8(const CStroke* stroke, CImageTile8* layer, CImageTile8* base, CImageTile8* maskA,
        CImageTile8* maskB, CImageTile8* selection);
    void SetTarget1(const CStroke* stroke, CImageTile1* layer, CImageTile1* base, CImageTile8* maskA,
        CImageTile8* maskB, CImageTile8* selection);
    void ClearTargets();

    void SetKind(uint8_t k) { kind = k; }
    uint8_t GetKind() const { return kind; }
    void SetLayerOffset(int32_t x, int32_t y);
    void SetProtectAlpha(uint8_t on) { protectAlpha = on; }
    void SetPatternImages(const CImage32* p32, const CImage8* p8, const CImage1* p1);
    // startTime = the millisecond clock now.
    void SetStartTime();
    void SetCanvasInfo(int32_t w, int32_t h, int32_t dpi);

    // Pixel access for scripts, in layer pixels. Outside the layer or in an
    // absent tile a colour reads 0 on 32 bits and white on 8 and 1 bit, an
    // alpha reads 0; writes there are ignored.
    uint32_t GetPixelColor(int32_t x, int32_t y) const;
    uint8_t GetPixelAlpha(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);

    // One round dab into each set target; grows `dirty`. A centre or radius
    // that no kernel draws (NaN, infinite, out of range) changes nothing.
    void StampRoundDab(double cx, double cy, double r, uint32_t color, uint8_t alpha, bool hard, double softness);

    // The stroke renderer (CMangaBrush_Stroke.cpp). DrawStroke walks the
    // stroke from point position `from` to `to`, placing dabs of the set
    // kind by the brush's spacing, composes the touched rectangle into the
    // layer, writes it to `area` and adds it to the stroke's drawn area; true
    // when anything was drawn. A call that begins before the previous one
    // ended restarts the stroke (StartStroke, forced first dab). Nothing is
    // drawn for from >= to or a stroke without a brush or points, and `area`
    // is then left empty.
    bool DrawStroke(CBrushStroke& stroke, NRECT& area, const TBrushDrawOption& option, int32_t from, int32_t to);
    // The newest segment of a live stroke that has become final: the one
    // ending two points (curve) or one point before the newest, smoothed
    // first when the stroke smooths its tail and `correct` is set. False
    // while the stroke is too short.
    bool DrawStrokeTail(CBrushStroke& stroke, NRECT& area, const TBrushDrawOption& option, bool correct);
    // Once per stroke: the watercolour's paint pick-up, the script stroke
    // count, the first spacing point.
    void StartStroke(CBrushStroke& stroke, const TBrushDrawOption& option);

    // Shape fills (CMangaBrush_Fill.cpp) into the set target, in layer
    // pixels: one polygon by the non-zero rule, a contour set by the
    // even-odd rule, a rectangle. 32 bits paint the colour with alpha,
    // 8 bits its ink, 1 bit its bit. The selection and protect alpha are
    // honoured through the work image of the depth; `antiAlias` smooths the
    // polygon edges. `dirty` grows by the shape's box (2 pixels wider on
    // every side for polygons), also when nothing could be drawn.
    void FillPolygon(const std::vector<CVector2<double>>& points, uint32_t color, uint8_t alpha);
    void FillContours(const std::vector<std::vector<CVector2<double>>>& contours, uint32_t color, uint8_t alpha);
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color, uint8_t alpha);

    // The brush script (program brushes), run by the brush's script host
    // (BrushScriptHost.h). OpenScript closes any open script, resets the
    // values the script reads, takes the parameter values of the stroke's
    // brush, makes the work images the target needs and loads the script;
    // `scriptLoaded` tells whether that worked. The state stays open, with
    // the script's globals, until the next OpenScript or CloseScript.
    void OpenScript(const CBrushStroke& stroke);
    // A new live stroke: its openings of the script share one budget from
    // now on, and nothing has run out yet.
    void StartScriptStroke();
    // Closes the state and frees the work images.
    void CloseScript();
    // `main`(x, y, pressure) of the open script; false when none is loaded
    // or the call failed (what it drew before failing stays).
    bool CallScriptMain(double x, double y, double pressure);
    // Each of these opens the script afresh and closes it before returning.
    // True when the script loads and `main`(0, 0, 1) succeeds.
    bool TestScript(const CBrushStroke& stroke);
    // Parameter function index + 1 (any index outside 0..9 reads param1):
    // its name, range and default; the range is ordered and held to 0..100,
    // the default is not clamped. False, outputs untouched, when it failed.
    bool ReadScriptParam(
        const CBrushStroke& stroke, int index, std::string& name, int32_t& min, int32_t& max, int32_t& value);
    // `use_base` as a flag (Lua truth: anything but nil and false).
    bool ReadUseBase(const CBrushStroke& stroke, bool& flag);

private:
    struct TShapeDraw;
    template <class Shape> struct TOutlineDraw;
    // The frame of the shape fills: the shape drawn by `draw` into the
    // layer or through the depth's work image, box r added to `dirty`.
    void FillShape(const NRECT& r, uint32_t color, uint8_t alpha, const TShapeDraw& draw);
    // The selection value at layer pixel (x, y), 0 outside or absent.
    uint8_t SelectionAt(const CImageTile8* selection, int32_t x, int32_t y) const;
    void MakeWorkImages();
    void FreeWorkImages();

    IBrushScriptHost& m_scripts;
};

// Whether a brush kind can draw at a target depth (8 while the selection
// mask is edited, 0 for a vector layer): blur and watercolour need grey.
bool BrushKindFitsDepth(uint8_t kind, int32_t depth);

} // namespace kiln
