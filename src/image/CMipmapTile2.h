#pragma once
#include <concepts>
#include <cstdint>

#include "image/CImageTile.h"
#include "image/MipmapLevel.h"
#include "util/NRECT.h"

namespace kiln {

// A chain of N reduced copies of a tiled image for display at small
// zooms: level k (1..N) is sized from the base by 0.5^k, rounded up to an
// even number of pixels and never below 1, so levels are not always exactly
// half the level above. A 1-bit base has 8-bit coverage levels.
//
// The chain points to its base but does not own it; the holder sets the
// base, calls Resize whenever the base changes size and rebuilds whenever
// its pixels change. Builds write what falls inside each level and drop the
// rest. Levels are built through their own row buffers, one caller at a
// time.
//
// A refresh may be owed instead of done (DeferRect): Level brings the
// levels up to it before handing one out, and every change of the levels
// settles or drops what is owed first. A level is a function of the base
// pixels alone, so a read sees the bytes that refreshing at once would
// have left; what the levels hold in between only shows in HeldLevel.
// Reading a level is therefore not safe from two threads at once while a
// refresh is owed.
template <class BaseTile, class LevelTile, int N> class CMipmapTile2 {
public:
    static constexpr int kLevels = N;

    CMipmapTile2();
    ~CMipmapTile2();
    CMipmapTile2(const CMipmapTile2&) = delete;
    CMipmapTile2& operator=(const CMipmapTile2&) = delete;

    void SetBase(BaseTile* base) { m_base = base; }
    BaseTile* Base() const { return m_base; }
    // Level k = 1..N, brought up to date first over what is owed; null for
    // any other k.
    LevelTile* Level(int k)
    {
        if (k == 1)
            BuildFirstIfOwed();
        Settle(k);
        ++m_changes;
        ++m_writes;
        return k >= 1 && k <= N ? &m_levels[k - 1] : nullptr;
    }
    const LevelTile* Level(int k) const
    {
        if (k == 1)
            BuildFirstIfOwed();
        Settle(k);
        return HeldLevel(k);
    }
    // Level k as held now, a refresh possibly owed: for its size and the
    // memory it takes, never for its pixels.
    const LevelTile* HeldLevel(int k) const { return k >= 1 && k <= N ? &m_levels[k - 1] : nullptr; }

    // The level to display at a zoom; the free SelectMipLevel, offered here
    // for code that holds a chain.
    static int SelectMipLevel(double zoom, double& factor, double& residual)
    {
        return kiln::SelectMipLevel(zoom, factor, residual);
    }

    // Sizes every level from the base (freeing their tiles); nothing
    // without a base. Always true.
    bool Resize();
    // Frees the tiles of every level, keeping their sizes; nothing without
    // a base.
    void Clear();
    // Builds level 1 from the base and each level from the one above, tile
    // by tile; does not resize. False, nothing changed, without a base.
    bool Rebuild();
    // Resize, then build every level, gathering four source tiles into each
    // level tile wherever the source level is at least 128 x 128 (and
    // always from a 1-bit base). False, nothing changed, without a base.
    bool ResizeAndBuild() requires std::same_as<LevelTile, CImageTile8>;

    // Rebuild (gather false) or ResizeAndBuild (gather true) in parts that
    // may run on several threads at once: StartBuild, then BuildBand(b) for
    // every b in 0 .. StartBuild's count - 1 in any order, then BuildRest,
    // leave every level as that build does. Band b reduces 2^kBandLevels
    // base tile rows into levels 1 .. kBandLevels and writes only its own
    // tile rows there. StartBuild is 0 and the other two do nothing
    // without a base.
    //
    // keepFirst false: each band frees its level-1 rows once it has built
    // the rows below from them, and level 1 is owed whole when the build
    // is done: built (the same way, on every core) when it is next read or
    // refreshed. Level 1 is three quarters of the levels' memory and only a
    // view between 25 % and 50 % shows it; an open of a big page then holds
    // the other levels alone.
    static constexpr int kBandLevels = N < 3 ? N : 3;
    int32_t StartBuild(bool gather, bool keepFirst = true);
    void BuildBand(int32_t band);
    void BuildRest();
    // Whether level 1 is owed whole (StartBuild with keepFirst false).
    bool IsFirstLevelOwed() const { return m_firstOwed; }

    // Brings levels 1..n (n cut to 1..N) up to date over the rectangle
    // (x, y, w, h) of the base after an edit there: the rectangle is clipped
    // to the base, widened to even edges, and halved for each level down.
    // False without a base or when the rectangle misses the base. Callers
    // widen edits to the 128 grid first, so every level sees whole 2 x 2
    // blocks.
    bool UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h, int n);
    // Owes the refresh UpdateRect(x, y, w, h, N) would do now, to be done
    // when a level is next read or changed. Owing the same rectangle again
    // costs nothing (stepping back and forth through the history); another
    // one has the rectangle owed before refreshed first.
    void DeferRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // Refreshes levels 1..n (n cut to N) over what is owed.
    void Settle(int n) const;
    // Refreshes every level over what is owed, unless that is the refresh
    // of (x, y, w, h): called before the base changes there, so that
    // another rectangle is refreshed from the pixels it was owed for.
    void SettleOtherThan(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // Whether a refresh is owed.
    bool IsOwed() const { return !m_owed.IsNull(); }
    // Counts every write of level pixels, settling and putting back
    // included: two reads under the same count see the same levels, so
    // whatever was drawn from them may be reused.
    uint64_t Writes() const { return m_writes; }

    // The level pixels a refresh of a base rectangle may write, kept aside
    // (Keep) and put back (PutBack) when the base is back in the state they
    // were kept for: undo and redo stepping back and forth over one
    // rectangle then copy levels instead of reducing them again.
    struct TKept {
        // The chain's count of changes when kept: any later change of the
        // levels (a refresh, a build, a write through Level) voids it.
        uint64_t changes = ~uint64_t { 0 };
        // The chain's count of writes when its levels over the rectangles
        // last equalled these (kept or put back): while it stays so,
        // keeping again has nothing to copy.
        uint64_t writes = ~uint64_t { 0 };
        NRECT rect;
        LevelTile levels[N];
    };
    // Keeps the levels the refresh of (x, y, w, h) may write, settling
    // first what is owed over it when only levels past 2 still are; false,
    // nothing kept, when more is owed, anything else is, or level 1 is
    // owed whole.
    bool Keep(int32_t x, int32_t y, int32_t w, int32_t h, TKept& kept) const;
    // Puts levels kept over the same rectangle back, and drops the refresh
    // owed over it, when the levels have not changed since they were kept
    // but for the base stepping away from that state and back: the caller
    // vouches that the base is again what it was. False, nothing done,
    // otherwise.
    bool PutBack(int32_t x, int32_t y, int32_t w, int32_t h, TKept& kept);
    // One level from the level above over a rectangle of source pixels
    // (clipped to the base size, widened to even edges, a side of 1 taken as
    // 2). A rectangle whose width + height is below 256 is redone pixel by
    // pixel; a larger one source tile by source tile, each giving its whole
    // 64 x 64 block: an absent tile a block of 0, a uniform tile a fill.
    // Nothing when either level is null.
    void UpdateLevelRect(const LevelTile* source, LevelTile* dest, int32_t x, int32_t y, int32_t w, int32_t h) const;
    // The same for level 1 of a 1-bit chain: 64 coverage per set pixel of
    // each 2 x 2 block, 255 for all four.
    void UpdateFirstLevelRect(const BaseTile* source, LevelTile* dest, int32_t x, int32_t y, int32_t w, int32_t h) const
        requires(!std::same_as<BaseTile, LevelTile>);
    // Bytes held by the allocated tiles of all N levels.
    int64_t GetMemorySize() const;

    // Rebuilds dest from source, one source tile at a time: a uniform tile
    // becomes one 64 x 64 fill, any other tile its 2 x 2 reductions, of
    // which only non-zero ones are written. Nothing when either is null.
    static void BuildLevel(LevelTile* dest, const LevelTile* source);
    // The same from a 1-bit base into 8-bit coverage.
    static void BuildFirstLevel(LevelTile* dest, const BaseTile* source) requires(!std::same_as<BaseTile, LevelTile>);

private:
    // Whether level k (1..N) of the build StartBuild began gathers four
    // source tiles into each level tile.
    bool Gathers(int k) const;
    // Level k's tile rows [first, end) of the build StartBuild began.
    void BuildLevelRows(int k, int32_t first, int32_t end) const;
    // Builds level 1 whole when it is owed (m_firstOwed).
    void BuildFirstIfOwed() const;

    // The base rectangle of a refresh: clipped to the base, both edges
    // outward to even. False without a base or when nothing is left.
    bool BaseRefreshRect(int32_t x, int32_t y, int32_t w, int32_t h, NRECT& r) const;
    // Levels from..to (1-based) over base rectangle r (from BaseRefreshRect).
    void RefreshLevels(NRECT r, int from, int to) const;
    void DropOwed() const
    {
        m_owed = NRECT();
        m_settled = 0;
    }
    // The level rectangles (index k - 1) that a refresh of base rectangle r
    // (from BaseRefreshRect) may write, whole source tiles included.
    void WrittenRects(NRECT r, NRECT (&out)[N]) const;

    BaseTile* m_base = nullptr;
    // Mutable: an owed refresh is done when a level is read.
    mutable LevelTile m_levels[N];
    // The base rectangle whose refresh is owed (null when none), and the
    // levels 1..m_settled already refreshed over it.
    mutable NRECT m_owed;
    mutable int m_settled = 0;
    // Counts every change of the levels but settling and deferring.
    uint64_t m_changes = 0;
    // Counts every write of the level pixels (Writes).
    mutable uint64_t m_writes = 0;
    bool m_gather = false;
    // The build StartBuild began drops level 1 (keepFirst false), and
    // level 1 is owed whole: empty until BuildFirstIfOwed.
    bool m_keepFirst = true;
    mutable bool m_firstOwed = false;
};

extern template class CMipmapTile2<CImageTile32, CImageTile32, 7>;
extern template class CMipmapTile2<CImageTile8, CImageTile8, 7>;
extern template class CMipmapTile2<CImageTile1, CImageTile8, 7>;

} // namespace kiln
