/*
 * Deletes and selects a layer's vector objects, answers questions about that selection, and tells
 * whether a layer is raster or can be moved. Objects are addressed by their index in vectors, and
 * a removal shifts the later indices, so deletion works on pointers instead. The queries walk the
 * list from index 0 and leave the layer unchanged.
 */
#include "engine/CMangaLayer.h"

#include "engine/CMangaVector.h"
#include "image/TileVisit.h"

namespace kiln {

// Objects are matched by pointer, searching from the start each time, since an earlier removal may
// have shifted the others. A pointer that is not in the list is passed over.
void CMangaLayer::DeleteVectors(const std::vector<CMangaVector*>& objects)
{
    for (CMangaVector* object : objects) {
        for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
            if (vectors.objects.Get(i) != object)
                continue;
            // Must come before RemoveAt: afterwards i no longer names this object.
            vectors.flags.SetAt(i, false);
            vectors.RemoveAt(i);
            break;
        }
    }
}

void CMangaLayer::DeleteSelectedVectors()
{
    if (kind != TLayerKind::Vector)
        return;
    // Pointers are gathered first because removing while walking by index would skip objects: with
    // 1 and 2 selected, removing 1 moves the other down to 1.
    std::vector<CMangaVector*> selected;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        if (vectors.IsSelected(i))
            selected.push_back(vectors.objects.Get(i));
    }
    DeleteVectors(selected);
}

void CMangaLayer::SelectVectors(const std::vector<int32_t>& indices)
{
    if (kind != TLayerKind::Vector)
        return;
    vectors.ClearSelection();
    for (int32_t index : indices)
        vectors.SetSelected(index, true);
    vectors.UpdateCurrent();
}

// False as soon as two selected objects differ in kind, though out may have been written by then.
// With nothing selected the result is true and out keeps the caller's value.
bool CMangaLayer::GetSelectedVectorKind(TMangaVectorKind& out) const
{
    if (kind != TLayerKind::Vector)
        return false;
    bool first = true;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        if (!vectors.IsSelected(i))
            continue;
        const TMangaVectorKind objectKind = vectors.objects.Get(i)->prop.kind;
        if (first) {
            out = objectKind;
            first = false;
        } else if (objectKind != out) {
            return false;
        }
    }
    return true;
}

// With two or more selected, the place just after the highest of them (1 and 4 give 5); otherwise
// just after the current object, or 0 in an empty list.
int32_t CMangaLayer::GetVectorInsertPos() const
{
    if (vectors.CountSelected() < 2)
        return vectors.objects.GetCount() > 0 ? vectors.objects.GetCurrentIndex() + 1 : 0;
    int32_t highest = 0;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        if (vectors.IsSelected(i))
            highest = i;
    }
    return highest + 1;
}

bool CMangaLayer::IsMovable() const
{
    if (prop.locked)
        return false;
    if (IsRaster())
        return true;
    // One selected object that is visible and not a comic guide is enough.
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        const TMangaVectorProp& p = vectors.objects.Get(i)->prop;
        if (vectors.IsSelected(i) && p.visible && p.IsNotComicGuide())
            return true;
    }
    return false;
}

bool CMangaLayer::HasSelectedPointVector() const
{
    if (prop.locked || kind != TLayerKind::Vector)
        return false;
    for (int32_t i = 0; i < vectors.objects.GetCount(); ++i) {
        if (vectors.IsSelected(i) && vectors.objects.Get(i)->prop.IsPointBased())
            return true;
    }
    return false;
}

bool CMangaLayer::IsRaster() const
{
    return IsRasterKind(kind);
}

IPOINT CMangaLayer::FirstTileCentre() const
{
    IPOINT centre;
    const auto first = [&centre](const auto& pixels) {
        ForEachStoredTile(pixels, [&centre](int32_t column, int32_t row, const auto&) {
            // Column 2, row 1 gives (320, 192), in the layer's own pixels: the layer's offset is
            // not added.
            centre = { column * 128 + 64, row * 128 + 64 };
            // Ends the walk at the first stored tile.
            return false;
        });
    };
    switch (kind) {
    case TLayerKind::Bits32:
        first(pixels32);
        break;
    case TLayerKind::Bits8:
        first(pixels8);
        break;
    case TLayerKind::Bits1:
        first(pixels1);
        break;
    case TLayerKind::Vector:
        break;
    }
    return centre;
}

} // namespace kiln
