// Undo and redo of pixel steps give the same document whether the redo twin
// keeps the layer's own tiles or a packed copy of them, and whether the
// newest record keeps plain tiles or was packed at once: layer pixels, tiles
// allocated, reduction levels, thumbnail and the active layer's snapshot,
// byte for byte, over a table of layers and strokes. A plain record packed
// later holds the very stream packing at once gave.
#include "engine/UndoRedo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CStrokeTransaction.h"
#include "engine/LayerLevel.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"

namespace kiln {
namespace {

struct NoDisplay final : IUndoDisplay {
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

// Every tile position of the image as "-" (absent) or the tile's bytes.
template <class Tiles> std::vector<std::string> Dump(const Tiles& image)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            const auto* tile = image.FindTile(c, r);
            if (!tile) {
                out.emplace_back("-");
                continue;
            }
            const auto* bytes = reinterpret_cast<const char*>(tile->Data());
            out.emplace_back(bytes, size_t { Tiles::kPieceBytes } * Tiles::kTileSide);
        }
    }
    return out;
}

template <class Chain> std::vector<std::vector<std::string>> DumpLevels(const Chain& chain)
{
    std::vector<std::vector<std::string>> levels;
    for (int k = 1; chain.Level(k); ++k)
        levels.push_back(Dump(*chain.Level(k)));
    return levels;
}

std::string DumpImage(const CImage32& image)
{
    return std::string(reinterpret_cast<const char*>(image.Data()), size_t(image.width) * size_t(image.height) * 4);
}

// What one undo or redo step must leave the same.
struct TState {
    std::vector<std::string> pixels;
    std::vector<std::vector<std::string>> levels;
    std::string thumbnail;
    std::vector<std::string> snapshot;
    bool operator==(const TState&) const = default;
};

struct TStrokeCase {
    const char* name;
    TLayerKind kind;
    int32_t layerWidth;
    int32_t layerHeight;
    NRECT stroke; // the recorded rectangle, in layer pixels
    bool clearInside; // the stroke erases instead of painting
};

// How the store keeps a step's tiles: the byte limits under which the twin
// keeps the layer's tiles and the newest record plain copies (0: packed).
struct TKeeping {
    int64_t twinLimit;
    int64_t recordLimit;
};
constexpr TKeeping kAllPacked { 0, 0 };
constexpr TKeeping kDefaultKeeping { CMangaUndo::kMovedTwinLimit, CMangaUndo::kPlainRecordLimit };

// One page with one painted layer, its stroke recorded and drawn, undone
// and redone twice; the twin and the record packed or kept as tiles.
class StrokeRun {
public:
    StrokeRun(const TStrokeCase& c, TKeeping keeping)
        : m_case(c)
    {
        m_undo.SetMovedTwinLimit(keeping.twinLimit);
        m_undo.SetPlainRecordLimit(keeping.recordLimit);
        m_doc.NewCanvas(c.layerWidth, c.layerHeight, c.kind);
        CMangaLayer& layer = *m_doc.GetLayer(0);
        // A pattern with uniform, mixed and absent tiles, partly transparent.
        for (int32_t y = 0; y < c.layerHeight; ++y) {
            for (int32_t x = (y / 128) % 2 * 128; x < c.layerWidth; x += 5) {
                if ((x / 128 + y / 128) % 3 == 2)
                    continue;
                Put(layer, x, y, (x * 7 + y * 3) & 0xFF);
            }
        }
        for (int32_t y = 0; y < std::min(128, c.layerHeight); ++y)
            for (int32_t x = 0; x < std::min(128, c.layerWidth); ++x)
                Put(layer, x, y, 0x9C);
        layer.UpdateAllCaches();
        m_doc.SnapshotActiveLayer();
        // Taken as a stroke's start takes it, so that the walks below see
        // the snapshot's rectangles owed and settled, not the whole.
        m_doc.SettleSnapshot();
        switch (c.kind) {
        case TLayerKind::Bits32:
            m_undo.PushPixels32(layer.pixels32, c.stroke, 0, "Brush (Pen)");
            break;
        case TLayerKind::Bits8:
            m_undo.PushPixels8(layer.pixels8, c.stroke, 0, "Brush (Pen)");
            break;
        default:
            m_undo.PushPixels1(layer.pixels1, c.stroke, 0, "Brush (Pen)");
            break;
        }
        for (int32_t y = c.stroke.y; y < c.stroke.y + c.stroke.height; ++y)
            for (int32_t x = c.stroke.x; x < c.stroke.x + c.stroke.width; ++x)
                Put(layer, x, y, c.clearInside ? 0 : 0x3E + (x ^ y) % 4);
        layer.UpdateRect(c.stroke.x, c.stroke.y, c.stroke.width, c.stroke.height);
        m_doc.UpdateSnapshotRect(c.stroke.x, c.stroke.y, c.stroke.width, c.stroke.height);
    }

    CMangaUndo& Undo() { return m_undo; }
    CMangaLayer& Layer() { return *m_doc.GetLayer(0); }

    // A change of the layer the store does not see, as a stroke's dab makes
    // it: new pixels over area and their mip levels, the thumbnail left for
    // the stroke's end (Commit below). The stroke's start first draws what
    // undo and redo left owed.
    void Dab(const NRECT& area)
    {
        const CStrokeTransaction start(m_doc, false);
        Paint(area);
    }
    void Paint(const NRECT& area)
    {
        for (int32_t y = area.y; y < area.y + area.height; ++y)
            for (int32_t x = area.x; x < area.x + area.width; ++x)
                Put(Layer(), x, y, 0xD1 - (x + 2 * y) % 5);
        Layer().UpdateMipmapRect(area.x, area.y, area.width, area.height);
    }
    void Commit(const NRECT& area) { Layer().UpdateRect(area.x, area.y, area.width, area.height); }

    // A whole stroke over area: taken back (the layer restored from the
    // snapshot), or committed into the history (the record taken from the
    // snapshot).
    void TakeBack(const NRECT& area)
    {
        CStrokeTransaction stroke(m_doc, false);
        Paint(area);
        stroke.Abandon(area);
    }
    void CommitStroke(const NRECT& area)
    {
        CStrokeTransaction stroke(m_doc, false);
        Paint(area);
        stroke.Commit(&m_undo, area, "Brush (Pen)", false);
    }

    // The active layer's snapshot brought up to date, as the update at each
    // step left it.
    void SettleSnapshot() { m_doc.SettleSnapshot(); }
    // Which snapshot tiles are held, read without bringing it up to date.
    std::string SnapshotTiles() const
    {
        const auto held = [](const auto& tiles) {
            std::string out;
            for (int32_t r = 0; r < tiles.TilesDown(); ++r)
                for (int32_t c = 0; c < tiles.TilesAcross(); ++c)
                    out += tiles.FindTile(c, r) ? '1' : '0';
            return out;
        };
        return held(m_doc.snapshot32) + "/" + held(m_doc.snapshot8) + "/" + held(m_doc.snapshot1);
    }

    // Another recorded stroke over area, drawn and refreshed as the first.
    void PushStroke(const NRECT& area)
    {
        CMangaLayer& layer = Layer();
        switch (m_case.kind) {
        case TLayerKind::Bits32:
            m_undo.PushPixels32(layer.pixels32, area, 0, "Brush (Pen)");
            break;
        case TLayerKind::Bits8:
            m_undo.PushPixels8(layer.pixels8, area, 0, "Brush (Pen)");
            break;
        default:
            m_undo.PushPixels1(layer.pixels1, area, 0, "Brush (Pen)");
            break;
        }
        for (int32_t y = area.y; y < area.y + area.height; ++y)
            for (int32_t x = area.x; x < area.x + area.width; ++x)
                Put(layer, x, y, 0x71 + (3 * x + y) % 7);
        layer.UpdateRect(area.x, area.y, area.width, area.height);
        m_doc.UpdateSnapshotRect(area.x, area.y, area.width, area.height);
    }

    // A step that changes no pixel, so that the stroke is no longer the
    // newest record.
    void PushLaterStep() { m_undo.PushLayerProp(0, m_doc.GetLayer(0)->prop, "Layer Property"); }

    TState Step(int mode)
    {
        Apply(mode);
        return State();
    }
    // The step alone, nothing read after it.
    void Apply(int mode) { ExecuteUndoRedo(mode, m_doc, m_undo, m_display); }

    // What reads the snapshot brings it up to date first.
    TState State()
    {
        m_doc.SettleSnapshot();
        const CMangaLayer& layer = *m_doc.GetLayer(0);
        TState s;
        s.thumbnail = DumpImage(layer.thumbnail);
        switch (m_case.kind) {
        case TLayerKind::Bits32:
            s.pixels = Dump(layer.pixels32);
            s.levels = DumpLevels(layer.mipmap32);
            s.snapshot = Dump(m_doc.snapshot32);
            break;
        case TLayerKind::Bits8:
            s.pixels = Dump(layer.pixels8);
            s.levels = DumpLevels(layer.mipmap8);
            s.snapshot = Dump(m_doc.snapshot8);
            break;
        default:
            s.pixels = Dump(layer.pixels1);
            s.levels = DumpLevels(layer.mipmap1);
            s.snapshot = Dump(m_doc.snapshot1);
            break;
        }
        return s;
    }

private:
    void Put(CMangaLayer& layer, int32_t x, int32_t y, int32_t v)
    {
        switch (m_case.kind) {
        case TLayerKind::Bits32:
            layer.pixels32.SetPixel(x, y, v == 0 ? 0u : (uint32_t(v) << 24) | uint32_t(v * 0x010203));
            break;
        case TLayerKind::Bits8:
            layer.pixels8.SetPixel(x, y, uint8_t(v));
            break;
        default:
            layer.pixels1.SetPixel(x, y, uint8_t(v & 1));
            break;
        }
    }

    TStrokeCase m_case;
    CMangaSystem m_system;
    CMangaEngine m_doc { nullptr, &m_system };
    CMangaUndo m_undo;
    NoDisplay m_display;
};

const TStrokeCase kStrokes[] = {
    { "inner", TLayerKind::Bits32, 700, 500, NRECT(100, 90, 300, 200), false },
    { "erase", TLayerKind::Bits32, 700, 500, NRECT(0, 0, 260, 140), true },
    { "edge tiles", TLayerKind::Bits32, 650, 390, NRECT(500, 250, 150, 140), false },
    { "past the layer", TLayerKind::Bits32, 300, 300, NRECT(-70, 200, 500, 300), false },
    { "one pixel", TLayerKind::Bits32, 400, 400, NRECT(257, 3, 1, 1), false },
    { "tone", TLayerKind::Bits8, 610, 333, NRECT(33, 120, 400, 213), false },
    { "tone erase", TLayerKind::Bits8, 610, 333, NRECT(120, 0, 300, 300), true },
    { "ink", TLayerKind::Bits1, 530, 470, NRECT(64, 64, 300, 350), false },
};

class UndoTwin : public ::testing::TestWithParam<TStrokeCase> { };

TEST_P(UndoTwin, MovedTilesGiveTheSameDocumentAsAPackedTwin)
{
    StrokeRun moved(GetParam(), kDefaultKeeping), packed(GetParam(), kAllPacked);
    ASSERT_EQ(moved.State(), packed.State());
    const TState drawn = moved.State();
    const int modes[] = { 0, 1, 0, 1 };
    for (int mode : modes) {
        const TState a = moved.Step(mode), b = packed.Step(mode);
        EXPECT_EQ(a, b) << (mode == 0 ? "undo" : "redo");
        if (mode == 1)
            EXPECT_EQ(a.pixels, drawn.pixels);
        else
            EXPECT_NE(a.pixels, drawn.pixels);
    }
}

// Both thumbnails of a layer, as bytes.
std::string Thumbnails(const CMangaLayer& layer)
{
    const CImage8& mask = layer.thumbnailMask;
    return DumpImage(layer.thumbnail)
        + std::string(reinterpret_cast<const char*>(mask.Data()), size_t(mask.width) * size_t(mask.height));
}

// Undo and redo leave the thumbnail to be drawn when it is read; read at any
// point it is what drawing it at each step gave, also when the levels
// changed meanwhile (a dab overlapping the step's rectangle) and when the
// thumbnail is drawn from the pixels themselves (a small layer). Whether
// the first undo left its thumbnail to be drawn on the read.
bool ExpectThumbnailOnReadAsDrawnAtOnce(const TStrokeCase& c)
{
    StrokeRun onRead(c, kDefaultKeeping), atOnce(c, kDefaultKeeping);
    const auto read = [&](const char* when) {
        onRead.Layer().SettleThumbnail();
        EXPECT_EQ(Thumbnails(onRead.Layer()), Thumbnails(atOnce.Layer())) << c.name << ": " << when;
    };
    const auto step = [&](int mode) {
        onRead.Step(mode);
        atOnce.Step(mode);
        atOnce.Layer().SettleThumbnail();
    };
    step(0);
    const bool owed = Thumbnails(onRead.Layer()) != Thumbnails(atOnce.Layer());
    read("undo");
    step(1);
    step(0);
    step(1);
    read("undo, redo, undo, redo");
    step(0);
    // Half over the step's rectangle, half beside it.
    const NRECT dab(c.stroke.x + c.stroke.width / 2, c.stroke.y + c.stroke.height / 3, 150, 90);
    onRead.Dab(dab);
    atOnce.Dab(dab);
    read("a dab after an undo");
    onRead.Commit(dab);
    atOnce.Commit(dab);
    read("the dab's stroke ended");
    return owed;
}

TEST_P(UndoTwin, ThumbnailDrawnOnReadIsTheOneDrawnAtOnce)
{
    EXPECT_TRUE(ExpectThumbnailOnReadAsDrawnAtOnce(GetParam())) << "drawn from level 2, so left for the read";
}

TEST(UndoThumbnail, SmallLayerDrawnFromItsPixelsToo)
{
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 })
        EXPECT_FALSE(ExpectThumbnailOnReadAsDrawnAtOnce({ "small", kind, 150, 130, NRECT(20, 30, 90, 70), false }));
}

// Every pixel of levels 1..last of a chain (absent tiles read 0), level by
// level; and the same of a chain built from scratch over its base.
template <class Chain> std::vector<std::vector<uint32_t>> LevelPixels(const Chain& chain, int last = Chain::kLevels)
{
    std::vector<std::vector<uint32_t>> levels;
    for (int k = 1; k <= last; ++k) {
        const auto& level = *chain.Level(k);
        std::vector<uint32_t>& v = levels.emplace_back();
        for (int32_t y = 0; y < level.Height(); ++y)
            for (int32_t x = 0; x < level.Width(); ++x)
                v.push_back(level.GetPixel(x, y));
    }
    return levels;
}

template <class Chain> std::vector<std::vector<uint32_t>> FreshLevelPixels(const Chain& chain)
{
    // The build the layer itself makes from scratch (UpdateAllCaches).
    Chain fresh;
    fresh.SetBase(chain.Base());
    if constexpr (std::is_same_v<Chain, CMangaMipmap32>) {
        fresh.Resize();
        fresh.Rebuild();
    } else {
        fresh.ResizeAndBuild();
    }
    return LevelPixels(fresh);
}

// The layer's levels 1..last as read now, or as a build from scratch gives
// them (all seven).
std::vector<std::vector<uint32_t>> ReadLevels(const CMangaLayer& layer, bool fresh, int last = 7)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return fresh ? FreshLevelPixels(layer.mipmap32) : LevelPixels(layer.mipmap32, last);
    case TLayerKind::Bits8:
        return fresh ? FreshLevelPixels(layer.mipmap8) : LevelPixels(layer.mipmap8, last);
    default:
        return fresh ? FreshLevelPixels(layer.mipmap1) : LevelPixels(layer.mipmap1, last);
    }
}

// Whether the layer's chain still owes a refresh.
bool LevelsOwed(const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return layer.mipmap32.IsOwed();
    case TLayerKind::Bits8:
        return layer.mipmap8.IsOwed();
    default:
        return layer.mipmap1.IsOwed();
    }
}

// A write through Level counts as a change of the levels: nothing kept
// before it is put back, nor any thumbnail drawn before reused.
void VoidKeptLevels(CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        layer.mipmap32.Level(1);
        break;
    case TLayerKind::Bits8:
        layer.mipmap8.Level(1);
        break;
    default:
        layer.mipmap1.Level(1);
        break;
    }
}

// Steps of a history walk; the lazy document reads its levels only where a
// sequence says so, the eager one after every step.
enum class TWalk { Undo, Redo, Dab, Commit, Second, Rebuild, ReadThumbnail, ReadLevel1, ReadLevel3, ReadAll };

struct TWalkCase {
    const char* name;
    std::vector<TWalk> steps;
};

// Undo and redo owe the level refresh until a level is read: whatever the
// walk through the history, the levels read at its end, and wherever it
// reads them on the way, are those the refresh at every step gave, and
// those of a build from scratch. Dabs, a second stroke elsewhere (another
// rectangle owed), partial reads (only the levels down to the one read
// are refreshed) and a rebuild of every cache come between the steps.
TEST_P(UndoTwin, LevelsReadLateAreTheLevelsRefreshedAtOnce)
{
    using enum TWalk;
    const TWalkCase walks[] = {
        { "back and forth", { Undo, Redo, Undo, Redo, Undo } },
        { "partial reads", { Undo, ReadLevel1, Redo, ReadLevel3, Undo, ReadThumbnail, Redo, ReadLevel1, Undo } },
        { "a dab after an undo", { Undo, Redo, Undo, Dab, Commit } },
        { "a dab between reads", { Undo, ReadThumbnail, Dab, ReadLevel3, Commit } },
        { "two strokes", { Second, Undo, Undo, ReadAll, Redo, ReadLevel1, Redo, ReadAll, Undo, Undo, Redo } },
        { "rebuilt", { Undo, Rebuild, Redo, ReadAll, Undo } },
        { "two strokes unread", { Second, Undo, Undo, Redo, Redo, Undo, Undo, Redo } },
        { "a dab between read steps",
            { Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, Dab, Commit, ReadThumbnail, Redo, ReadAll } },
        { "the panel reads each step",
            { Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadAll } },
        { "the panel reads each step, then a dab",
            { Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadThumbnail,
                Redo, ReadThumbnail, Undo, Dab, Commit, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadThumbnail, Redo,
                ReadThumbnail, Undo, ReadThumbnail } },
        { "the panel reads each step, a level read between",
            { Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadThumbnail, Redo, ReadLevel3, ReadThumbnail, Undo,
                ReadThumbnail, Redo, Rebuild, ReadThumbnail, Undo, ReadThumbnail, Redo, ReadThumbnail, Undo,
                ReadThumbnail, Redo, ReadAll } },
        { "two strokes read each step",
            { Second, Undo, ReadThumbnail, Undo, ReadThumbnail, Redo, ReadThumbnail, Redo, ReadThumbnail, Undo,
                ReadThumbnail, Undo, ReadThumbnail, Redo, ReadThumbnail, Undo, ReadThumbnail, Redo, ReadThumbnail, Redo,
                ReadThumbnail, Undo, ReadThumbnail, Redo, ReadAll } },
    };
    const TStrokeCase& c = GetParam();
    const NRECT dab(c.stroke.x + c.stroke.width / 2, c.stroke.y + c.stroke.height / 3, 150, 90);
    // Away from the first stroke where the layer allows it.
    const NRECT second(c.layerWidth / 2 + 7, c.layerHeight / 2 - 40, c.layerWidth / 3, 101);
    for (const TWalkCase& walk : walks) {
        SCOPED_TRACE(walk.name);
        StrokeRun lazy(c, kDefaultKeeping), eager(c, kDefaultKeeping);
        int at = 0;
        for (const TWalk step : walk.steps) {
            SCOPED_TRACE(at++);
            for (StrokeRun* run : { &lazy, &eager }) {
                switch (step) {
                case Undo:
                    run->Apply(0);
                    break;
                case Redo:
                    run->Apply(1);
                    break;
                case Dab:
                    run->Dab(dab);
                    break;
                case Commit:
                    run->Commit(dab);
                    break;
                case Second:
                    run->PushStroke(second);
                    break;
                case Rebuild:
                    run->Layer().UpdateAllCaches();
                    break;
                default:
                    break;
                }
            }
            const CMangaLayer& layer = lazy.Layer();
            switch (step) {
            case ReadThumbnail:
                layer.SettleThumbnail();
                EXPECT_EQ(Thumbnails(layer), Thumbnails(eager.Layer()));
                break;
            case ReadLevel1:
            case ReadLevel3: {
                // As the display reads one level: those below it stay owed.
                const int k = step == ReadLevel1 ? 1 : 3;
                const bool owed = LevelsOwed(layer);
                ASSERT_FALSE(LayerLevel(layer, k, false).Empty());
                EXPECT_EQ(LevelsOwed(layer), owed);
                EXPECT_EQ(ReadLevels(layer, false, k), ReadLevels(eager.Layer(), false, k));
                EXPECT_EQ(LevelsOwed(layer), owed);
                break;
            }
            case ReadAll:
                EXPECT_EQ(ReadLevels(layer, false), ReadLevels(eager.Layer(), false));
                break;
            default:
                break;
            }
            // The eager document reads every level after every step, as
            // refreshing at once left them, and puts back no levels nor
            // reuses a thumbnail drawn before: every step refreshes and
            // draws anew.
            eager.Layer().SettleThumbnail();
            ReadLevels(eager.Layer(), false);
            VoidKeptLevels(eager.Layer());
            // The snapshot updated at each step, and the lazy one holding
            // the same tiles all the time.
            eager.SettleSnapshot();
            EXPECT_EQ(lazy.SnapshotTiles(), eager.SnapshotTiles());
        }
        EXPECT_EQ(lazy.State().pixels, eager.State().pixels);
        EXPECT_EQ(ReadLevels(lazy.Layer(), false), ReadLevels(eager.Layer(), false));
        // An 8-bit chain built from scratch reads the tile memory past a
        // level's bottom edge, which a refresh leaves as it was: its last
        // rows may differ from any refresh, at once or late.
        if (c.kind != TLayerKind::Bits8) {
            EXPECT_EQ(ReadLevels(lazy.Layer(), false), ReadLevels(lazy.Layer(), true));
        }
        lazy.Layer().SettleThumbnail();
        EXPECT_EQ(Thumbnails(lazy.Layer()), Thumbnails(eager.Layer()));
        // A stroke taken back restores the layer from the snapshot, and a
        // stroke committed records it: the snapshot the walk left owed
        // gives what the one updated at each step gives.
        const NRECT across(c.stroke.x - 30, c.stroke.y + c.stroke.height / 2, c.stroke.width / 2 + 60, 140);
        for (StrokeRun* run : { &lazy, &eager })
            run->TakeBack(across);
        EXPECT_EQ(lazy.SnapshotTiles(), eager.SnapshotTiles());
        EXPECT_EQ(lazy.State(), eager.State()) << "taken back";
        for (StrokeRun* run : { &lazy, &eager })
            run->CommitStroke(across);
        EXPECT_EQ(lazy.State(), eager.State()) << "committed";
        EXPECT_EQ(lazy.Step(0), eager.Step(0)) << "committed and undone";
    }
}

// The stream a packer holds.
template <class Tiles> std::string Stream(const std::unique_ptr<CTilePacker<Tiles>>& packer)
{
    return packer ? std::string(reinterpret_cast<const char*>(packer->GetData()), size_t(packer->GetLength())) : "";
}

std::string RecordStream(const TUndoData& r)
{
    return Stream(r.packer32) + Stream(r.packer8) + Stream(r.packer1);
}

bool HasPlainTiles(const TUndoData& r)
{
    return r.tiles32 || r.tiles8 || r.tiles1;
}

// The plain record through undo and redo, then packed when a later step
// arrives (after its undo and redo, so the stream is packed from the tiles
// the layer lent back), then undone from the stream; a record over the
// plain limit packed at once. Every state matches the all-packed store.
TEST_P(UndoTwin, PlainRecordPackedLaterMatchesOnePackedAtOnce)
{
    const TKeeping keepings[]
        = { { 0, CMangaUndo::kPlainRecordLimit }, kDefaultKeeping, { CMangaUndo::kMovedTwinLimit, 1 } };
    for (const TKeeping& keeping : keepings) {
        SCOPED_TRACE(keeping.recordLimit);
        StrokeRun plain(GetParam(), keeping), packed(GetParam(), kAllPacked);
        EXPECT_EQ(HasPlainTiles(*plain.Undo().PeekUndo()), keeping.recordLimit > 1);
        for (int mode : { 0, 1, 0, 1 })
            ASSERT_EQ(plain.Step(mode), packed.Step(mode)) << (mode == 0 ? "undo" : "redo");
        plain.PushLaterStep();
        packed.PushLaterStep();
        EXPECT_EQ(plain.Step(0), packed.Step(0)) << "undo of the later step";
        const TUndoData& stroke = *plain.Undo().PeekUndo();
        EXPECT_FALSE(HasPlainTiles(stroke));
        EXPECT_EQ(RecordStream(stroke), RecordStream(*packed.Undo().PeekUndo()));
        for (int mode : { 0, 1, 1, 0, 0 })
            EXPECT_EQ(plain.Step(mode), packed.Step(mode)) << (mode == 0 ? "undo" : "redo");
    }
}

// The budget counts plain tiles at their real size, and the tiles a plain
// record lent the layer count nowhere until redo takes them back.
TEST(UndoPlainRecord, CountsItsRealBytes)
{
    const TStrokeCase c { "inner", TLayerKind::Bits32, 700, 500, NRECT(100, 90, 300, 200), false };
    StrokeRun run(c, kDefaultKeeping);
    // Every tile copied counts 128 x 128 x 4 bytes.
    const TUndoData& record = *run.Undo().PeekUndo();
    ASSERT_TRUE(record.tiles32);
    ASSERT_GT(record.tiles32->CountTiles(), 0);
    const int64_t tileBytes = 128 * 128 * 4;
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), record.tiles32->CountTiles() * tileBytes);
    EXPECT_EQ(run.Undo().GetMemorySize(), record.tiles32->CountTiles() * tileBytes);
    const int64_t before = run.Undo().GetMemorySize();
    run.Step(0);
    EXPECT_EQ(CMangaUndo::GetRecordSize(record), 0) << "the layer holds its tiles";
    EXPECT_GT(run.Undo().GetMemorySize(), 0) << "the twin holds the drawn tiles";
    run.Step(1);
    EXPECT_EQ(run.Undo().GetMemorySize(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, UndoTwin, ::testing::ValuesIn(kStrokes), [](const ::testing::TestParamInfo<TStrokeCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// A redo whose twin no longer fits the layer's grid gives up the history
// instead of putting tiles in the wrong places.
TEST(UndoTwinFit, TwinOfAnotherGridIsNotApplied)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(300, 300, TLayerKind::Bits32);
    CImageTile32& pixels = doc.GetLayer(0)->pixels32;
    CMangaUndo undo;
    NoDisplay display;
    undo.PushPixels32(pixels, NRECT(10, 10, 40, 40), 0, "Brush (Pen)");
    pixels.SetPixel(20, 20, 0xFF123456u);
    ExecuteUndoRedo(0, doc, undo, display);
    ASSERT_TRUE(undo.CanRedo());
    pixels.Resize(700, 300);
    EXPECT_TRUE(ExecuteUndoRedo(1, doc, undo, display).Empty());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(pixels.GetPixel(20, 20), 0u);
}

// Levels kept for stepping back are held by one layer at a time: a step on
// another layer frees them, so the copies beside the budgeted history stay
// within one layer's worth.
TEST(UndoKeptLevels, AStepOnAnotherLayerFreesThem)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(700, 500, TLayerKind::Bits32);
    int32_t second = -1;
    ASSERT_NE(doc.AddLayer32(&second), nullptr);
    CMangaUndo undo;
    NoDisplay display;
    const NRECT strokes[] = { NRECT(40, 30, 300, 200), NRECT(260, 170, 310, 190) };
    for (int32_t index : { 0, second }) {
        CMangaLayer& layer = *doc.GetLayer(index);
        const NRECT& r = strokes[index == 0 ? 0 : 1];
        undo.PushPixels32(layer.pixels32, r, index, "Brush (Pen)");
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; x += 3)
                layer.pixels32.SetPixel(x, y, 0xC0102030u + uint32_t(x ^ y));
        layer.UpdateRect(r.x, r.y, r.width, r.height);
    }
    const CMangaLayer& first = *doc.GetLayer(0);
    const CMangaLayer& other = *doc.GetLayer(second);
    ExecuteUndoRedo(0, doc, undo, display);
    EXPECT_TRUE(other.HoldsKeptLevels());
    EXPECT_FALSE(first.HoldsKeptLevels());
    ExecuteUndoRedo(0, doc, undo, display);
    EXPECT_TRUE(first.HoldsKeptLevels());
    EXPECT_FALSE(other.HoldsKeptLevels());
}

} // namespace
} // namespace kiln
