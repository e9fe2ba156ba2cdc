#include "scene3d/CScene3D.h"

#include "scene3d/CObjects3DList.h"

namespace kiln {

int32_t CScene3D::HitTest(const NRECT& rect, int32_t x, int32_t y)
{
    if (!objects)
        return -1;
    SetViewport(rect);
    const CMatrix3D view = ViewMatrix();
    const CVector3D point(x, y, 0.0);
    int32_t best = -1;
    double bestDepth = kFar;
    for (int32_t i = 0; i < objects->GetCount(); ++i) {
        const CObject3D& object = *objects->Get(i);
        if (object.kind == Object3DCamera || !object.visible || object.IsStage())
            continue;
        const CMatrix3D m = CMatrix3D::Multiply(ObjectMatrix(object), view);
        for (int32_t f = 0; f < object.mesh.GetCount(); ++f) {
            const CFace3D& face = *object.mesh.At(f);
            CVector3D p[4];
            const CVertex3D* v[4] = {};
            if (!FaceCorners(object, face, m, p, v))
                continue;
            // The mean corner depth; a face reaching behind the camera still
            // counts while its mean lies beyond the near plane.
            const double depth
                = face.num == 3 ? (p[0].z + p[1].z + p[2].z) * (1.0 / 3.0) : (p[0].z + p[1].z + p[2].z + p[3].z) * 0.25;
            if (!(depth < bestDepth && depth >= nearZ))
                continue;
            CVector3D s[4];
            for (int32_t k = 0; k < face.num; ++k) {
                const CVector2<double> q = Project(p[k]);
                s[k] = { q.x, q.y, 0.0 };
            }
            // Strictly inside for either winding: a point on an edge or a
            // corner turns by 0 there and misses.
            int32_t below = 0, above = 0;
            for (int32_t k = 0; k < face.num; ++k) {
                const double turn = TriangleNormal(point, s[k], s[(k + 1) % face.num]).z;
                below += turn < 0.0;
                above += turn > 0.0;
            }
            if (below == face.num || above == face.num) {
                best = i;
                bestDepth = depth;
            }
        }
    }
    if (best == -1)
        best = objects->FindStage();
    return best;
}

} // namespace kiln
