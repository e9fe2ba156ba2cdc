/*
 * Answers what the tools ask about the keys held and about the selection, the canvas and the
 * rendered colour under the pointer, and empties the points of a shape being clicked in. The key
 * tests go through keyState, which is built on the address of the context's own keys. The pointer
 * tests read cursorDoc and answer false when the engine or selection they need is absent.
 */
#include "input/CToolContext.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "input/CMangaKeyState.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CViewHooks.h"

namespace kiln {

CToolContext::CToolContext()
    : keyState(std::make_unique<CMangaKeyState>(&keys))
{
}

CToolContext::~CToolContext() = default;

bool CToolContext::IsModifierOnly() const
{
    return keyState->IsModifierOnly();
}

int CToolContext::SelectionCombineMode() const
{
    if (keyState->IsCtrlOnly())
        return 2;
    return keyState->IsShiftOnly() ? 1 : 0;
}

bool CToolContext::CursorInSelection() const
{
    const CMangaEngine* engine = Engine();
    const CMangaSelect* selection = engine ? engine->GetActiveSelection() : nullptr;
    return selection && selection->mask.CountTiles() != 0
        && selection->mask.GetPixel(TruncCoord(cursorDoc.x), TruncCoord(cursorDoc.y)) != 0;
}

bool CToolContext::CursorInCanvas() const
{
    const CMangaEngine* engine = Engine();
    if (!engine)
        return false;
    // The far edges are outside: on a canvas 100 wide, x = 99.9 passes and x = 100.0 does not.
    return cursorDoc.x >= 0.0 && cursorDoc.y >= 0.0 && cursorDoc.x < engine->width && cursorDoc.y < engine->height;
}

bool CToolContext::BucketProbeOnBlack() const
{
    CMangaEngine* engine = Engine();
    // The probe stays on the canvas: a point off it is never filled.
    return control && control->bucketProtect && engine && CursorInCanvas()
        && (engine->PickRenderedColor(TruncCoord(cursorDoc.x), TruncCoord(cursorDoc.y)) & 0xffffffu) == 0;
}

bool CToolContext::TransformPreviewOn() const
{
    return view && view->hooks && view->hooks->TransformPreviewOn(*view);
}

void CToolContext::ClearClickPoints()
{
    // Swapping with an empty temporary gives the storage back too, which clear() need not do.
    std::vector<CVector2<double>>().swap(clickPoints);
    std::vector<CVector2<double>>().swap(clickScreenPoints);
    std::vector<CVector2<double>>().swap(releasePoints);
}

} // namespace kiln
