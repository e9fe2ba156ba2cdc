// Feeds arbitrary bytes to the OBJ model reader: it must refuse them or give
// faces that name only vertices it read, never crash, hang or run past the
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"
#include "scene3d/ModelImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CVertices3D vertices;
    kiln::CMesh3D mesh;
    if (!kiln::LoadObjModel(reinterpret_cast<const char*>(data), size, vertices, mesh))
        return 0;
    for (int32_t i = 0; i < mesh.GetCount(); ++i) {
        const kiln::CFace3D& f = *mesh.At(i);
        const int32_t corners[4] = { f.idx0, f.idx1, f.idx2, f.num == 4 ? f.idx3 : 0 };
        for (int32_t c : corners)
            if (c < 0 || c >= vertices.GetCount())
                std::abort();
    }
    return 0;
}
