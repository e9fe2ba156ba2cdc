/*
 * Draws what the panel shows for a raster layer: one or two boxes of kBoxHeight, stacked from the
 * top, chosen by the layer's kind. Histograms are drawn at a fixed size, stretched into a box
 * image and placed; lines, outlines and titles come after them, because placing a box covers what
 * was there. The frame of the hovered box goes on last, using the hover index that MouseMove
 * stored.
 */
#include "lists/CMangaViewObject.h"

#include "engine/CMangaLayer.h"
#include "image/CDither.h"
#include "image/CFiller.h"
#include "image/CImage32.h"
#include "image/Histograms.h"
#include "lists/PanelText.h"
#include "util/MessageCatalogue.h"

#include <algorithm>

namespace kiln {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBar = 0xFFA0A0A0u;
constexpr int32_t kBox = CMangaViewObject::kBoxHeight;
constexpr int32_t kTitleHeight = 11;

void Highlight(CImage32& image, int32_t by)
{
    image.DrawRectOutline(0, by, image.width, kBox, 0xFFFF0000u, 96);
    image.DrawRectOutline(1, by + 1, image.width - 2, kBox - 2, 0xFFFF0000u, 96);
}

// The middle of the value range over the upper half of a box.
void MiddleLine(CImage32& image, int32_t by)
{
    // Whole-number division: a width of 201 puts the line at x 100.
    const double x = image.width / 2;
    image.DrawLine(x, by, x, by + kBox / 2, 0xFF0000FFu, 32);
}

// A histogram image stretched into the box image, which goes to (1, by + 1).
void PlaceHistogram(CImage32& image, CImage32& box, const CImage32& histogram, int32_t by)
{
    // The box image is two pixels smaller than its frame both ways, which leaves a one-pixel
    // border for the outline.
    box.StretchCopy(histogram);
    image.CopyAt(1, by + 1, box);
}

void PaintBinarisation(IPanelText* captions, CImage32& image, CImage32& box, const CDither& dither)
{
    const int32_t w = image.width;
    box.Fill(kWhite);
    DrawPanelText(captions, box, 5, 5, CMangaViewObject::BinarisationTitle(dither), 12, false, kBlack);
    CImage32 ramp(std::max(w - 10, 1), 40);
    ramp.Fill(kWhite);
    // The tested level grows with the column: at a width of 202 the span is 200, so column 100 is
    // tested at 127. The lower bound of 1 prevents a division by zero.
    const double span = std::max(w - 2, 1);
    for (int32_t y = 0; y < kBox - 2; ++y)
        for (int32_t x = 0; x < w - 2; ++x)
            if (dither.TestPixel(x, y, static_cast<int32_t>(x / span * 255.0)))
                ramp.SetPixel(x, y, kBlack);
    ramp.DrawRectOutline(0, 0, ramp.width, ramp.height, kBlack, 128);
    box.CopyAt(4, 24, ramp);
    image.CopyAt(0, 0, box);
}

} // namespace

std::string CMangaViewObject::BinarisationTitle(const CDither& dither)
{
    std::string title = GetMessageText(112);
    // Style 0 alone has a line count to show; other styles keep the bare title.
    if (dither.GetStyle() == 0)
        title += " (" + std::to_string(dither.GetLines()) + "L)";
    return title;
}

std::string CMangaViewObject::HalftoneTitle(const CMangaLayer& layer)
{
    if (layer.prop.halftoneType != 0)
        return "半调网屏 / 线数 (" + std::to_string(layer.prop.halftoneLine) + "L)";
    return "半调网屏 / 无";
}

void DrawHalftoneRamp(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, const CMangaLayer& layer)
{
    CFiller ramp;
    // The 8-bit box calls this with y and h both kBoxHeight, so start and end share y 70 and the
    // ramp runs straight from left to right.
    ramp.AddGradient(x, y, kWhite, x + w, h, kBlack, 0, 0, 0);
    ramp.FillRect(image, x, y, w, h);
    if (layer.prop.halftoneType == 0)
        return;
    // The loop below writes through raw row pointers, so the area is cut to the image first. With
    // y 70, h 70 and an image 100 high, 30 rows remain.
    const int32_t x0 = std::max(x, 0);
    const int32_t y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + w, image.width);
    const int32_t y1 = std::min(y + h, image.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int32_t py = y0; py < y1; ++py) {
        uint32_t* row = image.PixelPtr(x0, py);
        for (int32_t px = x0; px < x1; ++px) {
            // The ramp is grey, so its lowest byte stands for the whole colour. White gives ink 0
            // and black gives 255.
            const int32_t ink = 255 - static_cast<int32_t>(row[px - x0] & 0xFFu);
            // Tested at image coordinates, not box coordinates, so moving the box shifts the ramp
            // against the screen pattern.
            row[px - x0] = layer.halftone.TestPixel(px, py, ink) ? kBlack : kWhite;
        }
    }
}

void CMangaViewObject::PaintLayerInfo(const CMangaLayer& layer, const CDither& dither)
{
    CImage32& target = *image;
    const int32_t w = target.width;
    target.FillRect(0, 0, w, kBox, kWhite);
    if (layer.kind == TLayerKind::Bits32)
        target.BlendFillRect(0, kBox, w, kBox, kWhite, 255);
    // Has to come before the histograms are read further down.
    layer.SettleHistogram();
    CImage32 histogram(256, kBox);
    CImage32 box(std::max(w - 2, 1), kBox - 2);
    switch (layer.kind) {
    case TLayerKind::Bits1:
        PaintBinarisation(captions, target, box, dither);
        if (hoverBox1 == 0)
            Highlight(target, 0);
        break;
    case TLayerKind::Bits8: {
        DrawHistogram(layer.valueHistogram, histogram, 1.0, kBar, 0, 255);
        PlaceHistogram(target, box, histogram, 0);
        MiddleLine(target, 0);
        target.DrawRectOutline(0, 0, w, kBox, kBlack, 128);
        DrawPanelText(captions, target, 3, 3, "直方图", kTitleHeight, false, kBlack);
        if (hoverBox8 == 0)
            Highlight(target, 0);
        DrawHalftoneRamp(target, 0, kBox, w, kBox, layer);
        // The screened dots would make the title hard to read, so a nearly opaque white strip 16
        // pixels high goes under it. A plain ramp does without.
        if (layer.prop.halftoneType != 0)
            target.BlendFillRect(0, kBox, w, 16, kWhite, 220);
        DrawPanelText(captions, target, 3, kBox + 3, HalftoneTitle(layer), kTitleHeight, false, kBlack);
        target.DrawRectOutline(0, kBox, w, kBox, kBlack, 128);
        if (hoverBox8 == 1)
            Highlight(target, kBox);
        break;
    }
    case TLayerKind::Bits32: {
        DrawHistogram(layer.valueHistogram, histogram, 1.0, kBar, 0, 255);
        PlaceHistogram(target, box, histogram, 0);
        const auto& rgb = layer.channelHistograms;
        // Reuses the image of the value histogram, which must already have been placed in the
        // upper box by now.
        DrawHistogramChannels(rgb[0], rgb[1], rgb[2], histogram, 1.0, 0, 255);
        PlaceHistogram(target, box, histogram, kBox);
        MiddleLine(target, 0);
        MiddleLine(target, kBox);
        target.DrawRectOutline(0, 0, w, kBox, kBlack, 128);
        target.DrawRectOutline(0, kBox, w, kBox, kBlack, 128);
        DrawPanelText(captions, target, 3, 3, "直方图", kTitleHeight, false, kBlack);
        DrawPanelText(captions, target, 3, kBox + 3, "直方图 (RGB)", kTitleHeight, false, kWhite);
        if (hoverBox32 == 0)
            Highlight(target, 0);
        if (hoverBox32 == 1)
            Highlight(target, kBox);
        break;
    }
    default:
        break;
    }
}

} // namespace kiln
