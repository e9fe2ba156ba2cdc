#pragma once
#include <cstdint>
#include <vector>

#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

class CMangaEngine;

// What the stroke guides read of a 3D object: its box and its guide lines
// (vanishing points in document coordinates, directions in radians).
struct TGuide3DObject {
    int32_t layer = 0;
    int32_t object = 0;
    NRECT box;
    std::vector<CVector2<double>> vanishingPoints;
    std::vector<double> directions;
};

// Lists the 3D objects of a document that can guide a stroke, in layer and
// object order, with their boxes and guide lines. The 3D objects' own code
// implements it; without one no stroke finds a 3D guide.
class IGuide3DSource {
public:
    virtual ~IGuide3DSource() = default;
    virtual void Collect(const CMangaEngine& document, std::vector<TGuide3DObject>& out) const = 0;
};

} // namespace kiln
