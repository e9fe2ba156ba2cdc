#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// The kind of a vector object; the numbers are stored in documents.
enum class TMangaVectorKind : uint8_t {
    None = 0, // not yet given a kind by its creator
    Rect = 1,
    Poly = 2,
    Ellipse = 3,
    Frame = 5,
    FRect = 6,
    Image = 11,
    Text = 12,
    Stroke = 20,
    Line = 21,
    Comic = 30,
    Scene3D = 31,
};

// The property record of a vector object, copied whole by the undo store.
// The vector objects' own code grows it; the engine reads kind, visible and
// name.
struct TMangaVectorProp {
    TMangaVectorKind kind = TMangaVectorKind::None;
    // The document file's "visible" attribute.
    bool visible = true;
    std::string name;
    // Drawing style of shape objects: anti-aliased edges, the colour's
    // opacity, and corners rounded by roundRate (0..1).
    bool aa = false;
    uint8_t alpha = 255;
    bool round = false;
    double roundRate = 1.0;

    // Objects defined by a point list, which rotate by moving their points.
    bool IsPointBased() const
    {
        return kind == TMangaVectorKind::Poly || kind == TMangaVectorKind::Frame || kind == TMangaVectorKind::Stroke
            || kind == TMangaVectorKind::Line;
    }
    // Objects held by a box: rectangle, ellipse, image, text, 3D scene,
    // rectangle frame.
    bool IsBoxBased() const
    {
        return kind == TMangaVectorKind::Rect || kind == TMangaVectorKind::Ellipse || kind == TMangaVectorKind::Image
            || kind == TMangaVectorKind::Text || kind == TMangaVectorKind::Scene3D || kind == TMangaVectorKind::FRect;
    }
    bool IsNotComicGuide() const { return kind != TMangaVectorKind::Comic; }
};

} // namespace kiln
