#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/TUndoData.h"
#include "engine/fwd.h"
#include "image/CImageTileFwd.h"

namespace kiln {

// The undo history of one document window: a ring of 128 records, each the
// state before one edit, and a twin per record that holds the state after
// the edit once the step has been undone. A new edit drops the steps that
// were undone. After every new record the oldest records beyond a budget of
// 64 MiB are given up; the newest always stays.
//
// Slot arithmetic is modulo 128. The newest live record sits in slot
// head - 1, the oldest in head - count; the next step to undo is slot
// head + offset - 1, the next to redo head + offset (offset is minus the
// number of steps undone, -count <= offset <= 0).
//
// The clean marker remembers the history position of the last save, so
// that "save, undo, new edit" still reads as modified even though the net
// step count is back to 0. It is lost for good when the record it stands
// on is dropped (a new edit over undone steps, the ring or the budget
// giving up old records).
class CMangaUndo {
public:
    static constexpr int32_t kRecords = 128;
    static constexpr int64_t kBudget = int64_t(64) << 20;

    // One step back: the record to apply and its twin, already freed and
    // labelled with the record's kind and caption, waiting for the state
    // the record is about to overwrite.
    struct TUndoStep {
        TUndoData* record = nullptr;
        TUndoData* twin = nullptr;
    };

    CMangaUndo();
    ~CMangaUndo();
    CMangaUndo(const CMangaUndo&) = delete;
    CMangaUndo& operator=(const CMangaUndo&) = delete;

    // Empties the whole history, the counters and the marker: the document
    // as it stands counts as clean. Used once a new page is set up.
    void Clear();
    // Empties the history as well, but a document that differed from its
    // last save keeps counting as changed: the marker then matches no
    // position until the next save.
    void Forget();
    static void InitRecord(TUndoData& record);
    // Deletes every object the record owns; caption and plain fields stay.
    static void FreeRecord(TUndoData& record);

    // The record the next edit fills, held aside; Commit then drops the
    // undone steps and makes it the newest step. A record during whose
    // writing a pixel buffer was refused (util/FirstRefusal.h) is dropped
    // instead, the history left as it was; a std::bad_alloc out of a writer
    // leaves the history as it was too. The edit's caller asks
    // BufferRefusedInScope and gives up the edit. Only the record writers
    // call these two.
    TUndoData& Begin();
    void Commit();
    // Runs one record writer (write calls a Push writer of the store) with
    // its record kept outside the history: it comes back instead of
    // becoming a step, for CommitHeld once the edit is whole. Null when a
    // buffer was refused while it was written; a std::bad_alloc out of the
    // writer goes on, the history left as it was either way.
    std::unique_ptr<TUndoData> HoldRecord(const std::function<void(CMangaUndo&)>& write);
    // Puts the step StepUndo or StepRedo (redo) with the document just took
    // back where it was, for a restore that ran out of memory and left the
    // document as it was: the tiles the capture moved out of the layer, or
    // the record's tiles taken back from it, go back into it, and the twin
    // an undo captured is dropped.
    void TakeBackStep(bool redo, CMangaEngine& document);
    // Takes the newest step back as if it had never been recorded, for an
    // edit that turned out to change nothing (a click that moved nothing).
    // Nothing while steps are undone. Steps the recording dropped (undone
    // ones, the oldest of a full history) stay dropped.
    void WithdrawNewest();

    // The record writers (CMangaUndo_Records.cpp), one per kind: each is
    // called before its edit changes the document, except PushLayerAdd and
    // PushVectorAdd, called once the layer or object is in place. Captions
    // are stored as given. Pixel writers ignore a null rectangle.
    void PushPixels32(const CImageTile32& tiles, const NRECT& rect, int32_t layer, std::string caption);
    void PushPixels8(const CImageTile8& tiles, const NRECT& rect, int32_t layer, std::string caption);
    void PushPixels1(const CImageTile1& tiles, const NRECT& rect, int32_t layer, std::string caption);

    // The before-state of a long edit that may still be stopped (a filter,
    // a layer turn or scale), held outside the history: taking it drops no
    // undone or old step. The edit then writes into the layer itself;
    // CommitHeld makes the record the newest step, exactly as the Push
    // writer would have made it before the edit, and PutBackHeld gives a
    // stopped edit's layer its pixels (HoldLayer: the whole layer, size and
    // offset too) back from it, spending it. HoldPixels gives null for a
    // null rectangle, as the Push writers record nothing for one.
    std::unique_ptr<TUndoData> HoldPixels(
        const CImageTile32& tiles, const NRECT& rect, int32_t layer, std::string caption) const;
    std::unique_ptr<TUndoData> HoldPixels(
        const CImageTile8& tiles, const NRECT& rect, int32_t layer, std::string caption) const;
    std::unique_ptr<TUndoData> HoldPixels(
        const CImageTile1& tiles, const NRECT& rect, int32_t layer, std::string caption) const;
    std::unique_ptr<TUndoData> HoldLayer(const CMangaLayer& layer, int32_t index, std::string caption) const;
    void CommitHeld(std::unique_ptr<TUndoData> held);
    static void PutBackHeld(TUndoData& held, CImageTile32& tiles);
    static void PutBackHeld(TUndoData& held, CImageTile8& tiles);
    static void PutBackHeld(TUndoData& held, CImageTile1& tiles);
    static void PutBackHeld(TUndoData& held, CMangaLayer& layer);
    void PushSelection(
        const CImageTile8& mask, const NRECT& rect, int32_t selection, uint8_t state, std::string caption);
    void PushLayer(const CMangaLayer& layer, int32_t index, std::string caption);
    void PushLayerAdd(int32_t index, std::string caption);
    void PushLayerDelete(const CMangaLayer& layer, int32_t index, std::string caption);
    void PushLayerReorder(int32_t newIndex, int32_t oldIndex, std::string caption);
    void PushLayerProp(int32_t index, const TMangaLayerProp& prop, std::string caption);
    void PushLayerCombine(const CMangaLayer& upper, int32_t upperIndex, const CMangaLayer& lower, int32_t lowerIndex,
        std::string caption);
    void PushLayerMove(int32_t index, int32_t dx, int32_t dy, std::string caption);
    // Also records which of the document's selections was moved (number2).
    void PushMoveSelected(
        const CMangaLayer& layer, int32_t index, const CMangaSelect& selection, const NRECT& rect, std::string caption);
    void PushCopySelected(const CMangaLayer& layer, int32_t index, const NRECT& rect, std::string caption);
    void PushLayersMove(const std::vector<int>& indices, int32_t dx, int32_t dy, std::string caption);
    void PushLayerPair(const CMangaLayer& first, const CMangaLayer& second, int32_t firstIndex, int32_t secondIndex,
        std::string caption);
    void PushLayerLinks(const CMangaEngine& document, std::string caption);
    void PushVectorEdit(const CMangaVector& object, int32_t layer, int32_t index, std::string caption);
    void PushVectorAdd(int32_t layer, int32_t index, std::string caption);
    void PushVectorDelete(const CMangaVector& object, int32_t layer, int32_t index, std::string caption);
    void PushVectorProp(const TMangaVectorProp& prop, int32_t layer, int32_t index, std::string caption);
    void PushVectorReorder(int32_t layer, int32_t newIndex, int32_t oldIndex, std::string caption);
    // Record the visible selected objects of the layer, ascending.
    void PushVectorsMove(const CMangaLayer& layer, int32_t index, double dx, double dy, std::string caption);
    void PushVectorsRotate(
        const CMangaLayer& layer, int32_t index, double angle, double cx, double cy, std::string caption);
    void PushFillerEdit(const CMangaVector& object, int32_t layer, int32_t index, std::string caption);
    void PushFillerMove(int32_t layer, int32_t index, int32_t target, int32_t source, std::string caption);
    void PushCanvasTurn(uint8_t kind, uint8_t subKind, std::string caption);
    void PushDocument(const CMangaEngine& document, std::string caption);
    void PushResolution(int32_t oldDpi, int32_t newDpi, std::string caption);

    // The ring part of undo; record null when nothing can be undone (then
    // nothing changes).
    TUndoStep StepUndo();
    // StepUndo plus the capture of the document's current state into the
    // twin (CMangaUndo_Capture.cpp), found by the record's indices, which
    // the caller has checked.
    TUndoStep StepUndo(CMangaEngine& document);
    // The twin to apply, or null when nothing can be redone.
    TUndoData* StepRedo();
    // StepRedo for a twin about to be applied to the document: a plain
    // record first takes back the tiles its undo lent the layer.
    TUndoData* StepRedo(CMangaEngine& document);

    bool CanUndo() const { return m_count != 0 && m_count + m_offset != 0; }
    bool CanRedo() const { return m_offset != 0; }
    // The step undo would take, or null.
    const TUndoData* PeekUndo() const;
    // Names the document's state along the history: the serial of the
    // record whose after-state it shows, or of the base when every step is
    // undone. Serials are never reused, not even by Clear.
    uint64_t GetPosition() const { return Position(); }
    // The twin redo would apply (its caption names the step), or null.
    const TUndoData* PeekRedo() const;

    // Bytes a record is measured at: tile copies by their tile count,
    // packers and snapshots by their own measures; copies of objects,
    // properties and lists count nothing.
    static int64_t GetRecordSize(const TUndoData& record);
    // All 128 records and twins, dead slots included.
    int64_t GetMemorySize() const;

    // The save path: the net step count to 0 and the marker here.
    void MarkClean();
    // Whether the history stands where the marker was set.
    bool IsClean() const;
    // A change that is not recorded (a fill layer shown or hidden): the
    // page now differs from its save whatever the history does, until the
    // next save.
    void MarkUnrecordedChange();

    // Twins of pixel steps up to this many bytes of tiles keep the layer's
    // own tiles, moved out of it as they are: undo replaces them anyway, and
    // redo puts them back without compressing and expanding them. Larger
    // ones are packed like the records, so an undone step over a whole page
    // does not hold the page twice uncompressed. 0 packs every twin. The
    // twins of whole-layer steps (a layer, a pair, a merge) keep the layers
    // the undo replaced by the same measure, each up to this many bytes of
    // pixels and levels (CMangaLayerPacked::Keep); a larger merged layer is
    // merged again by redo.
    static constexpr int64_t kMovedTwinLimit = int64_t(16) << 20;
    void SetMovedTwinLimit(int64_t bytes) { m_movedTwinLimit = bytes; }

    // The newest pixel record keeps plain copies of its tiles, up to this
    // many bytes, until the next record arrives and packs it: committing an
    // edit is then a copy instead of a compression, and undoing it lends
    // the copies to the layer (redo takes them back) instead of expanding
    // them. The packed stream is the one packing at once would give. Plain
    // tiles count their real bytes in the budget. 0 packs every record at
    // once.
    static constexpr int64_t kPlainRecordLimit = int64_t(16) << 20;
    void SetPlainRecordLimit(int64_t bytes) { m_plainRecordLimit = bytes; }
    // Packs the newest record's plain tiles now (nothing when it has none or
    // its step is undone, its tiles lent to the layer).
    void PackNewestRecord();

    int32_t GetMethod() const { return m_method; }
    int64_t GetBudget() const { return m_budget; }
    int32_t GetCount() const { return m_count; }
    int32_t GetHead() const { return m_head; }
    int32_t GetOffset() const { return m_offset; }

    // Net steps since the last save: +1 per edit and redo, -1 per undo.
    // The document window reads it and zeroes it on save.
    int32_t changeCount = 0;

private:
    // CommitHeld of a record a Push writer made, unless a buffer was refused
    // while it was made.
    void CommitWhole(std::unique_ptr<TUndoData> held);
    // Commit of the record written, which can no longer fail: a record
    // that cannot be packed stays plain.
    void CommitPending();
    // Moves every field of a record into another.
    static void MoveRecord(TUndoData& to, TUndoData& from);
    // Begin with the kind and caption set.
    TUndoData& BeginRecord(TUndoKind kind, std::string&& caption);

    static int32_t Slot(int32_t s) { return ((s % kRecords) + kRecords) % kRecords; }
    // The budget rule, run by every Commit.
    void Trim();
    // The record whose after-state the document shows now, or the base.
    uint64_t Position() const;

    int32_t m_method = 2;
    int64_t m_budget = kBudget;
    int64_t m_movedTwinLimit = kMovedTwinLimit;
    int64_t m_plainRecordLimit = kPlainRecordLimit;
    std::array<TUndoData, kRecords> m_undoRecords;
    std::array<TUndoData, kRecords> m_redoRecords;
    // The record a writer is filling, until Commit.
    TUndoData m_pending;
    // HoldRecord is running: Commit keeps the record in m_held.
    bool m_holding = false;
    std::unique_ptr<TUndoData> m_held;
    int32_t m_count = 0;
    int32_t m_head = 0;
    int32_t m_offset = 0;
    // Each committed record gets a serial that is never reused, so a marker
    // on a dropped record can never match again. The base is the serial of
    // the last record given up from the old end (0 for none): the state
    // reached when every live step is undone.
    std::array<uint64_t, kRecords> m_serials {};
    uint64_t m_nextSerial = 1;
    uint64_t m_baseSerial = 0;
    uint64_t m_cleanSerial = 0;
};

} // namespace kiln
