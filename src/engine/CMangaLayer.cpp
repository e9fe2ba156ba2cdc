/*
 * Keeps a layer's size, copies, pending drag and selected objects consistent across one vector and
 * three raster kinds. Nearly every operation branches on kind, which decides whether the tiled
 * images or the object list hold the content. Copying runs in two stages: CopyProperties sets the
 * kind, properties, objects and thumbnails, then CopyFrom adds the pixels and mipmap levels that
 * kind calls for. The drag is stored unrestricted in prop and limited to one axis only when read.
 */
#include "engine/CMangaLayer.h"

#include <cmath>
#include <cstdlib>

#include "engine/CMangaVector.h"
#include "engine/MipmapLevels.h"
#include "platform/KeyState.h"

namespace kiln {

CMangaLayer::CMangaLayer()
{
    // Bases go in before the Resize calls, which take the level sizes from them.
    mipmap32.SetBase(&pixels32);
    mipmap8.SetBase(&pixels8);
    mipmap1.SetBase(&pixels1);
    mipmap32.Resize();
    mipmap8.Resize();
    mipmap1.Resize();
}

CMangaLayer::~CMangaLayer() = default;

int32_t CMangaLayer::GetWidth() const
{
    switch (kind) {
    case TLayerKind::Bits1:
        return pixels1.Width();
    case TLayerKind::Bits8:
        return pixels8.Width();
    case TLayerKind::Bits32:
        return pixels32.Width();
    case TLayerKind::Vector:
        break;
    }
    return vectorWidth;
}

int32_t CMangaLayer::GetHeight() const
{
    switch (kind) {
    case TLayerKind::Bits1:
        return pixels1.Height();
    case TLayerKind::Bits8:
        return pixels8.Height();
    case TLayerKind::Bits32:
        return pixels32.Height();
    case TLayerKind::Vector:
        break;
    }
    return vectorHeight;
}

void CMangaLayer::SetSize(int32_t width, int32_t height)
{
    vectorWidth = width;
    vectorHeight = height;
}

// Copying a layer onto itself changes only the owner; going further would clear the very objects
// about to be read.
void CMangaLayer::CopyProperties(const CMangaLayer& source, CMangaEngine* newOwner)
{
    owner = newOwner;
    if (&source == this)
        return;
    prop = source.prop;
    kind = source.kind;
    id = source.id;
    group = source.group;
    objectScroll = source.objectScroll;
    // Taken through the getters, so a raster source records its real image size, not a vectorWidth
    // that may be out of date.
    vectorWidth = source.GetWidth();
    vectorHeight = source.GetHeight();
    if (kind == TLayerKind::Bits8)
        SetHalftone(source.prop.halftoneType, source.prop.halftoneLine, true);
    // Objects belong to vector layers only, so a copy never keeps any of
    // its own.
    vectors.objects.Clear();
    vectors.flags.Clear();
    if (kind == TLayerKind::Vector) {
        const int32_t count = source.vectors.objects.GetCount();
        for (int32_t i = 0; i < count; ++i) {
            CMangaVector* copy = vectors.objects.AddNew(nullptr);
            copy->CopyFrom(*source.vectors.objects.Get(i), newOwner);
        }
        // Bounded by both lists, so no flag is added without an object to match it.
        for (int32_t i = 0; i < source.vectors.flags.GetCount() && i < count; ++i) {
            int32_t index = 0;
            vectors.flags.AddNew(&index);
            vectors.flags.SetAt(index, *source.vectors.flags.Get(i));
        }
        // The copy's current object is the source's: a whole-layer undo
        // step puts back the object the user was on, not the last one.
        const int32_t current = source.vectors.objects.InRange(source.vectors.objects.GetCurrentIndex())
            ? source.vectors.objects.GetCurrentIndex()
            : count - 1;
        // If the source's current index is out of range, five objects give 4 and an empty list
        // gives -1.
        vectors.objects.SetCurrent(current);
        vectors.flags.SetCurrent(current);
    }
    // Drawing what the source still owes first means the copied thumbnails are complete, so this
    // layer can start with nothing owed.
    source.SettleThumbnail();
    thumbnail = source.thumbnail;
    thumbnailMask = source.thumbnailMask;
    thumbnailOwed = NRECT();
    vectorCount = 0;
}

void CMangaLayer::CopyFrom(const CMangaLayer& source, CMangaEngine* newOwner)
{
    CopyProperties(source, newOwner);
    if (&source == this)
        return;
    // Reads the kind CopyProperties has just taken from the source, not the one this layer had
    // before.
    switch (kind) {
    case TLayerKind::Bits32:
        pixels32.Assign(source.pixels32);
        CopyMipmapLevels(mipmap32, source.mipmap32);
        break;
    case TLayerKind::Bits8:
        pixels8.Assign(source.pixels8);
        CopyMipmapLevels(mipmap8, source.mipmap8);
        // Needs the new pixels8 in place, since the screen and its preview derive from them.
        ReapplyHalftone();
        RebuildHalftonePreview();
        break;
    case TLayerKind::Bits1:
        pixels1.Assign(source.pixels1);
        CopyMipmapLevels(mipmap1, source.mipmap1);
        break;
    case TLayerKind::Vector:
        break;
    }
    UpdateHistogram();
}

void CMangaLayer::SetMove(double dx, double dy)
{
    prop.moveX = dx;
    prop.moveY = dy;
}

void CMangaLayer::AddMove(double dx, double dy)
{
    prop.moveX += dx;
    prop.moveY += dy;
}

double CMangaLayer::GetMoveX() const
{
    // With Shift held, a stored drag of (30, -40) reads as (0, -40). The stored values stay, so
    // releasing Shift brings the 30 back.
    if (IsKeyDown(VK_SHIFT) && std::fabs(prop.moveY) > std::fabs(prop.moveX))
        return 0.0;
    return prop.moveX;
}

double CMangaLayer::GetMoveY() const
{
    if (IsKeyDown(VK_SHIFT) && std::fabs(prop.moveX) > std::fabs(prop.moveY))
        return 0.0;
    return prop.moveY;
}

bool CMangaLayer::IsOffsetTileAligned() const
{
    // Remainders, not abs(): abs(INT32_MIN) would overflow, and a multiple
    // of 128 has remainder 0 whatever its sign.
    return prop.ofsx % 128 == 0 && prop.ofsy % 128 == 0;
}

// Each object weighs the same however many points it has: centres (10, 0) and (30, 20) give (20,
// 10).
int32_t CMangaLayer::GetSelectedCenter(double& x, double& y) const
{
    x = y = 0.0;
    if (kind != TLayerKind::Vector)
        return 0;
    double sumX = 0.0;
    double sumY = 0.0;
    int32_t count = 0;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        const CMangaVector* object = vectors.objects.Get(i);
        if (!vectors.IsSelected(i) || !object->prop.IsPointBased())
            continue;
        double cx = 0.0;
        double cy = 0.0;
        object->GetCenter(cx, cy);
        sumX += cx;
        sumY += cy;
        ++count;
    }
    if (count > 0) {
        x = sumX / count;
        y = sumY / count;
    }
    return count;
}

// Unlike GetSelectedCenter, this doesn't skip objects that aren't point-based. Angles accumulate
// in dragRotation, so turns of 0.2 and 0.3 add 0.5.
void CMangaLayer::RotateSelected(double angle, double cx, double cy)
{
    if (kind != TLayerKind::Vector)
        return;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        if (!vectors.IsSelected(i))
            continue;
        CMangaVector* object = vectors.objects.Get(i);
        object->TransformPoints(angle, cx, cy);
        object->dragRotation += angle;
    }
}

} // namespace kiln
