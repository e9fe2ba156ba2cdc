#include "lists/PanelText.h"

namespace kiln {

void CPanelTextRelay::Draw(
    CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour)
{
    if (m_writer)
        m_writer->Draw(image, x, y, text, height, bold, colour);
}

void DrawPanelText(IPanelText* writer, CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height,
    bool bold, uint32_t colour)
{
    if (writer && !text.empty())
        writer->Draw(image, x, y, text, height, bold, colour);
}

} // namespace kiln
