#pragma once
// Scenes drawn into small images, and the screen positions of object points
// to look at in them.
#include "image/CImage32.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"

#include <cstdint>

namespace kiln::test {

constexpr uint32_t kPaper = 0xFFFFFFFF;
// What the caller fills the shadow image with before a render.
constexpr uint32_t kShadowKey = 0xFFFF0000;

struct TSceneImages {
    CImage32 picture;
    CImage32 shadow;
};

inline TSceneImages RenderScene(CScene3D& scene, int32_t w, int32_t h)
{
    TSceneImages images { CImage32(w, h), CImage32(w, h) };
    images.picture.Fill(kPaper);
    images.shadow.Fill(kShadowKey);
    scene.Render(&images.picture, &images.shadow, NRECT(0, 0, w, h));
    return images;
}

// Where a point of the object, in its own coordinates, lands in the view the
// scene last set.
inline CVector2<double> ScreenOf(const CScene3D& scene, const CObject3D& object, const CVector3D& local)
{
    const CMatrix3D m = CMatrix3D::Multiply(scene.ObjectMatrix(object), scene.ViewMatrix());
    return scene.Project(CMatrix3D::TransformPoint(m, local));
}

// A new object at the end of the list, made current.
inline CObject3D& AddBox(CObjects3DList& list, double x, double y, double z)
{
    CObject3D& o = *list.Add(nullptr);
    o.MakeBox(x, y, z);
    return o;
}

inline CObject3D& AddStage(CObjects3DList& list, double x, double z)
{
    CObject3D& o = *list.Add(nullptr);
    o.planeSize.stage = true;
    o.color = 0xFFD0D0D0;
    o.MakePlane(x, z, 1, 1);
    return o;
}

// Makes a saved camera, which draws nothing, the current object, so that
// no solid is current.
inline void MakeNoSolidCurrent(CObjects3DList& list)
{
    list.Add(nullptr)->MakeCamera(TCamera3D {});
}

} // namespace kiln::test
