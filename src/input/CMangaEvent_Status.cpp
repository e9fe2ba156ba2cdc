// The status texts: the position with the tool hint, and the read-outs
// that replace the position while something is dragged, picked or moved.
#include "input/CMangaEvent.h"

#include <cmath>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "input/CMangaKeyState.h"
#include "input/RubberBandGeometry.h"
#include "toolstate/CMangaControl.h"
#include "util/MessageCatalogue.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewHooks.h"

namespace kiln {

namespace {

// Builds the two status strings, positionText and hintText, from the handler's cursor and press
// points, the current tool, the guide and the active layer. UpdateStatusText is the ordinary
// route: it refreshes the position, then settles on one hint, later tests overwriting earlier
// ones. The other Show functions put a read-out for a drag, pick or move into the same
// positionText, so the field holds whatever the last caller wrote.
int32_t HalfUp(double v)
{
    // Adding 0.5 before the floor sends halves upward for both signs: 2.5 gives 3 and -2.5 gives
    // -2. The clamp keeps the result within kMaxPixelCoord either way.
    return ClampedTrunc<int32_t>(std::floor(v + 0.5), -kMaxPixelCoord, kMaxPixelCoord);
}

// Worded as the catalogue's refusal of a locked layer.
constexpr char kHiddenLayerText[] = "无法编辑，图层已隐藏";

std::string Msg(int id)
{
    return GetMessageText(id);
}

std::string Pair(int32_t a, int32_t b)
{
    return "( " + IntToString(a) + ", " + IntToString(b) + " )";
}

} // namespace

void CMangaEvent::UpdateStatusText()
{
    CMangaAlign& guide = Guide();
    // The texts stay as the stroke found them until it ends.
    if (strokeStarted)
        return;
    // Refreshed ahead of the tool and view checks, so the position follows the cursor even where
    // the hint stays empty.
    ShowPositionText();

    hintText.clear();
    if (!toolMode || !view)
        return;
    const CInputTool& current = CurrentTool();
    const CMangaLayer* layer = ActiveLayer();
    const TToolHint hint = current.Hint(*this, layer);
    // From here on the order of the tests is their priority, since a later match overwrites the
    // text. A negative id means the tool has no hint at that level.
    if (hint.base >= 0)
        hintText = Msg(hint.base);
    if (layer && !layer->IsVector() && brushSizeDrag)
        hintText = Msg(133);
    if (keyState->IsCtrlSpaceOnly())
        hintText = Msg(153) + Msg(155);
    else if (keyState->IsCtrlAltSpaceOnly())
        hintText = Msg(154) + Msg(155);
    // Beats the key hints above but still yields to the layer, guide and rotation texts below.
    if (hint.overKeys >= 0)
        hintText = Msg(hint.overKeys);
    // A hidden layer refuses the same edits a locked one does; saying so
    // spares the user a stroke that silently draws nothing (a page can
    // open with its hidden layer active).
    const bool edits = current.Traits(*this).editsLayer;
    if (layer && !layer->prop.visible && edits)
        hintText = kHiddenLayerText;
    // A layer that is both hidden and locked reports the lock, because this test comes second.
    if (layer && layer->prop.locked && edits)
        hintText = Msg(137);
    if (guide.placing && guide.snapMode == kSnapRadial)
        hintText = Msg(139);
    if (guide.snapMode == kSnapCurve && !guide.placing && !guide.pickLock)
        hintText = Msg(141);
    // The text shows until the first curve point is placed. After that the empty string also wipes
    // whatever hint was chosen above.
    if (guide.placing && guide.snapMode == kSnapCurve)
        hintText = guide.curvePoints.empty() ? Msg(140) : std::string();
    if (hint.overGuides >= 0)
        hintText = Msg(hint.overGuides);
    if (view->Info().Rotation() != 0.0)
        hintText = Msg(132);
    // Must stay last: a transform preview shows no hint at all, whatever matched before.
    if (TransformPreviewOn())
        hintText.clear();
}

void CMangaEvent::ShowPositionText()
{
    positionText = Msg(68) + " " + Pair(TruncCoord(cursorSnapDoc.x), TruncCoord(cursorSnapDoc.y));
}

void CMangaEvent::ShowLayerPickText()
{
    if (keyMode != kKeyLayerPick)
        return;
    CMangaEngine* engine = Engine();
    std::vector<int32_t> hits;
    // No engine, a failed hit test and an empty list all end in the same empty brackets.
    if (!engine || !engine->HitTestLayers(TruncCoord(cursorDoc.x), TruncCoord(cursorDoc.y), hits) || hits.empty()) {
        positionText = Msg(130) + " [ ]";
        return;
    }
    std::string text = Msg(130) + " ";
    for (size_t i = 0; i < hits.size(); ++i) {
        const CMangaLayer* layer = engine->GetLayer(hits[i]);
        text += "[";
        // The first hit gets the star. Hits on layers named Ink and Base read "[ * Ink] [Base] ".
        if (i == 0)
            text += " * ";
        text += (layer ? layer->prop.name : std::string()) + "] ";
    }
    positionText = text;
}

void CToolContext::ShowRangeText()
{
    if (!toolMode || !control)
        return;
    bool square = false, centre = false;
    BoxDragModes(square, centre);
    if (!square && !centre) {
        // The size is cut to whole pixels after the subtraction, not taken from the printed
        // corners: a drag from 0.6 to 2.4 prints 0 and 2 with a width of 1.
        const int32_t w = std::abs(TruncCoord(cursorSnapDoc.x - pressSnapDoc.x));
        const int32_t h = std::abs(TruncCoord(cursorSnapDoc.y - pressSnapDoc.y));
        positionText = Msg(70) + " " + Pair(TruncCoord(pressSnapDoc.x), TruncCoord(pressSnapDoc.y)) + " - "
            + Pair(TruncCoord(cursorSnapDoc.x), TruncCoord(cursorSnapDoc.y)) + "  " + Msg(71) + " " + Pair(w, h);
        return;
    }
    // In these modes the box need not span press to cursor, so the corners are left out and the
    // size alone is shown. The absolute values keep it positive whichever way the box extends.
    const TBandBox box = BandBox(pressSnapDoc, cursorSnapDoc, square, centre);
    positionText = Msg(71) + " " + Pair(TruncCoord(std::fabs(box.dx)), TruncCoord(std::fabs(box.dy)));
}

void CToolContext::ShowRulerText()
{
    // Both ends are cut to whole pixels first, so the length and angle below belong to the
    // coordinates printed here.
    const int32_t x0 = TruncCoord(pressSnapDoc.x), y0 = TruncCoord(pressSnapDoc.y);
    const int32_t x1 = TruncCoord(cursorSnapDoc.x), y1 = TruncCoord(cursorSnapDoc.y);
    std::string text = Msg(122) + " " + Pair(x0, y0) + " - " + Pair(x1, y1);

    const double length = VectorLength(double(x0) - x1, double(y0) - y1);
    const CMangaEngine* engine = Engine();
    const double cm = PixelToCm(length, engine ? engine->GetDPI() : 0);
    // Cut to two decimals, not rounded: 2.546 becomes 254 hundredths and shows as 2.54.
    const double cut = std::trunc(cm * 100.0) * 0.01;
    text += "  " + Msg(123) + " ( " + IntToString(TruncCoord(length)) + " pixel / " + DoubleToString(cut) + " cm )";

    // Counter-clockwise on screen, where canvas y grows downward.
    double a = -SafeAtan2(double(y1) - y0, double(x1) - x0);
    // Brings the angle into 0 to 2 pi. A drag straight down gives -pi/2, which becomes 3 pi/2 and
    // shows as 270; one straight up shows as 90.
    if (a < 0.0)
        a += 2.0 * std::numbers::pi;
    const int32_t degrees = TruncCoord(a / (2.0 * std::numbers::pi) * 360.0);
    text += "  " + Msg(124) + " ( " + IntToString(degrees) + " " + Msg(125) + " )";
    positionText = text;
}

void CMangaEvent::ShowColorText()
{
    CMangaEngine* engine = Engine();
    if (!engine)
        return;
    const int32_t x = TruncCoord(cursorDoc.x), y = TruncCoord(cursorDoc.y);
    const uint32_t c = engine->PickLayerColor(x, y);
    // Extracts one byte of a packed colour. With shifts 16, 8 and 0, 0xff804020 prints as 128, 64,
    // 32; shift 24 reads the top byte, printed for 32-bit layers after the slash.
    auto byte = [](uint32_t v, int shift) { return IntToString(int32_t((v >> shift) & 0xff)); };
    std::string text = Msg(126) + " ( " + byte(c, 16) + ", " + byte(c, 8) + ", " + byte(c, 0) + " )   ";
    if (const CMangaLayer* layer = ActiveLayer()) {
        // The layer's own pixel under the point, as the composite takes it.
        const int32_t lx = x - layer->prop.ofsx, ly = y - layer->prop.ofsy;
        switch (layer->kind) {
        case TLayerKind::Bits32: {
            const uint32_t p = layer->pixels32.GetPixel(lx, ly);
            text += Msg(127) + " ( " + byte(p, 16) + ", " + byte(p, 8) + ", " + byte(p, 0) + " / " + byte(p, 24) + " )";
            break;
        }
        case TLayerKind::Bits8: {
            const int32_t v = layer->pixels8.GetPixel(lx, ly);
            // Integer division rounds the percentage down: 128 gives 50, 254 gives 99, and 100
            // needs the full 255.
            text += Msg(128) + " ( " + IntToString(v) + " / " + IntToString(v * 100 / 255) + "% )";
            break;
        }
        case TLayerKind::Bits1:
            text += Msg(129) + (layer->pixels1.GetPixel(lx, ly) ? " ( 1 )" : " ( 0 )");
            break;
        // A vector layer has no pixel to read, so the text ends after the composite's colour.
        case TLayerKind::Vector:
            break;
        }
    }
    positionText = text;
}

void CToolContext::ShowMoveText()
{
    // The sources below are tried in turn and a later one replaces the offset of an earlier one,
    // so their order decides which move is reported.
    bool shown = false;
    int32_t dx = 0, dy = 0;
    if (SelectionMoving()) {
        dx = HalfUp(cursorDoc.x - pressDoc.x);
        dy = HalfUp(cursorDoc.y - pressDoc.y);
        shown = true;
    }
    if (TransformPreviewOn()) {
        dx = HalfUp(view->hooks->TransformOffsetX(*view));
        dy = HalfUp(view->hooks->TransformOffsetY(*view));
        shown = true;
    }
    const CMangaLayer* layer = ActiveLayer();
    if ((tools.Any(&CInputTool::MovesLayer) || anchor.movingObject) && layer) {
        dx = HalfUp(layer->GetMoveX());
        dy = HalfUp(layer->GetMoveY());
        shown = true;
    }
    if (layer && !layer->IsVector() && movingSelection && view && view->hooks) {
        dx = HalfUp(view->hooks->MoveOffsetX(*view));
        dy = HalfUp(view->hooks->MoveOffsetY(*view));
        shown = true;
    }
    // With no move under way the previous text is left standing.
    if (shown)
        positionText = Msg(121) + " " + Pair(dx, dy);
}

} // namespace kiln
