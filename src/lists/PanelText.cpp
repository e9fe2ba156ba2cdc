#include "lists/PanelText.h"

#include "image/CImage32.h"

namespace kiln {

namespace {

// The start of text's character after the first count characters (UTF-8),
// or its end.
size_t CharactersEnd(const std::string& text, size_t count)
{
    size_t seen = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if ((static_cast<uint8_t>(text[pos]) & 0xC0) == 0x80)
            continue;
        if (seen == count)
            return pos;
        ++seen;
    }
    return text.size();
}

} // namespace

void CPanelTextRelay::Draw(
    CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour)
{
    if (m_writer)
        m_writer->Draw(image, x, y, text, height, bold, colour);
}

void DrawPanelText(IPanelText* writer, CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height,
    bool bold, uint32_t colour)
{
    if (!writer || text.empty())
        return;
    // Every character drawn moves the pen at least one pixel, so no more
    // characters than pixels left to the image's right edge can show. A
    // longer caption (a name pasted a megabyte long) is cut there: the
    // writer measures each character it is given, and a row's paint must
    // cost what the row shows, not the whole text.
    const int64_t room = int64_t { image.width } - x;
    if (room <= 0)
        return;
    if (text.size() <= static_cast<size_t>(room)) {
        writer->Draw(image, x, y, text, height, bold, colour);
        return;
    }
    writer->Draw(image, x, y, text.substr(0, CharactersEnd(text, static_cast<size_t>(room))), height, bold, colour);
}

} // namespace kiln
