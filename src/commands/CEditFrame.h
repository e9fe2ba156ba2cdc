#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/fwd.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/FirstRefusal.h"
#include "util/NRECT.h"

namespace kiln {

class TEditContext;
class CMangaUndo;

// The frame every edit command runs in, held for the length of the
// command, as a transaction is. Constructing it decides whether the
// command may run: never while the engine is busy, and for a command that
// changes a layer only with an active layer that is visible and unlocked,
// whatever its kind. A refused frame converts to false and the command
// returns at once: nothing changed, nothing recorded, no message. The
// layer's extend and shrink take the active layer as it is, hidden or
// locked.
//
// An accepted long command (bucket fill, gradation) holds the busy flag
// and the progress bracket until the frame goes, on every way out of the
// command; a busy one (the selection's extend, shrink, blur and
// to-rectangle, the layer's extend and shrink, whose callers bracket the
// progress) holds only the busy flag.
//
// The steps below keep the order of an edit: the undo entry first, then the
// change, then the refresh of what it touched.
//
// The frame holds a first-refusal scope (util/FirstRefusal.h): once memory
// is refused inside it, no further buffer is asked for and no progress
// reported, and the command ends at its next row or band, putting back
// what it held (FillMask gives the null rectangle then, as for a stop).
class CEditFrame {
public:
    enum class Scope : uint8_t {
        Layer, // changes the active layer: the layer test applies
        Selection, // changes only the active selection
        AnyLayer, // changes the active layer, whether shown or locked
        // Changes the page's layer stack or a layer the command names
        // itself (the layer panel's edits), whether shown or locked, on a
        // page with or without layers; Layer() is null.
        Page,
    };
    enum class Length : uint8_t { Short, Long, Busy };

    CEditFrame(TEditContext& context, Scope scope, Length length = Length::Short);
    ~CEditFrame();
    CEditFrame(const CEditFrame&) = delete;
    CEditFrame& operator=(const CEditFrame&) = delete;

    explicit operator bool() const { return m_document != nullptr; }

    // Valid only in an accepted frame.
    TEditContext& Context() const { return m_context; }
    CMangaEngine& Document() const { return *m_document; }
    CMangaUndo& Undo() const { return *m_undo; }
    // The active layer (null in a selection frame) and the index the undo
    // store is given for it: the active index, -1 on a page without layers.
    CMangaLayer* Layer() const { return m_layer; }
    int32_t LayerIndex() const;
    CMangaSelect* Selection() const { return m_selection; }
    int32_t SelectionIndex() const;

    // The two halves of a long frame, for a command that tests more
    // before its progress shows: the busy flag, then the progress bracket
    // (cancellable), each held until the frame goes.
    void HoldBusy();
    void OpenProgress();

    // The raster branch: the mask fill of the layer's depth (which records
    // the undo entry and writes through the selection), then the layer's
    // refresh over the rectangle it returns. The null rectangle for a
    // vector layer, which is left alone.
    // With a progress callback the write can be stopped (EditFillMask.h):
    // the layer is then as it was, nothing is recorded or refreshed, and
    // the null rectangle comes back.
    NRECT FillMask(
        uint32_t colour, const CImageTile8& mask, const std::string& caption, ProgressCallback progress = nullptr);
    // The vector branch of the shape, bucket and stroke-object commands: a
    // new object at the layer's insert position, its undo entry, and the
    // name "<vectorCount + 1> <text of message nameMessage>" with the
    // counter moved on. Null, nothing recorded, on a raster layer or a
    // full one. The command then sets the object's geometry and properties
    // and calls EditRefreshVectorLayer or EditRefreshVectorObject.
    CMangaVector* AddVectorObject(const std::string& caption, int nameMessage);
    // The undo entry of a selection change over the rectangle (canvas
    // pixels); the command then changes the mask and calls one of the
    // selection refreshes.
    void RecordSelection(const NRECT& rect, const std::string& caption);
    // A write of the layer's tiles whole or not at all: the tiles over
    // rect (layer pixels) are held as the undo entry, write changes them,
    // and the entry is recorded when the write got every buffer it asked
    // for. When memory was refused (before it, or during it) the tiles are
    // put back from the entry and nothing is recorded: false, and the
    // command refreshes nothing.
    bool WriteWhole(
        CImageTile32& tiles, const NRECT& rect, const std::string& caption, const std::function<void()>& write);
    bool WriteWhole(
        CImageTile8& tiles, const NRECT& rect, const std::string& caption, const std::function<void()>& write);
    bool WriteWhole(
        CImageTile1& tiles, const NRECT& rect, const std::string& caption, const std::function<void()>& write);
    // An edit recorded whole or not at all, for edits whose record is not
    // a rectangle of tiles: record calls one Push writer of the store,
    // whose record is held aside; edit runs only when the record was
    // written whole, and the record becomes the newest step only when the
    // edit too got every buffer it asked for. When memory was refused the
    // history is as it was and the answer is false: the command refreshes
    // nothing, so the page's modified state stays as well. An edit refused
    // part of the way is put back from a whole-layer record (PushLayer) of
    // putBack; without one the edit must itself leave the page as it was.
    bool RecordWhole(const std::function<void(CMangaUndo&)>& record, const std::function<void()>& edit,
        CMangaLayer* putBack = nullptr) const;

private:
    CFirstRefusalScope m_refusals;
    TEditContext& m_context;
    CMangaEngine* m_document = nullptr;
    CMangaUndo* m_undo = nullptr;
    CMangaLayer* m_layer = nullptr;
    CMangaSelect* m_selection = nullptr;
    // The busy flag of the page's settings while the frame holds it.
    bool* m_busy = nullptr;
    bool m_progress = false;
};

// CEditFrame::WriteWhole for an edit that runs outside a frame, with the
// layer index the record is given; the caller holds a first-refusal scope.
bool WriteTilesWhole(CMangaUndo& undo, int32_t index, CImageTile32& tiles, const NRECT& rect,
    const std::string& caption, const std::function<void()>& write);
bool WriteTilesWhole(CMangaUndo& undo, int32_t index, CImageTile8& tiles, const NRECT& rect, const std::string& caption,
    const std::function<void()>& write);
bool WriteTilesWhole(CMangaUndo& undo, int32_t index, CImageTile1& tiles, const NRECT& rect, const std::string& caption,
    const std::function<void()>& write);

} // namespace kiln
