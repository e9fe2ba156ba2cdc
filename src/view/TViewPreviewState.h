#pragma once
#include <cstdint>

#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "util/NRECT.h"

namespace kiln {

// What a view shows in place of, or on top of, the active layer while a
// filter dialog, a move drag or the free-transform box is open. The view
// fills it (CMangaView_Preview.cpp, CMangaView_Move.cpp); the redraws read
// it, and the input handler writes the transform offset and scales.
struct TViewPreviewState {
    TViewPreviewState();

    // Filter preview: the active layer's level image copied around the
    // visible area, in the depth the layer is shown at.
    bool filterPreview = false;
    CImageTile32 preview32;
    CImageTile8 preview8;
    CImageTile1 preview1;
    // The selection mask at the preview level (not owned; null while unset).
    const CImageTile8* previewSelection = nullptr;
    double previewScale = 1.0;

    // Lifted pixels: the source rectangle in document pixels and its origin
    // in layer pixels; the images of the layer's depth only are used.
    NRECT sourceRect;
    int32_t floatX = 0;
    int32_t floatY = 0;
    bool eraseSource = false;
    CImageTile32 float32;
    CImageTile8 float8;
    CImageTile1 float1;
    CMangaMipmap32 floatMip32;
    CMangaMipmap8 floatMip8;
    CMangaMipmap1 floatMip1;
    // The source rectangle unmasked, as it was in the layer.
    CImageTile32 saved32;
    CImageTile8 saved8;
    CImageTile1 saved1;

    bool movePreview = false;
    double moveX = 0.0;
    double moveY = 0.0;

    bool transformPreview = false;
    double transformX = 0.0;
    double transformY = 0.0;
    // Radians in [0, 2 pi); set through CMangaView::SetTransformAngle.
    double transformAngle = 0.0;
    double transformScaleX = 1.0;
    double transformScaleY = 1.0;
};

} // namespace kiln
