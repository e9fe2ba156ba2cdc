#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace kiln {

// The kind of a vector object, a signed byte; the numbers are stored in
// documents. Code 4 is reserved: nothing makes it and no file names it.
enum class TMangaVectorKind : int8_t {
    None = 0, // not yet given a kind by its creator, or an unknown file type
    Rect = 1,
    Poly = 2,
    Ellipse = 3,
    Reserved = 4,
    Frame = 5,
    FRect = 6,
    Image = 11,
    Text = 12,
    Stroke = 20,
    Line = 21,
    Comic = 30,
    Scene3D = 31,
};

// The sizes of a comic guide (kind 30) in centimetres: the inner (safe)
// frame, the outer (finished page) frame, the bleed beyond it, and whether
// it covers two facing pages with the offset between them.
struct TComicGuideProp {
    double innerWidth = 0.0;
    double innerHeight = 0.0;
    double outerWidth = 0.0;
    double outerHeight = 0.0;
    double cutSize = 0.0;
    bool open = false;
    double openOffset = 0.0;
};

// The two page templates: a submission page and a doujinshi page.
void InitComicGuideSubmission(TComicGuideProp& guide);
void InitComicGuideDoujinshi(TComicGuideProp& guide);

// A set of kind codes: the codes 0..63 named by bits, or every code but
// those when inverted.
struct TVectorKindSet {
    uint64_t bits = 0;
    bool inverted = false;

    constexpr bool Has(TMangaVectorKind kind) const
    {
        const int code = static_cast<int>(kind);
        const bool listed = code >= 0 && code < 64 && ((bits >> code) & 1u) != 0;
        return listed != inverted;
    }
};

constexpr TVectorKindSet VectorKinds(std::initializer_list<int> codes, bool inverted = false)
{
    TVectorKindSet set { 0, inverted };
    for (int code : codes)
        set.bits |= uint64_t(1) << code;
    return set;
}

// The tests object code asks of a kind. Every one reads the kind alone.
enum class TVectorKindTest : uint8_t {
    BoxBased, // placed by the rectangle: moved, snapped, turned, flipped by it
    RectShape, // the plain rectangle shapes (handle tests)
    BoxOrScene, // rectangle shapes and 3D scenes
    PointList, // geometry is the point list
    Stroke, // geometry is the stroke point list
    PointBased, // rotated point by point
    Anchors, // edited by anchor points
    LineWidth, // the property palette's line-width controls
    RectOrPolygon, // the property palette's round controls
    Filler, // takes fill layers
    NotComicGuide, // a layer with such a selected object may move
    Count,
};

inline constexpr std::array<TVectorKindSet, size_t(TVectorKindTest::Count)> kVectorKindSets = {
    VectorKinds({ 1, 3, 6, 11, 12, 31 }),
    VectorKinds({ 1, 3, 6 }),
    VectorKinds({ 1, 3, 6, 31 }),
    VectorKinds({ 2, 5, 21 }),
    VectorKinds({ 20 }),
    VectorKinds({ 2, 5, 20, 21 }),
    VectorKinds({ 2, 5, 20, 21 }),
    VectorKinds({ 5, 6, 20, 21 }),
    VectorKinds({ 1, 2 }),
    VectorKinds({ 1, 2, 3, 4, 5, 20, 21 }),
    VectorKinds({ 30 }, true),
};

// The property record of a vector object: a plain value, copied whole by
// the undo store and the property dialogs. Makers set the kind and the
// fields of their kind and leave the rest as they were.
struct TMangaVectorProp {
    TMangaVectorKind kind = TMangaVectorKind::None;
    // The document file's "visible" attribute.
    bool visible = true;
    // UTF-8; a text object's first line.
    std::string name;
    // Line, fill and text colour, 0xAARRGGBB.
    uint32_t color = 0xff000000u;
    // Opacity of the whole object.
    uint8_t alpha = 255;
    bool aa = false;
    // A polygon fills by the even-odd rule.
    bool oddEven = false;
    // Pixels; a pen stroke's width at full pressure.
    int32_t lineWidth = 1;
    // Rounded corners of a rectangle, a smooth curve through a polygon's
    // points, with the strength of it.
    bool round = false;
    double roundRate = 1.0;
    // Pen strokes: the width at zero pressure as a fraction of lineWidth,
    // and whether the width follows the pressure at all.
    double minWidthRatio = 0.0;
    bool pressureWidth = true;
    // Raster content: its resolution, display scale and tiling.
    int32_t dpi = 600;
    double zoomX = 1.0;
    double zoomY = 1.0;
    int32_t repeatX = 1;
    int32_t repeatY = 1;
    TComicGuideProp comicGuide;

    TMangaVectorProp() { InitComicGuideSubmission(comicGuide); }

    bool Is(TVectorKindTest test) const { return kVectorKindSets[size_t(test)].Has(kind); }

    bool IsBoxBased() const { return Is(TVectorKindTest::BoxBased); }
    bool IsRectShape() const { return Is(TVectorKindTest::RectShape); }
    bool IsBoxOrScene() const { return Is(TVectorKindTest::BoxOrScene); }
    bool HasPointList() const { return Is(TVectorKindTest::PointList); }
    bool IsStroke() const { return Is(TVectorKindTest::Stroke); }
    bool IsPointBased() const { return Is(TVectorKindTest::PointBased); }
    bool HasAnchors() const { return Is(TVectorKindTest::Anchors); }
    bool HasLineWidth() const { return Is(TVectorKindTest::LineWidth); }
    bool IsRectOrPolygon() const { return Is(TVectorKindTest::RectOrPolygon); }
    bool AcceptsFiller() const { return Is(TVectorKindTest::Filler); }
    bool IsNotComicGuide() const { return Is(TVectorKindTest::NotComicGuide); }
};

} // namespace kiln
