#pragma once
#include "input/CBrushTool.h"
#include "input/CFillTool.h"
#include "input/CGradationTool.h"
#include "input/CInputTool.h"
#include "input/CLayerMoveTool.h"
#include "input/CObjectTool.h"
#include "input/CPickerTool.h"
#include "input/CRulerTool.h"
#include "input/CSelectionTool.h"
#include "input/CStampTool.h"
#include "input/CTextTool.h"
#include "input/CViewDragTool.h"

namespace kiln {

struct TMangaToolMode;

// One object of each tool family for one input handler, and the table
// that picks the one for a tool mode (CInputTools.cpp).
struct CInputTools {
    CInputTool none; // a tool mode no row names
    CBrushTool brush;
    CStampTool stamp;
    CViewDragTool hand { TViewDrag::Pan, kCursorHandMove };
    CViewDragTool rotate { TViewDrag::Rotate, kCursorHandRotate };
    CViewDragTool zoomIn { TViewDrag::None, kCursorZoomIn };
    CViewDragTool zoomOut { TViewDrag::None, kCursorZoomOut };
    CPickerTool picker;
    CRulerTool ruler;
    CGradationTool gradation;
    CTextTool text;
    CLayerMoveTool layerMove;
    CSelectionTool selection;
    CFillTool fill;
    CObjectTool object;

    // The tool the table gives for the tool mode; `none` for a null mode.
    CInputTool& For(const TMangaToolMode* mode);
    const CInputTool& For(const TMangaToolMode* mode) const;
    void ResetModes();
    void Reset();
    // Whether any tool answers the test (a drag that outlasts a change of
    // tool), and the release's end of every tool's drag.
    bool Any(bool (CInputTool::*test)() const) const;
    void EndDrags();

private:
    template <class Visit> void ForEach(Visit visit);
    template <class Visit> void ForEach(Visit visit) const;
};

} // namespace kiln
