/*
 * Forwards panel captions to one shared function pointer, so without a writer, or with empty text,
 * the image is left untouched.
 */
#include "view/PanelText.h"

namespace kiln {

namespace {
PanelTextWriter g_writer = nullptr;
} // namespace

void SetPanelTextWriter(PanelTextWriter writer)
{
    g_writer = writer;
}

void DrawPanelText(
    CImage32& image, int32_t x, int32_t y, const std::string& text, int32_t height, bool bold, uint32_t colour)
{
    if (g_writer && !text.empty())
        g_writer(image, x, y, text, height, bold, colour);
}

} // namespace kiln
