/*
 * Keeps edits as a ring of before-states with an after-state twin per slot. A writer fills the
 * record from Begin; Commit then drops it, sets it aside for HoldRecord or passes it to
 * CommitPending, which cuts off undone steps, packs the previous newest record, stores the new one
 * and trims to the budget. StepUndo and StepRedo shift the offset and hand out the records to
 * apply. Serials run alongside, so the clean test compares positions instead of counting steps.
 */
#include "engine/CMangaUndo.h"

#include <algorithm>
#include <new>

#include "engine/CMangaEnginePacked.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaVector.h"
#include "engine/MemoryCount.h"
#include "engine/UndoRecordParts.h"
#include "image/CFiller.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {

template <class Tiles> int64_t TileCopySize(const std::unique_ptr<Tiles>& tiles)
{
    return tiles ? TileMemorySize(*tiles) : 0;
}

template <class Measured> int64_t MeasuredSize(const std::unique_ptr<Measured>& p)
{
    return p ? p->GetSize() : 0;
}

} // namespace

CMangaUndo::CMangaUndo()
{
    for (int32_t s = 0; s < kRecords; ++s) {
        InitRecord(m_undoRecords[s]);
        InitRecord(m_redoRecords[s]);
    }
}

CMangaUndo::~CMangaUndo()
{
    Clear();
}

void CMangaUndo::Clear()
{
    for (int32_t s = 0; s < kRecords; ++s) {
        FreeRecord(m_undoRecords[s]);
        FreeRecord(m_redoRecords[s]);
    }
    m_count = 0;
    m_head = 0;
    m_offset = 0;
    changeCount = 0;
    // The new base gets a serial of its own, so the states of a history
    // cleared before are never named again.
    m_baseSerial = m_nextSerial++;
    m_cleanSerial = m_baseSerial;
}

void CMangaUndo::Forget()
{
    const bool clean = IsClean();
    const int32_t changes = changeCount;
    Clear();
    // The fresh serial goes to no record, so undo and redo cannot reach the marker. A changed
    // document can have a net count of 0, which is raised to 1 here.
    if (!clean) {
        m_cleanSerial = m_nextSerial++;
        changeCount = changes != 0 ? changes : 1;
    }
}

void CMangaUndo::InitRecord(TUndoData& record)
{
    record.caption.clear();
    FreeRecord(record);
}

void CMangaUndo::MoveRecord(TUndoData& to, TUndoData& from)
{
    to = std::move(from);
    // A moved-from vector is valid but its contents are unspecified, so the list is emptied
    // explicitly.
    from.indexList.clear();
}

void CMangaUndo::FreeRecord(TUndoData& record)
{
    record.tiles32.reset();
    record.tiles8.reset();
    record.mask.reset();
    record.tiles1.reset();
    record.packer32.reset();
    record.packer8.reset();
    record.packer1.reset();
    record.documentSnapshot.reset();
    record.layerSnapshot.reset();
    record.layerSnapshot2.reset();
    record.vectorCopy.reset();
    record.filler.reset();
}

TUndoData& CMangaUndo::Begin()
{
    // The record is written aside: a writer that runs out of memory on the
    // way leaves the history as it was, undone steps included.
    FreeRecord(m_pending);
    return m_pending;
}

void CMangaUndo::Commit()
{
    // A buffer refused while the record was written left holes in it: it
    // could not give the state back, so it is not kept.
    if (BufferRefusedInScope()) {
        FreeRecord(m_pending);
        return;
    }
    if (m_holding) {
        m_held = std::make_unique<TUndoData>();
        MoveRecord(*m_held, m_pending);
        return;
    }
    CommitPending();
}

void CMangaUndo::CommitPending()
{
    // The offset is negative here: with head 5, count 5 and two steps undone, head and count both
    // become 3. This has to precede the packing, since PackNewestRecord does nothing while an
    // offset remains.
    if (m_offset != 0) {
        // The undone steps become dead slots, reused or freed later.
        m_head = Slot(m_head + m_offset);
        m_count += m_offset;
        m_offset = 0;
    }
    // Only the newest record stays plain. When memory runs out for packing
    // it, it stays plain (and counts its real bytes in the budget): the
    // edit being recorded is already made.
    try {
        PackNewestRecord();
    } catch (const std::bad_alloc&) {
    }
    // A full ring gives up its oldest record, which sits in this slot.
    if (m_count == kRecords)
        m_baseSerial = m_serials[m_head];
    FreeRecord(m_undoRecords[m_head]);
    FreeRecord(m_redoRecords[m_head]);
    MoveRecord(m_undoRecords[m_head], m_pending);
    m_serials[m_head] = m_nextSerial++;
    m_count = std::min(m_count + 1, kRecords);
    m_head = Slot(m_head + 1);
    Trim();
    ++changeCount;
}

std::unique_ptr<TUndoData> CMangaUndo::HoldRecord(const std::function<void(CMangaUndo&)>& write)
{
    m_held.reset();
    m_holding = true;
    try {
        write(*this);
    } catch (...) {
        // A flag left set would send the next ordinary Commit into m_held instead of the ring.
        m_holding = false;
        m_held.reset();
        FreeRecord(m_pending);
        throw;
    }
    m_holding = false;
    return std::move(m_held);
}

void CMangaUndo::WithdrawNewest()
{
    if (m_offset != 0 || m_count == 0)
        return;
    // The serial counter is not turned back. Position names the previous record again, so a clean
    // marker set there matches once more.
    m_head = Slot(m_head - 1);
    --m_count;
    FreeRecord(m_undoRecords[m_head]);
    FreeRecord(m_redoRecords[m_head]);
    --changeCount;
}

void CMangaUndo::Trim()
{
    if (m_count == 0)
        return;
    int64_t total = 0;
    int32_t keep = m_count;
    for (int32_t i = 0; i < m_count; ++i) {
        const int32_t s = Slot(m_head - 1 - i);
        total += GetRecordSize(m_undoRecords[s]) + GetRecordSize(m_redoRecords[s]);
        // Sizes add up from the newest step backwards. With a 64 MiB budget and 30 MiB per step
        // the totals run 30, 60, 90, so the loop stops at i = 2 and keeps 2; the max keeps a
        // newest step that exceeds the budget alone.
        if (total > m_budget) {
            keep = std::max(i, 1);
            break;
        }
    }
    // The state before the oldest kept record is the after-state of the newest one dropped, so
    // that serial becomes the base.
    if (keep < m_count)
        m_baseSerial = m_serials[Slot(m_head - 1 - keep)];
    m_count = keep;
    for (int32_t i = 0; i < kRecords - m_count; ++i) {
        const int32_t s = Slot(m_head + i);
        FreeRecord(m_undoRecords[s]);
        FreeRecord(m_redoRecords[s]);
    }
}

void CMangaUndo::PackNewestRecord()
{
    if (m_count == 0 || m_offset != 0)
        return;
    TUndoData& record = m_undoRecords[Slot(m_head - 1)];
    if (!IsPixelKind(record.kind))
        return;
    PackKeptTiles(record.tiles32, record.packer32, record.rect, m_method);
    PackKeptTiles(record.tiles8, record.packer8, record.rect, m_method);
    PackKeptTiles(record.tiles1, record.packer1, record.rect, m_method);
}

CMangaUndo::TUndoStep CMangaUndo::StepUndo()
{
    if (!CanUndo())
        return {};
    --m_offset;
    // The offset has already moved, so head 5 with no steps undone gives slot 4, the one PeekUndo
    // named before the call.
    const int32_t s = Slot(m_head + m_offset);
    --changeCount;
    TUndoData& record = m_undoRecords[s];
    TUndoData& twin = m_redoRecords[s];
    FreeRecord(twin);
    twin.kind = record.kind;
    twin.caption = record.caption;
    return { &record, &twin };
}

TUndoData* CMangaUndo::StepRedo()
{
    if (!CanRedo())
        return nullptr;
    // The slot is read before the offset moves: head 5 at offset -1 redoes slot 4, the slot the
    // undo used.
    const int32_t s = Slot(m_head + m_offset);
    ++m_offset;
    ++changeCount;
    return &m_redoRecords[s];
}

const TUndoData* CMangaUndo::PeekUndo() const
{
    return CanUndo() ? &m_undoRecords[Slot(m_head + m_offset - 1)] : nullptr;
}

const TUndoData* CMangaUndo::PeekRedo() const
{
    return CanRedo() ? &m_redoRecords[Slot(m_head + m_offset)] : nullptr;
}

int64_t CMangaUndo::GetRecordSize(const TUndoData& record)
{
    return TileCopySize(record.tiles32) + TileCopySize(record.tiles8) + TileCopySize(record.mask)
        + TileCopySize(record.tiles1) + MeasuredSize(record.packer32) + MeasuredSize(record.packer8)
        + MeasuredSize(record.packer1) + MeasuredSize(record.documentSnapshot) + MeasuredSize(record.layerSnapshot)
        + MeasuredSize(record.layerSnapshot2);
}

int64_t CMangaUndo::GetMemorySize() const
{
    int64_t total = 0;
    for (int32_t s = 0; s < kRecords; ++s)
        total += GetRecordSize(m_undoRecords[s]) + GetRecordSize(m_redoRecords[s]);
    return total;
}

uint64_t CMangaUndo::Position() const
{
    return CanUndo() ? m_serials[Slot(m_head + m_offset - 1)] : m_baseSerial;
}

void CMangaUndo::MarkClean()
{
    changeCount = 0;
    m_cleanSerial = Position();
}

bool CMangaUndo::IsClean() const
{
    // changeCount would not do: save at serial 3, undo, then edit, and the count is back at 0
    // while the new record has serial 4.
    return m_cleanSerial == Position();
}

} // namespace kiln
