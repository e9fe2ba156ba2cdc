#include "vector/VectorScene3D.h"

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "image/CImage32.h"
#include "image/TBltInfo32.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The overlay's untouched pixels, skipped when it is laid over the lines.
constexpr uint32_t kOverlayKey = 0xFFFF0000u;
constexpr uint8_t kOverlayOpacity = 16;
// The snap mode that picks guides from the scene's boxes.
constexpr int8_t kSnapMode3D = 3;

} // namespace

bool DrawScene3D(CMangaVector& object, CImage32& target, const TVectorRenderParam& param)
{
    if (param.outputMode)
        return true;
    object.renderOriginX = object.rect.x + param.dragX;
    object.renderOriginY = object.rect.y + param.dragY;
    const NRECT r(TruncCoord(param.TargetX(object.renderOriginX)), TruncCoord(param.TargetY(object.renderOriginY)),
        TruncCoord(object.rect.width * param.scaleX), TruncCoord(object.rect.height * param.scaleY));
    NRECT k;
    k.Intersect(r, NRECT(0, 0, target.width, target.height));
    if (k.width <= 0 || k.height <= 0) {
        // Out of sight the scene offers no guides, and the old ones must
        // not be carried back to the document a second time.
        if (param.sceneFlag) {
            object.scene.guideSegments.clear();
            object.scene.vanishingPoints.clear();
            object.scene.vanishingAngles.clear();
        }
        return false;
    }
    CImage32 colour;
    CImage32 overlay;
    if (!colour.Resize(k.width, k.height) || !overlay.Resize(k.width, k.height))
        return true;
    colour.Fill(kWhite);
    overlay.Fill(kOverlayKey);
    CScene3D& scene = object.scene;
    scene.collectGuides = param.sceneFlag != 0;
    scene.fadeUnselected = object.owner && object.owner->align && object.owner->align->GetSnapMode() == kSnapMode3D;
    // Laid out over the whole box; only the part inside the target is
    // drawn, so a scene cut by the edge keeps its place.
    const NRECT viewport(r.x - k.x, r.y - k.y, r.width, r.height);
    scene.Render(&colour, &overlay, viewport);
    object.renderViewportX = viewport.x;
    object.renderViewportY = viewport.y;
    TBltInfo32 faint;
    faint.op = BltOp::ColorKey;
    faint.opacity = kOverlayOpacity;
    faint.keyColor = kOverlayKey;
    colour.Blt(&faint, 0, 0, overlay);
    target.FillRect(r.x, r.y, r.width, r.height, kWhite);
    TBltInfo32 blend;
    blend.op = BltOp::Blend;
    blend.opacity = object.prop.alpha;
    target.Blt(&blend, k.x, k.y, colour);
    object.renderRect = k;
    return true;
}

void SceneGuidesToDocument(CMangaVector& object, double scale)
{
    if (object.prop.kind != TMangaVectorKind::Scene3D || !(scale > 0.0))
        return;
    const auto back = [&object, scale](CVector2<double>& p) {
        p.x = (p.x - object.renderViewportX) / scale + object.renderOriginX;
        p.y = (p.y - object.renderViewportY) / scale + object.renderOriginY;
    };
    for (CVector2<double>& p : object.scene.vanishingPoints)
        back(p);
    for (TGuideSegment& s : object.scene.guideSegments) {
        back(s.p0);
        back(s.p1);
    }
}

} // namespace kiln
