#pragma once
#include <cstdint>
#include <vector>

#include "util/CVector2.h"

namespace kiln {

// Vector-anchor editing state of an input handler: what the pointer is over
// on the current vector object and which drag of its points is running.
struct CAnchorInfo {
    int32_t hitKind = 0; // 0 the outline's vertex or edge, 1 a filler handle
    int32_t layerIndex = 0;
    int32_t objectIndex = 0;
    int32_t vertexIndex = 0;
    int32_t fillerHandle = 0;
    std::vector<CVector2<double>> startPoints; // object's points when a deform drag began
    bool overVertex = false;
    bool overSegment = false;
    bool overObject = false;
    bool draggingVertex = false;
    bool deforming = false;
    bool movingObject = false;
    bool widthDrag = false;
    bool undoPushed = false;
    int32_t insertAfter = -1; // vertex a new one would follow; -1 none
    CVector2<double> insertPoint;
    double boxX0 = 0.0, boxY0 = 0.0, boxX1 = 0.0, boxY1 = 0.0;
    int32_t vertexStartX = 0, vertexStartY = 0;

    // What the pointer is over: hitKind (0 a handle or point, 1 a filler
    // gradient point), the layer, the object and the handle, point or
    // filler item.
    void SetHit(int32_t mode, int32_t layer, int32_t object, int32_t index)
    {
        hitKind = mode;
        layerIndex = layer;
        objectIndex = object;
        vertexIndex = index;
    }
    // Drops hover and drag state; what was hit and the box stay.
    void Reset()
    {
        overVertex = overSegment = overObject = false;
        draggingVertex = deforming = movingObject = widthDrag = false;
        insertAfter = -1;
        insertPoint = {};
        undoPushed = false;
    }
    bool IsDragging() const { return draggingVertex || deforming || movingObject || widthDrag; }
};

} // namespace kiln
