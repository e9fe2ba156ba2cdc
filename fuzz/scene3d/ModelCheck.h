#pragma once
// What both model fuzzers demand of a model read as valid: every corner of
// every face names a vertex that was read.
#include <cstdlib>

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"

inline void CheckModelFaces(const kiln::CVertices3D& vertices, const kiln::CMesh3D& mesh)
{
    for (int32_t i = 0; i < mesh.GetCount(); ++i) {
        const kiln::CFace3D& f = *mesh.At(i);
        const int32_t corners[4] = { f.idx0, f.idx1, f.idx2, f.num == 4 ? f.idx3 : 0 };
        for (int32_t c : corners)
            if (c < 0 || c >= vertices.GetCount())
                std::abort();
    }
}
