// The tool table: which tool object handles each tool mode.
#include "input/CInputTools.h"

#include "toolstate/TMangaToolMode.h"

namespace kiln {

namespace {

// Sub-modes are read as uint8_t, so -1 can never equal a real one.
constexpr int kAnySub = -1;

// Wraps a member pointer in a plain function. The members have different classes, so their member
// pointers share no type, while these functions all return the base reference. A row thus names a
// member, not an object, and one constexpr table serves every CInputTools.
template <auto Member> CInputTool& Pick(CInputTools& tools)
{
    return tools.*Member;
}

struct TToolRow {
    uint8_t kind;
    int subMode; // kAnySub: every sub-mode of the kind
    CInputTool& (*tool)(CInputTools&);
};

// The first row that matches the tool mode wins. A new tool adds its
// class and its row here.
constexpr TToolRow kToolTable[] = {
    { TMangaToolMode::kBrush, kStampSub, &Pick<&CInputTools::stamp> },
    // The brush, dot pen and eraser.
    { TMangaToolMode::kBrush, kAnySub, &Pick<&CInputTools::brush> },
    { TMangaToolMode::kFill, kAnySub, &Pick<&CInputTools::fill> },
    { TMangaToolMode::kGradation, kGradationSub, &Pick<&CInputTools::gradation> },
    { TMangaToolMode::kGradation, kGradationSub1, &Pick<&CInputTools::gradation> },
    { TMangaToolMode::kGradation, kTextSub, &Pick<&CInputTools::text> },
    { TMangaToolMode::kObject, kAnySub, &Pick<&CInputTools::object> },
    { TMangaToolMode::kSelect, kAnySub, &Pick<&CInputTools::selection> },
    { TMangaToolMode::kMoveLayer, kAnySub, &Pick<&CInputTools::layerMove> },
    { TMangaToolMode::kView, kHandSub, &Pick<&CInputTools::hand> },
    { TMangaToolMode::kView, kRotateViewSub, &Pick<&CInputTools::rotate> },
    { TMangaToolMode::kView, kEyedropperSub, &Pick<&CInputTools::picker> },
    { TMangaToolMode::kView, kZoomInSub, &Pick<&CInputTools::zoomIn> },
    { TMangaToolMode::kView, kZoomOutSub, &Pick<&CInputTools::zoomOut> },
    { TMangaToolMode::kView, kRulerSub, &Pick<&CInputTools::ruler> },
};

// Each kind keeps its sub-mode in a field of its own, so the kind decides which one is read. A
// kind without a case here has no table row either, so the 0 never picks a tool.
uint8_t SubModeOf(const TMangaToolMode& mode)
{
    switch (mode.kind) {
    case TMangaToolMode::kBrush:
        return mode.brushMode;
    case TMangaToolMode::kFill:
        return mode.fillMode;
    case TMangaToolMode::kGradation:
        return mode.gradMode;
    case TMangaToolMode::kObject:
        return mode.objectMode;
    case TMangaToolMode::kSelect:
        return mode.selectMode;
    case TMangaToolMode::kMoveLayer:
        return mode.moveMode;
    case TMangaToolMode::kView:
        return mode.viewMode;
    default:
        return 0;
    }
}

} // namespace

CInputTool& CInputTools::For(const TMangaToolMode* mode)
{
    if (!mode)
        return none;
    const uint8_t sub = SubModeOf(*mode);
    // Order matters where rows overlap: a brush mode with kStampSub stops at the stamp row, and
    // any other brush sub-mode goes on to the brush row. A view or gradation sub-mode without a
    // row ends at `none`.
    for (const TToolRow& row : kToolTable)
        if (row.kind == mode->kind && (row.subMode == kAnySub || row.subMode == sub))
            return row.tool(*this);
    return none;
}

const CInputTool& CInputTools::For(const TMangaToolMode* mode) const
{
    // The cast is only there to share the lookup, which changes no member; the result is const
    // again.
    return const_cast<CInputTools*>(this)->For(mode);
}

template <class Visit> void CInputTools::ForEach(Visit visit)
{
    // Must name every tool member of the struct. One left out would still be picked by the table,
    // but would keep its flags through Reset and EndDrags.
    CInputTool* const all[] = { &none, &brush, &stamp, &hand, &rotate, &zoomIn, &zoomOut, &picker, &ruler, &gradation,
        &text, &layerMove, &selection, &fill, &object };
    for (CInputTool* tool : all)
        visit(*tool);
}

template <class Visit> void CInputTools::ForEach(Visit visit) const
{
    const_cast<CInputTools*>(this)->ForEach([&](const CInputTool& tool) { visit(tool); });
}

void CInputTools::ResetModes()
{
    ForEach([](CInputTool& tool) { tool.ResetModes(); });
}

void CInputTools::Reset()
{
    ForEach([](CInputTool& tool) { tool.Reset(); });
}

bool CInputTools::Any(bool (CInputTool::*test)() const) const
{
    bool any = false;
    // The test is virtual, so each tool's override answers. Once one says true the rest are
    // visited but no longer asked.
    ForEach([&](const CInputTool& tool) { any = any || (tool.*test)(); });
    return any;
}

void CInputTools::EndDrags()
{
    ForEach([](CInputTool& tool) { tool.EndDrag(); });
}

} // namespace kiln
