/*
 * Holds the geometry, hit testing and caption text of the layer list, which its painting and mouse
 * handling build on. Hit tests combine the stored pointer with the scroll position and the layer
 * count read at that moment, so they follow changes in the document but depend on pointerX and
 * pointerY being up to date. Layers are shown in reverse index order, the last one at the top.
 */
#include "lists/CMangaViewLayer.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "lists/ListRows.h"
#include "lists/PanelScrollBar.h"
#include "platform/KeyState.h"
#include "util/MessageCatalogue.h"
#include "util/NumberText.h"
#include "view/CMangaView.h"
#include "view/CViewScrollBar.h"
#include "view/ViewImages.h"

namespace kiln {

namespace {

int32_t LayerCount(const CMangaView* view)
{
    const CMangaEngine* document = view ? view->Engine() : nullptr;
    return document ? document->GetLayerCount() : 0;
}

// Memory of a raster layer's tile image, in kilobytes: a 128 x 128 tile is
// 64 KB at 32 bits, 16 KB at 8 bits and 2 KB at 1 bit.
int64_t LayerKilobytes(const CMangaLayer& layer)
{
    // The tile count is widened before it is multiplied, so the product is formed in 64 bits.
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return int64_t { layer.pixels32.CountTiles() } * 64;
    case TLayerKind::Bits8:
        return int64_t { layer.pixels8.CountTiles() } * 16;
    case TLayerKind::Bits1:
        return int64_t { layer.pixels1.CountTiles() } * 2;
    default:
        return 0;
    }
}

const char* KindText(TLayerKind kind)
{
    switch (kind) {
    case TLayerKind::Bits32:
        return "32bpp";
    case TLayerKind::Bits8:
        return "8bpp";
    case TLayerKind::Bits1:
        return "1bpp";
    default:
        return "Vector";
    }
}

} // namespace

CMangaViewLayer::CMangaViewLayer(ViewImageBackend* images)
    : picture(NewScreenImage(images, 1, 1))
    , secondPicture(NewScreenImage(images, 1, 1))
{
}

// Defaulted here because unique_ptr needs the complete CImage32, which the header only
// forward-declares.
CMangaViewLayer::~CMangaViewLayer() = default;

// Only stores the two values; the bar gets its range in Resize, so a new bar needs that call next.
void CMangaViewLayer::SetScrollBar(CViewScrollBar* bar, int32_t height)
{
    scrollBar = bar;
    headerHeight = height;
}

void CMangaViewLayer::SetKindIcon(const CImage32* image, int index)
{
    if (index >= 0 && index < kKindIcons)
        kindIcons[static_cast<size_t>(index)] = image;
}

void CMangaViewLayer::SetPinIcon(const CImage32* image, int index)
{
    if (index >= 0 && index < kPinIcons)
        pinIcons[static_cast<size_t>(index)] = image;
}

// Does not repaint. The new picture height also limits which pointer positions LayerAtPointer
// accepts.
void CMangaViewLayer::Resize(CViewWindow* /*window*/, CMangaView* view, int32_t width, int32_t height)
{
    picture->Resize(width, height);
    if (scrollBar) {
        SetupScrollBar(*scrollBar, LayerCount(view), kRowHeight, height);
        ClampScrollPosition(*scrollBar);
    }
}

int32_t CMangaViewLayer::GetScrollPos() const
{
    return scrollBar ? scrollBar->Position() : 0;
}

// With 6 layers, scroll 30 and pointerY 80, a is 110: rowY becomes 10, r is 2 and the result is
// layer 3. Only y is tested. rowY is meaningful only when the result is not -1: it stays unset
// outside the picture, yet is written below the last row.
int32_t CMangaViewLayer::LayerAtPointer(const CMangaView* view, int32_t* rowY) const
{
    if (pointerY < 0 || pointerY >= picture->height)
        return -1;
    const int32_t a = GetScrollPos() + pointerY;
    if (rowY)
        *rowY = a % kRowHeight;
    const int32_t r = a / kRowHeight;
    const int32_t count = LayerCount(view);
    if (r < 0 || r >= count)
        return -1;
    return count - 1 - r;
}

int32_t CMangaViewLayer::IsPastEyeCell(const CMangaView* view) const
{
    const int32_t i = LayerAtPointer(view);
    if (i == -1)
        return -1;
    // An index other than -1 means that view and document exist, since LayerCount gives 0 without
    // them.
    const CMangaLayer* layer = view->Engine()->GetLayer(i);
    const int32_t indent = layer->IsBase() ? 0 : 10;
    return pointerX >= indent + kEyeWidth ? 1 : 0;
}

// Painting and MouseUp both ask here, so the place shown during a drag is the one used on release.
int32_t CMangaViewLayer::GetDropIndex(const CMangaView* view) const
{
    return StackDropRowAt(pointerY, pressY, dragSource, picture->height, GetScrollPos(), kRowHeight, LayerCount(view));
}

// The four modifier tests exclude one another, as each checks Shift, Alt and Ctrl: Shift with Alt
// is the mask modifier and not also link or clip.
bool CMangaViewLayer::IsLinkModifier()
{
    return IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL);
}

bool CMangaViewLayer::IsMaskModifier()
{
    return IsKeyDown(VK_MENU) && IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_CONTROL);
}

bool CMangaViewLayer::IsClipModifier()
{
    return IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_SHIFT);
}

bool CMangaViewLayer::IsPlainClick()
{
    return !IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_MENU);
}

// An 8-bit layer with a 60-line halftone starts "8bpp(60L) "; as a mask it starts "Mask(8bpp)(60L)
// " and has no blend mode.
std::string CMangaViewLayer::KindLine(const CMangaLayer& layer)
{
    std::string line = KindText(layer.kind);
    if (layer.prop.masking)
        line = "Mask(" + line + ")";
    if (layer.kind == TLayerKind::Bits8 && layer.prop.halftoneType != 0)
        line += "(" + std::to_string(layer.prop.halftoneLine) + "L)";
    line += ' ';
    if (!layer.prop.masking) {
        // Indexed by the blend mode; modes 1 and 2 take messages 82 and 81, so the ids are not in
        // rising order. A mode outside 0 to 3 adds no text.
        constexpr int kModeMessages[] = { 80, 82, 81, 83 };
        const auto mode = static_cast<int>(layer.prop.mode);
        if (mode >= 0 && mode < 4)
            line += GetMessageText(kModeMessages[mode]);
        line += ' ';
    }
    return line + OpacityPercentText(layer.prop.alpha) + " ";
}

// An 8-bit layer named Ink with 10 tiles gives "Ink [160KB]"; a vector layer shows its object
// count instead.
std::string CMangaViewLayer::NameLine(const CMangaLayer& layer)
{
    if (layer.IsVector())
        return layer.prop.name + " [" + std::to_string(layer.vectors.objects.GetCount()) + "obj]";
    return layer.prop.name + " [" + std::to_string(LayerKilobytes(layer)) + "KB]";
}

} // namespace kiln
