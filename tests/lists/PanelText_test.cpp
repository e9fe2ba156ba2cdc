#include "lists/PanelText.h"

#include "image/CImage32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The texts the writer is handed, in order.
class TextLog final : public IPanelText {
public:
    void Draw(CImage32&, int32_t, int32_t, const std::string& text, int32_t, bool, uint32_t) override
    {
        texts.push_back(text);
    }
    std::vector<std::string> texts;
};

// A caption longer than the pixels left to the image's right edge is cut
// there, on a character's start: a name must never end in half a
// character, which the writer would draw as a stray box.
TEST(DrawPanelText, CutsAtTheRightEdgeOnWholeCharacters)
{
    const std::string e = "\xC3\xA9"; // two bytes, one character
    const struct {
        int32_t width, x;
        std::string text;
        std::vector<std::string> drawn;
    } cases[] = {
        { 20, 3, "short", { "short" } },
        { 10, 3, "abcdefghij", { "abcdefg" } },
        { 10, 6, e + e + e + e + e + e, { e + e + e + e } },
        { 10, 7, "a" + e + "b" + e + e, { "a" + e + "b" } },
        { 10, 10, "abc", {} },
        { 10, 12, "abc", {} },
        { 10, 3, "", {} },
    };
    for (const auto& c : cases) {
        CImage32 image;
        image.Resize(c.width, 4);
        TextLog log;
        DrawPanelText(&log, image, c.x, 1, c.text, 10, false);
        EXPECT_EQ(log.texts, c.drawn) << c.text << " at " << c.x << " of " << c.width;
    }
    CImage32 image;
    image.Resize(10, 4);
    DrawPanelText(nullptr, image, 0, 0, "abc", 10, false);
}

} // namespace
} // namespace kiln
