#pragma once
#include <vector>

#include "input/TStrokeGuide.h"

namespace kiln {

class CMangaEngine;

// Lists the 3D objects of a document that can guide a stroke, in layer and
// object order, with their boxes and guide lines. The 3D objects' own code
// implements it; without one no stroke finds a 3D guide.
class IGuide3DSource {
public:
    virtual ~IGuide3DSource() = default;
    virtual void Collect(const CMangaEngine& document, std::vector<TGuide3DObject>& out) const = 0;
};

} // namespace kiln
