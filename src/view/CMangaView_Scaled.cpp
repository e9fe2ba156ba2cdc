// The whole layer stack rendered at a scale straight from the layers' mip
// levels, with clipping and masking groups, and the document thumbnail
// built on it.
#include "view/CMangaView.h"

#include <cmath>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/TBltInfo32.h"
#include "view/CEngineViewDocument.h"
#include "view/ViewLayerLevel.h"

namespace kiln {

namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr int kBoxFilter = 1;

// Where and how big the chosen level of every layer lands.
struct TScaledLevel {
    int level = -1;
    double residual = 1.0;
};

void DrawLayer(
    CImage32& target, const TBltInfo32& info, const CMangaLayer& layer, const TScaledLevel& at, int32_t x, int32_t y)
{
    if (layer.IsVector()) {
        target.BltRect(&info, x, y, layer.vectorCache, 0, 0, layer.vectorCache.width, layer.vectorCache.height);
        return;
    }
    if (at.level < 0)
        return;
    const TLayerLevel level = LayerLevel(layer, at.level, false);
    if (level.Empty())
        return;
    // A 1-bit layer's reduced levels go through the scaled blit even at a
    // residual of exactly 1.
    const bool reduced1 = layer.kind == TLayerKind::Bits1 && at.level > 0;
    if (at.residual == 1.0 && !reduced1) {
        DrawLevel(level, info, target, x, y);
        return;
    }
    const int32_t lw = LevelWidth(level), lh = LevelHeight(level);
    DrawLevelScaled(level, info, target, x, y, lw * at.residual, lh * at.residual, 0, 0, lw, lh);
}

} // namespace

void CMangaView::RenderDocument(CImage32& destination, double scale)
{
    destination.Fill(kWhite);
    const CMangaEngine* document = Engine();
    if (!document)
        return;
    CMangaViewInfo info(this);
    info.SetZoom(scale);
    const double zoom = info.Zoom();
    TScaledLevel at;
    double factor = 1.0;
    at.level = SelectMipLevel(zoom, factor, at.residual);

    CImage32 clip;
    TBltInfo32 groupOp;
    uint32_t baseColour = 0;
    bool pending = false;
    const int32_t count = document->GetLayerCount();
    for (int32_t i = 0; i < count; ++i) {
        const CMangaLayer& layer = *document->GetLayer(i);
        const TMangaLayerProp& prop = layer.prop;
        const bool member = prop.clipping || prop.masking;
        bool startsGroup = false;
        if (!member) {
            if (pending) {
                destination.Blt(&groupOp, 0, 0, clip);
                pending = false;
            }
            startsGroup = document->HasVisibleClipMembers(i);
            if (startsGroup) {
                clip.Resize(destination.width, destination.height);
                clip.Fill(0);
                groupOp = TBltInfo32();
                groupOp.op = layer.GetBlendOp();
                groupOp.opacity = prop.alpha;
                baseColour = prop.color;
            }
        }
        if (prop.visible) {
            TBltInfo32 op;
            op.op = layer.GetBlendOp();
            op.opacity = prop.alpha;
            op.paintColor = prop.color;
            CImage32* target = &destination;
            if (prop.clipping) {
                target = &clip;
            } else if (prop.masking) {
                op.op = prop.maskingType == 1 ? BltOp::EraseInverse : BltOp::Erase;
                target = &clip;
            } else if (startsGroup) {
                op.op = BltOp::NormalAlpha;
                op.opacity = 255;
                op.paintColor = baseColour;
                target = &clip;
                pending = true;
            }
            const auto x = static_cast<int32_t>(std::floor(zoom * prop.ofsx));
            const auto y = static_cast<int32_t>(std::floor(zoom * prop.ofsy));
            DrawLayer(*target, op, layer, at, x, y);
        }
        if (member && pending && i == count - 1)
            destination.Blt(&groupOp, 0, 0, clip);
    }
}

void RenderDocumentThumbnail(CMangaEngine& document, CImage32& destination)
{
    CEngineViewDocument shown(document);
    CMangaView view;
    view.SetDocument(&shown);
    const int32_t previewWidth = document.previewImage.width, previewHeight = document.previewImage.height;
    document.SetPreviewSize(destination.width, destination.height);
    view.RenderDocument(document.reducedImage, document.reducedScale);
    destination.StretchFrom(document.reducedImage, kBoxFilter, nullptr);
    document.SetPreviewSize(previewWidth, previewHeight);
    view.RenderDocument(document.reducedImage, document.reducedScale);
    document.previewImage.StretchCopy(document.reducedImage);
}

} // namespace kiln
