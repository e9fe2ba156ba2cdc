// Feeds arbitrary bytes to the OBJ model reader: it must refuse them or give
// faces that name only vertices it read, never crash, hang or run past the
// text.
#include <cstddef>
#include <cstdint>

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"
#include "scene3d/ModelImport.h"

#include "ModelCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CVertices3D vertices;
    kiln::CMesh3D mesh;
    if (!kiln::LoadObjModel(reinterpret_cast<const char*>(data), size, vertices, mesh))
        return 0;
    CheckModelFaces(vertices, mesh);
    return 0;
}
