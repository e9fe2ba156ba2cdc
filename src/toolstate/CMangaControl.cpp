/*
 * Sets up the shared tool state, decides which brush the live stroke uses, remembers a brush whose
 * script was stopped, and handles the two colours. The stroke is given a pointer to a brush, so
 * LoadStrokeBrush has to run again when the tool or the current brush changes.
 */
#include "toolstate/CMangaControl.h"

#include "toolstate/TMangaToolMode.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kiln {

namespace {

constexpr uint32_t kDefaultFore = 0xFF000000u;
constexpr uint32_t kDefaultBack = 0xFFFFFFFFu;
constexpr double kStampDiameter = 30.0;

// Ignores alpha and truncates the average: grey 0x7F gives 128, which IsForeDark counts as dark,
// while 0x80 gives 127 and does not.
uint8_t Darkness(uint32_t colour)
{
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    return static_cast<uint8_t>(255 - (r + g + b) / 3);
}

} // namespace

CMangaControl::CMangaControl()
    : brush(&defaultBrush)
{
    // The brush defaults already give the eraser its zero minimum size.
    eraserBrush.minR = 0.0;
    stampBrush.size = kStampDiameter;
    stampBrush.R = kStampDiameter;
    stroke.SetBrushInfo(brush);
}

void CMangaControl::LoadStrokeBrush(const TMangaToolMode& mode)
{
    // The kind is tested along with brushMode because that byte keeps its value while another kind
    // is current.
    CBrushInfo* b = brush;
    if (mode.kind == TMangaToolMode::kBrush && mode.brushMode == kEraserSub)
        b = &eraserBrush;
    else if (mode.kind == TMangaToolMode::kBrush && mode.brushMode == kStampSub)
        b = &stampBrush;
    stroke.SetBrushInfo(b);
}

void CMangaControl::StopBrushScript(const CBrushInfo& b)
{
    m_stoppedScript = &b;
    m_stoppedAs = b;
}

// The stop holds only for the same object with unchanged settings. The address tells brushes
// apart, and the saved copy reveals edits.
bool CMangaControl::BrushScriptStopped(const CBrushInfo& b) const
{
    if (m_stoppedScript != &b)
        return false;
    const CBrushInfo& was = m_stoppedAs;
    if (b.type != was.type || b.file != was.file || b.size != was.size || b.alpha != was.alpha || b.minR != was.minR
        || b.pressWidth != was.pressWidth || b.pressTrans != was.pressTrans || b.control != was.control
        || b.useBase != was.useBase || b.property.count != was.property.count)
        return false;
    return std::equal(std::begin(b.property.values), std::end(b.property.values), std::begin(was.property.values));
}

void CMangaControl::SwapColors()
{
    // The foreground stays opaque whatever the background was given.
    const uint32_t fore = foreColor;
    foreColor = backColor | 0xFF000000u;
    backColor = fore;
}

void CMangaControl::ResetColors()
{
    foreColor = kDefaultFore;
    backColor = kDefaultBack;
}

uint8_t CMangaControl::GetForeDarkness() const
{
    return Darkness(foreColor);
}

uint8_t CMangaControl::GetBackDarkness() const
{
    return Darkness(backColor);
}

} // namespace kiln
