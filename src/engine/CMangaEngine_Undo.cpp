#include "engine/UndoRedo.h"

#include <cmath>

#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/EditRefresh.h"
#include "engine/PageExchange.h"
#include "engine/UndoRecordParts.h"
#include "image/CFiller.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// The grid-aligned rectangle a pixel step refreshes.
NRECT PixelStepGrid(const TUndoData& record)
{
    NRECT grid = record.rect;
    grid.ExpandToGridSquare(128);
    return grid;
}

bool HasLayer(const CMangaEngine& document, int32_t index, TLayerKind kind)
{
    const CMangaLayer* layer = document.GetLayer(index);
    return layer && layer->kind == kind;
}

bool HasVectorLayer(const CMangaEngine& document, int32_t index)
{
    const CMangaLayer* layer = document.GetLayer(index);
    return layer && layer->IsVector();
}

bool CanInsertLayer(const CMangaEngine& document, int32_t index)
{
    const int32_t count = document.GetLayerCount();
    return index >= 0 && index <= count && count < CMangaEngine::kMaxLayers;
}

bool CanInsertVector(const CMangaEngine& document, int32_t layer, int32_t index)
{
    if (!HasVectorLayer(document, layer))
        return false;
    const int32_t count = document.GetLayer(layer)->vectors.objects.GetCount();
    return index >= 0 && index <= count && count < CMangaLayer::kMaxVectors;
}

bool HasSelection(const CMangaEngine& document, int32_t index)
{
    return document.selections.objects.Get(index) != nullptr;
}

bool HasTilesFor(const TUndoData& record, const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return record.tiles32 != nullptr;
    case TLayerKind::Bits8:
        return record.tiles8 != nullptr;
    case TLayerKind::Bits1:
        return record.tiles1 != nullptr;
    case TLayerKind::Vector:
        return true;
    }
    return false;
}

// A pixel record packed, or a twin holding moved tiles on the layer's grid.
template <class Packer, class Tiles>
bool HasPixelsFor(const std::unique_ptr<Packer>& packer, const std::unique_ptr<Tiles>& moved, const Tiles& layer)
{
    if (moved)
        return moved->TilesAcross() == layer.TilesAcross() && moved->TilesDown() == layer.TilesDown();
    return packer != nullptr;
}

// A layer snapshot holding a layer, packed or kept (a twin's waits empty
// until its undo is through).
bool HasLayerSnapshot(const std::unique_ptr<CMangaLayerPacked>& snapshot)
{
    return snapshot && !snapshot->IsEmpty();
}

int32_t Trunc(double value)
{
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace

bool IsUndoRecordApplicable(const TUndoData& record, bool redo, const CMangaEngine& document)
{
    const int32_t n1 = record.number1;
    const int32_t n2 = record.number2;
    switch (record.kind) {
    case TUndoKind::UndoPixels32:
        return HasLayer(document, n1, TLayerKind::Bits32)
            && HasPixelsFor(record.packer32, record.tiles32, document.GetLayer(n1)->pixels32);
    case TUndoKind::UndoPixels8:
        return HasLayer(document, n1, TLayerKind::Bits8)
            && HasPixelsFor(record.packer8, record.tiles8, document.GetLayer(n1)->pixels8);
    case TUndoKind::UndoPixels1:
        return HasLayer(document, n1, TLayerKind::Bits1)
            && HasPixelsFor(record.packer1, record.tiles1, document.GetLayer(n1)->pixels1);
    case TUndoKind::UndoSelection:
        return HasSelection(document, n1) && (record.packer8 || record.state == 0 || record.state == 3);
    case TUndoKind::UndoLayer:
        return document.GetLayer(n1) && HasLayerSnapshot(record.layerSnapshot);
    case TUndoKind::UndoLayerAdd:
        return redo ? CanInsertLayer(document, n1) && record.layerSnapshot : document.GetLayer(n1) != nullptr;
    case TUndoKind::UndoLayerDelete:
        return redo ? document.GetLayer(n1) != nullptr : CanInsertLayer(document, n1) && record.layerSnapshot;
    case TUndoKind::UndoLayerReorder:
        return document.GetLayer(n1) && document.GetLayer(n2);
    case TUndoKind::UndoLayerProp:
    case TUndoKind::UndoLayerMove:
        return document.GetLayer(n1) != nullptr;
    case TUndoKind::UndoLayerCombine:
        if (redo)
            return n1 >= 1 && document.GetLayer(n1) != nullptr;
        return document.GetLayer(n2) && CanInsertLayer(document, n1) && HasLayerSnapshot(record.layerSnapshot)
            && HasLayerSnapshot(record.layerSnapshot2);
    case TUndoKind::UndoMoveSelected:
        if (!HasSelection(document, n2) || !record.mask)
            return false;
        [[fallthrough]];
    case TUndoKind::UndoCopySelected: {
        const CMangaLayer* layer = document.GetLayer(n1);
        return layer && HasTilesFor(record, *layer);
    }
    case TUndoKind::UndoLayerPair:
        return document.GetLayer(n1) && document.GetLayer(n2) && HasLayerSnapshot(record.layerSnapshot)
            && HasLayerSnapshot(record.layerSnapshot2);
    case TUndoKind::UndoLayersMove:
    case TUndoKind::UndoLayerLinks:
    case TUndoKind::UndoCanvasTurn:
    case TUndoKind::UndoResolution:
        // Missing layers are skipped; turns and resolutions name none.
        return true;
    case TUndoKind::UndoVectorEdit:
        return document.GetVector(n1, n2) && record.vectorCopy;
    case TUndoKind::UndoVectorProp:
        return document.GetVector(n1, n2) != nullptr;
    case TUndoKind::UndoFillerEdit:
        return document.GetVector(n1, n2) && record.filler;
    case TUndoKind::UndoVectorAdd:
        return redo ? CanInsertVector(document, n1, n2) && record.vectorCopy : document.GetVector(n1, n2) != nullptr;
    case TUndoKind::UndoVectorDelete:
        return redo ? document.GetVector(n1, n2) != nullptr : CanInsertVector(document, n1, n2) && record.vectorCopy;
    case TUndoKind::UndoVectorReorder:
        return document.GetVector(n1, n2) && document.GetVector(n1, record.number3);
    case TUndoKind::UndoVectorsMove:
    case TUndoKind::UndoVectorsRotate:
        return HasVectorLayer(document, n1);
    case TUndoKind::UndoFillerMove: {
        const CMangaVector* object = document.GetVector(n1, n2);
        return object && object->filler.layers.InRange(record.number3) && object->filler.layers.InRange(record.number4);
    }
    case TUndoKind::UndoDocument:
        return record.documentSnapshot != nullptr;
    }
    return false;
}

namespace {

// The restore ran out of memory before anything of the page changed: the
// step goes back where it was, to be tried again.
struct TRestoreRefused : std::bad_alloc { };

// Runs the part of a restore that makes the new state beside the page, and
// ends the restore (TRestoreRefused) when memory ran out in it: a refused
// buffer leaves an image with holes rather than throwing, and anything
// else the work could not get throws.
template <class Work> void MakeBeside(Work&& work)
{
    if (!RunRefusable(work))
        throw TRestoreRefused();
}

// Puts a layer made beside the page in the place of the layer at index and
// gives back the one it replaced. Asks for no memory.
std::unique_ptr<CMangaLayer> PutInPlace(CMangaEngine& document, int32_t index, std::unique_ptr<CMangaLayer> layer)
{
    return std::unique_ptr<CMangaLayer>(document.layers.objects.Exchange(index, layer.release()));
}

// A layer an undo replaced goes to the twin's snapshot that waits for it
// (CMangaUndo_Capture.cpp), else it is freed.
void KeepForRedo(const std::unique_ptr<CMangaLayerPacked>* waiting, std::unique_ptr<CMangaLayer> replaced)
{
    if (waiting && *waiting && (*waiting)->IsEmpty())
        (*waiting)->Keep(std::move(replaced));
}

// The layer a snapshot gives back, for a restore: a packed one made anew
// beside the page (null for a kept one, which waits until the restore can
// no longer fail), a kept one handed over.
std::unique_ptr<CMangaLayer> MadeLayer(const CMangaLayerPacked& snapshot, CMangaEngine& document)
{
    return snapshot.IsKept() ? nullptr : snapshot.UnpackNew(&document);
}

// The packed tiles written over the layer's, whole or not at all: the
// layer's own tiles under the rectangle wait aside until the unpacking is
// through, and come back when memory ran out on the way (TRestoreRefused).
template <class Packer, class Tiles> void UnpackWhole(const Packer& packer, Tiles& layer, const NRECT& rect)
{
    Tiles kept;
    kept.Resize(layer.Width(), layer.Height());
    MoveSpanTiles(layer, kept, rect);
    if (packer.Unpack(layer) && !BufferRefusedInScope())
        return;
    MoveSpanTiles(kept, layer, rect);
    throw TRestoreRefused();
}

// The pieces of the restores, each for one kind or a family of kinds.
class CUndoApplier {
public:
    CUndoApplier(const TUndoData& record, TUndoData* twin, bool redo, CMangaEngine& document, IUndoDisplay& display,
        TUndoStates states)
        : r(record)
        , twin(twin)
        , redo(redo)
        , doc(document)
        , display(display)
        , states(states)
    {
    }

    void Pixels()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        const NRECT grid = PixelStepGrid(r);
        // A twin holding the layer's own tiles gives them back (and is spent:
        // the next undo of the step captures it again); a plain record lends
        // its copies, which redo takes back.
        if (r.tiles32)
            PutBackTwinTiles(layer.pixels32, *r.tiles32, r.rect);
        else if (r.tiles8)
            PutBackTwinTiles(layer.pixels8, *r.tiles8, r.rect);
        else if (r.tiles1)
            PutBackTwinTiles(layer.pixels1, *r.tiles1, r.rect);
        else if (r.packer32)
            UnpackWhole(*r.packer32, layer.pixels32, r.rect);
        else if (r.packer8)
            UnpackWhole(*r.packer8, layer.pixels8, r.rect);
        else
            UnpackWhole(*r.packer1, layer.pixels1, r.rect);
        // Stepping back to a state whose levels were kept puts them back,
        // the base being again what it was then: only the history's steps
        // come between, each undone or redone in turn.
        const bool putBack = layer.PutBackLevels(states.entered, grid);
        EditRefreshLayerRect(doc, layer, grid.x, grid.y, grid.width, grid.height,
            putBack ? TThumbnailTime::LevelsPutBack : TThumbnailTime::OnRead);
        display.RedrawRect(grid.x + layer.prop.ofsx, grid.y + layer.prop.ofsy, grid.width, grid.height);
    }

    void Selection()
    {
        CMangaSelect& s = *doc.selections.objects.Get(r.number1);
        s.state = r.state;
        if (r.state == 0) {
            s.mask.FreeTiles();
            s.ants.edges.clear();
            s.ClearCaches();
            doc.SnapshotActiveSelection();
        } else if (r.state == 3) {
            s.mask.Fill(255);
            BuildRectOutline(s.ants, s.mask, 0, 0, s.mask.Width(), s.mask.Height());
            s.FillCaches();
            doc.SnapshotActiveSelection();
        } else {
            r.packer8->Unpack(s.mask);
            if (r.rect.IsWhole(s.mask.Width(), s.mask.Height())) {
                const NRECT bounds = s.mask.GetTileBounds();
                s.ReplaceRect(bounds.x, bounds.y, bounds.width, bounds.height);
            } else {
                s.UpdateRect(r.rect.x, r.rect.y, r.rect.width, r.rect.height);
            }
            BuildSelectionOutline(s.ants, s.mask);
            doc.UpdateSelectionSnapshotRect(r.rect.x, r.rect.y, r.rect.width, r.rect.height);
        }
        s.MarkChanged();
    }

    // Kinds 4 and 14: the layers made beside the page from their snapshots,
    // then put in the places of those they replace.
    void WholeLayers()
    {
        const bool pair = r.kind == TUndoKind::UndoLayerPair;
        std::unique_ptr<CMangaLayer> first;
        std::unique_ptr<CMangaLayer> second;
        MakeBeside([&] {
            first = MadeLayer(*r.layerSnapshot, doc);
            if (pair)
                second = MadeLayer(*r.layerSnapshot2, doc);
        });
        if (!first)
            first = r.layerSnapshot->TakeKept();
        if (pair && !second)
            second = r.layerSnapshot2->TakeKept();
        const bool vector = first->IsVector() || (second && second->IsVector());
        KeepForRedo(Waiting(false), PutInPlace(doc, r.number1, std::move(first)));
        if (pair)
            KeepForRedo(Waiting(true), PutInPlace(doc, r.number2, std::move(second)));
        if (vector)
            display.Layout(-1);
        doc.SnapshotActiveLayer();
        doc.SetAllDirty();
        display.Redraw();
    }

    void RemoveLayer(int32_t n)
    {
        doc.layers.RemoveAt(n);
        if (doc.GetLayerCount() > 0)
            doc.SetActiveLayer(n - 1);
    }

    // A place made at n for a layer made beside the page. Nothing changes
    // when memory ran out for the place (TRestoreRefused).
    void InsertMade(int32_t n, std::unique_ptr<CMangaLayer> layer)
    {
        if (!InsertMadeLayer(doc, n, std::move(layer)))
            throw TRestoreRefused();
    }

    void InsertLayer(int32_t n, const CMangaLayerPacked& snapshot)
    {
        std::unique_ptr<CMangaLayer> layer;
        MakeBeside([&] { layer = snapshot.UnpackNew(&doc); });
        InsertMade(n, std::move(layer));
        // The inserted layer is the current one; activating it sizes the
        // stroke images to it and retakes the snapshots.
        doc.SetActiveLayer(doc.GetActiveLayerIndex());
    }

    void LayerAddOrDelete()
    {
        const bool remove = (r.kind == TUndoKind::UndoLayerAdd) != redo;
        if (remove)
            RemoveLayer(r.number1);
        else
            InsertLayer(r.number1, *r.layerSnapshot);
        doc.SnapshotActiveLayer();
        display.Layout(-1);
        display.Redraw();
    }

    void LayerReorder()
    {
        const int32_t to = redo ? r.number1 : r.number2;
        const int32_t from = redo ? r.number2 : r.number1;
        doc.layers.flags.Move(to, from);
        doc.layers.objects.Move(to, from);
        doc.SetActiveLayer(doc.GetActiveLayerIndex());
        display.Redraw();
    }

    void LayerProp()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        layer.prop = r.layerProp;
        layer.ReapplyHalftone();
        layer.RebuildHalftonePreview();
        display.Layout(r.number1);
        display.Redraw();
    }

    void LayerCombine()
    {
        if (redo && r.layerSnapshot && r.layerSnapshot->IsKept()) {
            // The merged layer the undo replaced comes back as it was, and
            // the upper layer goes, as the merge left them.
            const int32_t upper = r.number1;
            PutInPlace(doc, upper - 1, r.layerSnapshot->TakeKept());
            doc.layers.RemoveAt(upper);
            doc.SetActiveLayer(upper - 1);
            doc.SetModified();
            doc.SetAllDirty();
        } else if (redo) {
            // The merge makes its picture beside the page and answers false,
            // the page as it was, when memory ran out for it.
            if (!doc.MergeDown(r.number1))
                throw TRestoreRefused();
        } else {
            // Both layers are made beside the page, and the place for the
            // upper one, before either goes in.
            std::unique_ptr<CMangaLayer> lower;
            std::unique_ptr<CMangaLayer> upper;
            MakeBeside([&] {
                lower = r.layerSnapshot2->UnpackNew(&doc);
                upper = r.layerSnapshot->UnpackNew(&doc);
            });
            InsertMade(r.number1, std::move(upper));
            KeepForRedo(
                Waiting(false), PutInPlace(doc, r.number2 < r.number1 ? r.number2 : r.number2 + 1, std::move(lower)));
            doc.SetActiveLayer(r.number1);
        }
        display.Redraw();
    }

    void LayerMove()
    {
        const int32_t sign = redo ? 1 : -1;
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        layer.ShiftAndFit(sign * r.number2, sign * r.number3);
        EditRefreshLayer(doc, layer);
        display.Redraw();
    }

    template <class Tiles, class Info> static void BltBack(Tiles& target, const Tiles& copy, const NRECT& rect)
    {
        target.Blt(Info {}, rect.x, rect.y, copy, 0, 0, copy.Width(), copy.Height());
        target.FreeEmptyTiles();
    }

    void SelectedPixels()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        switch (layer.kind) {
        case TLayerKind::Bits32:
            BltBack<CImageTile32, TBltInfo32>(layer.pixels32, *r.tiles32, r.rect);
            break;
        case TLayerKind::Bits8:
            BltBack<CImageTile8, TBltInfo8>(layer.pixels8, *r.tiles8, r.rect);
            break;
        case TLayerKind::Bits1:
            BltBack<CImageTile1, TBltInfo1>(layer.pixels1, *r.tiles1, r.rect);
            break;
        case TLayerKind::Vector:
            break;
        }
        if (r.kind == TUndoKind::UndoMoveSelected) {
            CMangaSelect& s = *doc.selections.objects.Get(r.number2);
            s.mask.Assign(*r.mask);
            s.state = r.state;
            const NRECT bounds = s.mask.GetTileBounds();
            s.ReplaceRect(bounds.x, bounds.y, bounds.width, bounds.height);
            BuildSelectionOutline(s.ants, s.mask);
        }
        NRECT grid = r.rect;
        grid.ExpandToGridSquare(128);
        EditRefreshLayerRect(doc, layer, grid.x, grid.y, grid.width, grid.height);
        display.Redraw();
    }

    void LayersMove()
    {
        const int32_t sign = redo ? 1 : -1;
        const int32_t dx = sign * r.number2;
        const int32_t dy = sign * r.number3;
        for (const int index : r.indexList) {
            CMangaLayer* layer = doc.GetLayer(index);
            if (!layer)
                continue;
            if (layer->IsRaster()) {
                layer->ShiftAndFit(dx, dy);
            } else {
                for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
                    layer->vectors.objects.Get(i)->Move(dx, dy);
            }
            EditRefreshLayerCaches(doc, *layer, layer == doc.GetActiveLayer());
        }
        display.Layout(-1);
        display.Redraw();
    }

    void LayerLinks()
    {
        for (int32_t i = 0; i < static_cast<int32_t>(r.indexList.size()); ++i) {
            if (CMangaLayer* layer = doc.GetLayer(i))
                layer->group = r.indexList[i];
        }
    }

    // Layout and redraw after a change of objects.
    void VectorEnding()
    {
        display.Layout(-1);
        display.Redraw();
    }

    void VectorObject()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        CMangaVector& object = *layer.vectors.objects.Get(r.number2);
        if (r.kind == TUndoKind::UndoVectorEdit)
            object.CopyFrom(*r.vectorCopy, &doc);
        else if (r.kind == TUndoKind::UndoVectorProp)
            object.prop = r.vectorProp;
        if (r.kind == TUndoKind::UndoFillerEdit)
            object.filler = *r.filler;
        else
            object.ResetIcon();
        object.UpdateIcon();
        layer.UpdateAllCaches();
        VectorEnding();
    }

    void VectorAddOrDelete()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        auto& list = layer.vectors;
        const int32_t m = r.number2;
        const bool remove = (r.kind == TUndoKind::UndoVectorAdd) != redo;
        if (remove) {
            list.RemoveAt(m);
            // The object before the gap, where the add was made from, is the
            // current one again and the one selected: the removal itself
            // selected the object after the gap.
            if (list.objects.GetCount() > 0 && m > 0)
                list.SetActive(m - 1);
        } else {
            CMangaVector* object = list.InsertNew(m);
            object->CopyFrom(*r.vectorCopy, &doc);
        }
        layer.MarkChanged();
        // The layer's row and the page's small picture show the objects as
        // they are now, as after every other object step.
        layer.UpdateAllCaches();
        doc.SetAllDirty();
        display.Layout(-1);
        display.Redraw();
    }

    void VectorReorder()
    {
        auto& list = doc.GetLayer(r.number1)->vectors;
        const int32_t to = redo ? r.number2 : r.number3;
        const int32_t from = redo ? r.number3 : r.number2;
        list.flags.Move(to, from);
        list.objects.Move(to, from);
        list.objects.SetCurrent(to);
        list.flags.SetCurrent(to);
        VectorEnding();
    }

    void VectorsMoveOrRotate()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        const double sign = redo ? 1.0 : -1.0;
        for (const int index : r.indexList) {
            CMangaVector* object = layer.vectors.objects.Get(index);
            if (!object)
                continue;
            if (r.kind == TUndoKind::UndoVectorsMove) {
                // Whole pixels, as the move itself went.
                object->Move(Trunc(sign * r.real1), Trunc(sign * r.real2));
            } else {
                object->TransformPoints(sign * r.real1, r.real2, r.real3);
                // The drag's running angle goes back with the points.
                object->dragRotation += sign * r.real1;
            }
            object->UpdateIcon();
        }
        // The current object stays the current one when it is among those
        // moved back: selecting them one by one hands it to the first.
        auto& list = layer.vectors;
        const int32_t current = list.objects.GetCurrentIndex();
        layer.SelectVectors(std::vector<int32_t>(r.indexList.begin(), r.indexList.end()));
        if (list.IsSelected(current)) {
            list.objects.SetCurrent(current);
            list.flags.SetCurrent(current);
        }
        layer.UpdateAllCaches();
        VectorEnding();
    }

    void FillerMove()
    {
        CMangaLayer& layer = *doc.GetLayer(r.number1);
        CMangaVector& object = *layer.vectors.objects.Get(r.number2);
        if (redo)
            object.filler.layers.Move(r.number3, r.number4);
        else
            object.filler.layers.Move(r.number4, r.number3);
        object.filler.layers.SetCurrent(0);
        object.UpdateIcon();
        layer.UpdateAllCaches();
        VectorEnding();
    }

    void CanvasTurn()
    {
        if (r.subKind < kCanvasTurns.size()) {
            const TCanvasTurnInfo& turn = kCanvasTurns[r.subKind];
            // The turn builds the turned layers beside the page and puts
            // them in only when all are whole: a refused one changed nothing.
            BeginProgress(false);
            const bool turned = doc.RotateCanvas(redo ? turn.redoRotation : turn.undoRotation, GetProgressCallback());
            EndProgress();
            if (!turned)
                throw TRestoreRefused();
        }
        display.Layout(-1);
        display.Redraw();
    }

    void Document(int32_t oldWidth, int32_t oldHeight)
    {
        if (!r.documentSnapshot->Unpack(doc))
            throw TRestoreRefused();
        doc.SetModified();
        display.Layout(-1);
        if (doc.width != oldWidth || doc.height != oldHeight)
            display.CenterOnCanvas();
    }

    void Resolution()
    {
        doc.SetDPI(r.number1);
        doc.RefreshHalftones();
    }

private:
    // The snapshot of the twin an undo captured that waits for a layer the
    // undo replaces; null for none (redo, or the twin packed it already).
    const std::unique_ptr<CMangaLayerPacked>* Waiting(bool second) const
    {
        if (!twin)
            return nullptr;
        return second ? &twin->layerSnapshot2 : &twin->layerSnapshot;
    }

    const TUndoData& r;
    TUndoData* twin;
    bool redo;
    CMangaEngine& doc;
    IUndoDisplay& display;
    const TUndoStates states;
};

} // namespace

namespace {

// The whole canvas, for a change that names no rectangle.
const NRECT kWholeCanvas {};

// Layers first..last as stack indices in the record's list, those the
// document has.
TLayerRange ListedLayers(const CMangaEngine& document, const std::vector<int>& indices, bool vectorOnly)
{
    TLayerRange range;
    for (const int index : indices)
        if (const CMangaLayer* layer = document.GetLayer(index); layer && (!vectorOnly || layer->IsVector()))
            range.Add(index);
    return range;
}

} // namespace

TChange UndoRecordChange(const TUndoData& record, bool redo, const CMangaEngine& document)
{
    const int32_t n1 = record.number1;
    const int32_t n2 = record.number2;
    TChange change;
    switch (record.kind) {
    case TUndoKind::UndoPixels32:
    case TUndoKind::UndoPixels8:
    case TUndoKind::UndoPixels1:
    case TUndoKind::UndoMoveSelected:
    case TUndoKind::UndoCopySelected: {
        // The tiles put back, where the layer's offset shows them.
        NRECT rect = record.rect;
        rect.ExpandToGridSquare(128);
        if (const CMangaLayer* layer = document.GetLayer(n1)) {
            rect.x += layer->prop.ofsx;
            rect.y += layer->prop.ofsy;
        }
        change.AddPixels(n1, rect);
        change.selection = record.kind == TUndoKind::UndoMoveSelected;
        break;
    }
    case TUndoKind::UndoSelection:
        change.selection = true;
        // The window's ants are drawn anew with the picture.
        change.redraw = true;
        break;
    case TUndoKind::UndoLayer:
    case TUndoKind::UndoLayerPair:
        // The whole layer, its objects and its row came back.
        for (const int32_t index : { n1, record.kind == TUndoKind::UndoLayerPair ? n2 : n1 }) {
            change.properties.Add(index);
            change.objects.Add(index);
            change.AddPixels(index, kWholeCanvas);
        }
        break;
    case TUndoKind::UndoLayerAdd:
    case TUndoKind::UndoLayerDelete:
        // Removed or put back at n1: after a removal, the index it had.
        change.layers = TLayerRange::Of(n1);
        break;
    case TUndoKind::UndoLayerReorder:
        change.layers = TLayerRange::Span(n1, n2);
        break;
    case TUndoKind::UndoLayerProp:
        change.properties = TLayerRange::Of(n1);
        change.objects = TLayerRange::Of(n1);
        change.AddPixels(n1, kWholeCanvas);
        break;
    case TUndoKind::UndoLayerCombine:
        // Undo puts the upper layer back above the restored lower one; redo
        // merges n1 down again into the one below it.
        change.layers = redo ? TLayerRange::Span(n1 - 1, n1) : TLayerRange::Span(n2, n1);
        break;
    case TUndoKind::UndoLayerMove:
        change.AddPixels(n1, kWholeCanvas);
        break;
    case TUndoKind::UndoLayersMove:
        change.pixels = ListedLayers(document, record.indexList, false);
        change.wholeCanvas = !change.pixels.Empty();
        change.objects = ListedLayers(document, record.indexList, true);
        break;
    case TUndoKind::UndoLayerLinks:
        // Entry i is the group of layer i.
        if (!record.indexList.empty())
            change.properties = TLayerRange::Span(
                0, std::min<int32_t>(static_cast<int32_t>(record.indexList.size()), document.GetLayerCount()) - 1);
        break;
    case TUndoKind::UndoVectorAdd:
    case TUndoKind::UndoVectorDelete:
        // The layer's row counts its objects and shows them in its
        // thumbnail; the page shows them.
        change.properties = TLayerRange::Of(n1);
        change.objects = TLayerRange::Of(n1);
        change.AddPixels(n1, kWholeCanvas);
        break;
    case TUndoKind::UndoVectorEdit:
    case TUndoKind::UndoVectorProp:
    case TUndoKind::UndoVectorReorder:
    case TUndoKind::UndoVectorsMove:
    case TUndoKind::UndoVectorsRotate:
    case TUndoKind::UndoFillerEdit:
    case TUndoKind::UndoFillerMove:
        change.objects = TLayerRange::Of(n1);
        change.AddPixels(n1, kWholeCanvas);
        break;
    case TUndoKind::UndoCanvasTurn:
        change.canvas = true;
        break;
    case TUndoKind::UndoDocument:
        // Every layer came back from the snapshot, and the window lays
        // itself out over the canvas it has now.
        change.layers = TLayerRange::Span(0, document.GetLayerCount() - 1);
        change.canvas = true;
        change.relayout = true;
        break;
    case TUndoKind::UndoResolution:
        change.canvas = true;
        change.relayout = true;
        break;
    }
    return change;
}

namespace {

// ApplyUndoRecord, handing the layers an undo replaces to the twin the undo
// captured, where it waits for them.
TChange ApplyRecord(const TUndoData& record, TUndoData* twin, bool redo, CMangaEngine& document, IUndoDisplay& display,
    TUndoStates states)
{
    const int32_t oldWidth = document.width;
    const int32_t oldHeight = document.height;
    CUndoApplier apply(record, twin, redo, document, display, states);
    switch (record.kind) {
    case TUndoKind::UndoPixels32:
    case TUndoKind::UndoPixels8:
    case TUndoKind::UndoPixels1:
        apply.Pixels();
        break;
    case TUndoKind::UndoSelection:
        apply.Selection();
        break;
    case TUndoKind::UndoLayer:
    case TUndoKind::UndoLayerPair:
        apply.WholeLayers();
        break;
    case TUndoKind::UndoLayerAdd:
    case TUndoKind::UndoLayerDelete:
        apply.LayerAddOrDelete();
        break;
    case TUndoKind::UndoLayerReorder:
        apply.LayerReorder();
        break;
    case TUndoKind::UndoLayerProp:
        apply.LayerProp();
        break;
    case TUndoKind::UndoLayerCombine:
        apply.LayerCombine();
        break;
    case TUndoKind::UndoLayerMove:
        apply.LayerMove();
        break;
    case TUndoKind::UndoMoveSelected:
    case TUndoKind::UndoCopySelected:
        apply.SelectedPixels();
        break;
    case TUndoKind::UndoLayersMove:
        apply.LayersMove();
        break;
    case TUndoKind::UndoLayerLinks:
        apply.LayerLinks();
        break;
    case TUndoKind::UndoVectorEdit:
    case TUndoKind::UndoVectorProp:
    case TUndoKind::UndoFillerEdit:
        apply.VectorObject();
        break;
    case TUndoKind::UndoVectorAdd:
    case TUndoKind::UndoVectorDelete:
        apply.VectorAddOrDelete();
        break;
    case TUndoKind::UndoVectorReorder:
        apply.VectorReorder();
        break;
    case TUndoKind::UndoVectorsMove:
    case TUndoKind::UndoVectorsRotate:
        apply.VectorsMoveOrRotate();
        break;
    case TUndoKind::UndoFillerMove:
        apply.FillerMove();
        break;
    case TUndoKind::UndoCanvasTurn:
        apply.CanvasTurn();
        break;
    case TUndoKind::UndoDocument:
        apply.Document(oldWidth, oldHeight);
        break;
    case TUndoKind::UndoResolution:
        apply.Resolution();
        break;
    }
    return UndoRecordChange(record, redo, document);
}

} // namespace

TChange ApplyUndoRecord(
    const TUndoData& record, bool redo, CMangaEngine& document, IUndoDisplay& display, TUndoStates states)
{
    return ApplyRecord(record, nullptr, redo, document, display, states);
}

namespace {

// Before a pixel step takes tiles out of its layer (the twin's capture):
// caches an earlier step left owed over another rectangle are drawn from
// the pixels they were owed for (over this one they are drawn anew after
// the step anyway), and the levels of the state left are kept for the step
// back to it.
void BeforePixelStep(CMangaEngine& document, const TUndoData& next, uint64_t left)
{
    CMangaLayer* layer = document.GetLayer(next.number1);
    if (!IsPixelKind(next.kind) || !layer)
        return;
    for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        if (const CMangaLayer* other = document.GetLayer(i); other && other != layer)
            other->DropKeptLevels();
    const NRECT grid = PixelStepGrid(next);
    layer->SettleOwed(grid);
    layer->KeepLevels(left, grid);
}

} // namespace

TChange ExecuteUndoRedo(int mode, CMangaEngine& document, CMangaUndo& store, IUndoDisplay& display)
{
    if (!store.CanUndo() && !store.CanRedo())
        return {};
    const SavedCursor cursor = SetWaitCursor();
    const bool redo = mode == 1;
    const TUndoData* next = mode == 0 ? store.PeekUndo() : redo ? store.PeekRedo() : nullptr;
    // A record whose layers or objects are gone, or whose insertion has no
    // room, would restore the wrong thing or nothing: the history is no
    // longer the document's.
    const bool fits = next && IsUndoRecordApplicable(*next, redo, document);
    const TUndoData* record = nullptr;
    TUndoData* twin = nullptr;
    TUndoStates states;
    states.left = store.GetPosition() + 1;
    // From here no buffer is asked for after the first one refused. A step
    // that runs out of memory changes nothing and stays where it was, to be
    // tried again; the refusal is noted for the caller's scope.
    const CFirstRefusalScope refusal;
    if (fits)
        BeforePixelStep(document, *next, states.left);
    if (fits) {
        const int32_t offset = store.GetOffset();
        if (!RunRefusable([&] {
                if (redo) {
                    record = store.StepRedo(document);
                } else {
                    const CMangaUndo::TUndoStep step = store.StepUndo(document);
                    record = step.record;
                    twin = step.twin;
                }
            })) {
            if (store.GetOffset() != offset)
                store.TakeBackStep(redo, document);
            RestoreCursor(cursor);
            return {};
        }
    }
    states.entered = store.GetPosition() + 1;
    document.FreeStrokeScratch();
    if (!record) {
        if (next) {
            store.Forget();
            document.modified = !store.IsClean();
        }
        RestoreCursor(cursor);
        return {};
    }
    TChange change;
    bool untouched = false;
    const bool applied = RunRefusable([&] {
        try {
            change = ApplyRecord(*record, twin, redo, document, display, states);
        } catch (const TRestoreRefused&) {
            untouched = true;
            throw;
        }
    });
    // A restore memory ran out in is taken back whole where nothing of the
    // page changed yet (the pixels stayed where they were, the layers were
    // still being made beside it). A refusal once the restored state was
    // in, in its display caches, leaves the step taken.
    if (!applied && untouched) {
        store.TakeBackStep(redo, document);
        RestoreCursor(cursor);
        return {};
    }
    // Restores that resize the active layer (a shift refits it, a snapshot
    // brings its old size back) would leave the stroke images at the old
    // size and clip the next stroke; they are empty here, so resizing loses
    // nothing.
    if (const CMangaLayer* active = document.GetActiveLayer()) {
        if (document.strokeImage.Width() != active->GetWidth()
            || document.strokeImage.Height() != active->GetHeight()) {
            document.strokeMask.Resize(active->GetWidth(), active->GetHeight());
            document.strokeImage.Resize(active->GetWidth(), active->GetHeight());
        }
    }
    document.ClearCutMarks();
    document.modified = !store.IsClean();
    RestoreCursor(cursor);
    return change;
}

} // namespace kiln
