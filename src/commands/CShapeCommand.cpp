/*
 * Copies the tool's fill settings once, then ends a shape in one of two ways. On a raster layer
 * the fills gather coverage in one shared mask, which Paint then sends through the frame with a
 * colour. On a vector layer a new object takes its common properties and the layer is refreshed.
 * Callers must test the command first, since a refused one may have no layer to dereference.
 */
#include "commands/CShapeCommand.h"

#include "commands/EditRefreshVector.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "image/TilePolygonFill.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

#include <utility>

namespace kiln {

CShapeCommand::CShapeCommand(TEditContext& context)
    : m_frame(context, CEditFrame::Scope::Layer)
{
    const CMangaControl* control = context.control;
    // Returning here leaves m_accepted false, the settings at their defaults and the mask unsized.
    if (!m_frame || !control)
        return;
    m_accepted = true;
    antialias = control->fillAA;
    oddEven = control->fillOddEven;
    round = control->fillRound;
    roundRate = control->fillRoundRate;
    lineWidth = control->lineWidth;
    angle = context.view ? context.view->Info().Rotation() : 0.0;
    m_option.antialias = antialias;
    m_option.supersample = antialias;
    // Reads the frame's layer, so it must follow the m_frame test.
    if (!OnVectorLayer()) {
        const CMangaEngine& document = m_frame.Document();
        m_mask.Resize(document.width, document.height);
    }
}

bool CShapeCommand::OnVectorLayer() const
{
    return m_frame.Layer()->IsVector();
}

void CShapeCommand::Paint(uint32_t colour, const std::string& caption)
{
    m_frame.FillMask(colour, m_mask, caption);
}

void CShapeCommand::FinishObject(CMangaVector& object, uint32_t colour, uint8_t opacity)
{
    object.prop.color = colour;
    object.prop.alpha = opacity;
    object.prop.aa = antialias;
    // Comes last so the refresh finds the properties already set.
    EditRefreshVectorLayer(m_frame.Context(), *m_frame.Layer(), &object);
}

void CShapeCommand::FillEvenOdd(const std::vector<TContour>& contours, uint8_t opacity)
{
    FillContoursTile8(m_mask, contours, opacity, 255, m_option);
}

void CShapeCommand::FillEvenOdd(TContour&& outline, uint8_t opacity)
{
    std::vector<TContour> contours;
    // Moved in, as a braced initialiser list would copy every point.
    contours.push_back(std::move(outline));
    FillEvenOdd(contours, opacity);
}

void CShapeCommand::FillNonZero(const TContour& outline, uint8_t opacity)
{
    FillPolygonTile8(m_mask, outline, opacity, 255, m_option);
}

} // namespace kiln
