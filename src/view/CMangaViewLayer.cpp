/*
 * Sets up the layer list's view state with two 1 x 1 pictures, and stores the scroll bar and icons
 * handed to it as plain pointers.
 */
#include "view/CMangaViewLayer.h"

#include "image/CImage32.h"
#include "view/ViewImages.h"

namespace kiln {

CMangaViewLayer::CMangaViewLayer(ViewImageBackend* images)
    : picture(NewScreenImage(images, 1, 1))
    , secondPicture(NewScreenImage(images, 1, 1))
{
}

CMangaViewLayer::~CMangaViewLayer() = default;

void CMangaViewLayer::SetScrollBar(CViewScrollBar* bar, int32_t height)
{
    scrollBar = bar;
    headerHeight = height;
}

void CMangaViewLayer::SetKindIcon(const CImage32* image, int index)
{
    // The index is checked while still signed, before the cast could turn a negative one into a
    // huge position.
    if (index >= 0 && index < kKindIcons)
        kindIcons[static_cast<size_t>(index)] = image;
}

void CMangaViewLayer::SetPinIcon(const CImage32* image, int index)
{
    if (index >= 0 && index < kPinIcons)
        pinIcons[static_cast<size_t>(index)] = image;
}

} // namespace kiln
