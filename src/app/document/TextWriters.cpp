/*
 * Draws ruler figures and panel captions through one shared Qt text output and lends both writers
 * to the services while TTextWriters lives. Each Draw sets up its own CTextRender, so no font or
 * colour carries over to the next call.
 */
#include "app/document/TextWriters.h"

#include "app/shell/AppServices.h"
#include "image/CImage32.h"
#include "image/CTextRender.h"
#include "platform_qt/QtTextOutput.h"
#include "util/NRECT.h"

namespace kiln {

void CRulerFigureText::Draw(CImage32& image, int32_t x, int32_t y, int32_t value, bool bold, uint32_t colour)
{
    CTextRender text;
    text.SetFontHeight(12);
    text.SetBold(bold);
    text.SetColors(colour, 0xFFFFFFFFu);
    NRECT rect;
    text.DrawString(m_output, image, std::to_string(value), x, y, rect, true);
}

void CPanelCaptionText::Draw(
    CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour)
{
    CTextRender render;
    render.SetFontHeight(height);
    render.SetBold(bold);
    render.SetColors(colour, 0xFFFFFFFFu);
    NRECT rect;
    render.DrawString(m_output, image, text, x, y, rect, true);
}

TTextWriters::TTextWriters(TAppServices& services)
    : m_services(services)
    , m_output(std::make_unique<QtTextOutput>())
    , m_rulers(*m_output)
    , m_captions(*m_output)
{
    // The services get plain pointers to members, so this object must not move.
    m_services.rulerFigures.SetWriter(&m_rulers);
    m_services.panelText.SetWriter(&m_captions);
}

TTextWriters::~TTextWriters()
{
    // Withdrawn before the members are destroyed, so the services never hold a dangling writer.
    m_services.rulerFigures.SetWriter(nullptr);
    m_services.panelText.SetWriter(nullptr);
}

} // namespace kiln
