/*
 * Draws the slider's thumb from a character map into a new image, whose size follows the map.
 */
#include "dialogs/MultiTrackBarThumb.h"

#include "dialogs/CMultiTrackBar.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kiln {

namespace {

// One character a pixel: '.' left out, '#' outline, 'o' face, '+' grip.
constexpr std::array<std::string_view, 19> kRows = {
    "....#....",
    "...#o#...",
    "..#ooo#..",
    ".#ooooo#.",
    "#ooooooo#",
    "#ooooooo#",
    "#ooooooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooo+ooo#",
    "#ooooooo#",
    "#ooooooo#",
    "#########",
};

// Any character without a case of its own, not just '.', becomes the key colour and so a hole in
// the thumb.
uint32_t PixelOf(char c)
{
    switch (c) {
    case '#':
        return 0xFF000000;
    case 'o':
        return 0xFFE8E8E8;
    case '+':
        return 0xFF808080;
    default:
        return CMultiTrackBar::kThumbKeyColour;
    }
}

} // namespace

CImage32 MultiTrackBarThumb()
{
    // The first row alone gives the width, and that many characters are read from every row, so
    // all rows must be equally long.
    const auto w = static_cast<int32_t>(kRows[0].size());
    const auto h = static_cast<int32_t>(kRows.size());
    CImage32 image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, PixelOf(kRows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    return image;
}

} // namespace kiln
