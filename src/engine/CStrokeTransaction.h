#pragma once
// A brush stroke on the document: it opens on the active raster layer or,
// in quick-mask mode, on the active selection's mask, and picks the plane
// the dabs change, its pre-stroke snapshot and the stroke's scratch images.
// The dabs themselves are the caller's (the engine holds no brush code);
// the transaction refreshes what they changed, takes it back from the
// snapshot, or records it for undo and settles the snapshot.
//
// Its state lives in the document (the snapshot and the scratch images),
// so the caller may open it afresh on every sample of one stroke.
#include <cstdint>
#include <functional>
#include <string>

#include "image/CImageTileFwd.h"
#include "util/NRECT.h"

namespace kiln {

class CMangaEngine;
class CMangaLayer;
class CMangaSelect;
class CMangaUndo;

// The images a stroke draws with. Exactly one of pixels32, pixels8 and
// pixels1 is set (with its snapshot) while the transaction has a plane.
struct TStrokePlane {
    CImageTile32* pixels32 = nullptr;
    CImageTile8* pixels8 = nullptr;
    CImageTile1* pixels1 = nullptr;
    CImageTile32* snapshot32 = nullptr;
    CImageTile8* snapshot8 = nullptr;
    CImageTile1* snapshot1 = nullptr;
    CImageTile8* canvasMask = nullptr;
    CImageTile8* strokeMask = nullptr;
    // The colour a 32-bit stroke lays down before it meets the layer.
    CImageTile32* strokeImage = nullptr;
    // The selection limiting a layer stroke; null for none.
    CImageTile8* clip = nullptr;
    int32_t offsetX = 0, offsetY = 0;
    bool protectAlpha = false;
    // Set when the snapshot may still be owed in part: called with each
    // area (layer pixels) before the dabs read the snapshot or write the
    // layer there, it copies what is owed of the snapshot under it.
    std::function<void(const NRECT&)> prepareBase;
};

// What a drawing step refreshes over the rectangle the dabs changed.
struct TStrokeRefresh {
    // The mip levels, for a view showing a reduced level.
    bool levels = false;
    // A screened 8-bit layer's dots grown to the 128-pixel grid, which the
    // direct display's reduced levels line up on.
    bool halftoneGrid = false;
};

struct TStrokeDrawn {
    bool drawn = false;
    // What the dabs changed, and what was refreshed (the same or grown).
    NRECT dabs;
    NRECT refreshed;
};

class CStrokeTransaction {
public:
    // How much of a layer snapshot still owed the transaction copies when
    // it opens: all of it, or none, the rest following the stroke's areas
    // (the plane's prepareBase and each area the methods below take), for
    // dabs that read and write only there.
    enum class TSettle { Whole, ByArea };
    CStrokeTransaction(CMangaEngine& doc, bool quickMask, TSettle settle = TSettle::Whole);

    // False when there is nothing to draw into (no active raster layer or
    // no selection).
    bool HasPlane() const { return m_plane.pixels32 || m_plane.pixels8 || m_plane.pixels1; }
    const TStrokePlane& Plane() const { return m_plane; }

    // A new stroke not continuing an edge starts from clear masks.
    void ClearMasks();

    // Runs draw(plane, changed) -> bool, the caller's dabs, and refreshes
    // what they changed: the halftone dots always, the levels as asked.
    template <class DabsFn> TStrokeDrawn Draw(DabsFn&& draw, const TStrokeRefresh& refresh)
    {
        TStrokeDrawn out;
        if (!HasPlane())
            return out;
        out.drawn = draw(m_plane, out.dabs);
        if (out.drawn)
            out.refreshed = Refreshed(out.dabs, refresh);
        return out;
    }

    // The plane back to its snapshot over area and the scratch images
    // freed, before the whole stroke is drawn again.
    void Rewind(const NRECT& area);
    // Levels, halftone and edge caches of the plane brought up to its
    // pixels over area.
    void Refresh(const NRECT& area);
    // The stroke taken back: the plane as before it over area.
    void Abandon(const NRECT& area);
    // The undo record of area (the snapshot's pixels) with caption, the
    // snapshot brought up to the plane, the plane's caches refreshed and
    // the document marked modified. keepMasks keeps the edge masks for the
    // stroke that continues this one. False without a plane, and when
    // memory was refused in the scope under way (util/FirstRefusal.h): the
    // stroke is then taken back over area, as Abandon does, unrecorded.
    bool Commit(CMangaUndo* undo, const NRECT& area, const std::string& caption, bool keepMasks);

private:
    NRECT Refreshed(NRECT dabs, const TStrokeRefresh& refresh);
    // The layer snapshot brought up to date over area before it is read.
    void SettleArea(const NRECT& area);

    CMangaEngine& m_doc;
    CMangaLayer* m_layer = nullptr;
    CMangaSelect* m_selection = nullptr;
    int32_t m_index = -1;
    TStrokePlane m_plane;
};

} // namespace kiln
