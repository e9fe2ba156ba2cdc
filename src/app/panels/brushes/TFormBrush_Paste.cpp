// The pattern paste of the brush window: the selected pattern prepared in
// the paste dialog, drawn live into the document view's preview and pasted
// into the active layer on "粘贴".
#include "app/panels/brushes/TFormBrush.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <string>

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/PatternLibrary.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/panels/navigator/TFormNavi.h"
#include "commands/EditFillTexture.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "image/MipmapLevel.h"
#include "image/TBltInfo32.h"
#include "lists/CMangaTextureView.h"
#include "patterns/PatternPaste.h"
#include "platform/Cursor.h"
#include "util/AppMessageBox.h"
#include "util/Progress.h"
#include "util/SafeTrunc.h"
#include "view/CMangaViewBCB.h"
#include "view/TViewPreviewState.h"

#include <numbers>
#include <optional>

namespace kiln {

namespace {

// The resolution a pattern is prepared at without a page.
constexpr int32_t kPatternDpi = 600;
constexpr int64_t kLargePasteArea = 0x400000;
constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFE8E8E8u;

// The dialog's values as paste parameters for the layer. Dragging has no
// bound, so the position is clamped on its way to the renderers.
TPatternPasteInfo PasteValues(const TFormTextureProperty& dialog, const CMangaLayer& layer)
{
    // Scale, mask offsets, smoothing and progress are left to the caller, since the preview and
    // the real paste need different ones.
    TPatternPasteInfo info;
    info.density = dialog.GetDensityAlpha();
    info.positionX = ClampedTrunc<int32_t>(dialog.positionX, -kMaxPixelCoord, kMaxPixelCoord);
    info.positionY = ClampedTrunc<int32_t>(dialog.positionY, -kMaxPixelCoord, kMaxPixelCoord);
    info.hueShift = dialog.HueValue();
    info.magnification = dialog.UpDownZoom->value();
    info.protectAlpha = layer.prop.protectAlpha;
    // Degrees to radians: 90 becomes 90 / 360 * 2 * pi, which is pi / 2.
    info.angle = dialog.AngleValue() * (1.0 / 360) * 2 * std::numbers::pi;
    return info;
}

const char* DepthText(int32_t kind)
{
    return kind == 1 ? " pixel (1bpp)" : kind == 8 ? " pixel (8bpp)" : " pixel (32bpp)";
}

template <class Image> std::string SizeText(const Image& image, int32_t kind)
{
    return std::to_string(image.width) + " * " + std::to_string(image.height) + DepthText(kind);
}

// The picture: a pattern at least four picture boxes wide and high as its
// quarter-size level, any other repeated from the top left corner.
void DrawPatternPicture(TFormTextureProperty& dialog)
{
    CImage32& picture = dialog.picture;
    // Level 2 is a quarter of the full size, so four times the box is the least that still fills
    // it: a box 100 wide needs a pattern of 400. Both directions must reach it.
    const auto large = [&picture](int32_t w, int32_t h) { return w >= 4 * picture.width && h >= 4 * picture.height; };
    TBltInfo32 info;
    switch (dialog.kind) {
    case 1:
    case 8: {
        const bool bits = dialog.kind == 1;
        const int32_t w = bits ? dialog.image1.width : dialog.image8.width;
        const int32_t h = bits ? dialog.image1.height : dialog.image8.height;
        const CImageTile8* level = bits ? dialog.mipmap1.Level(2) : dialog.mipmap8.Level(2);
        if (large(w, h) && level) {
            info.op = BltOp::Blend;
            info.paintColor = 0xFF000000u;
            picture.BltTile8(&info, 0, 0, *level, 0, 0, level->Width(), level->Height());
        } else if (bits) {
            picture.DrawTiled1(dialog.image1);
        } else {
            picture.DrawTiled8(dialog.image8);
        }
        break;
    }
    default:
        if (large(dialog.image32.width, dialog.image32.height) && dialog.mipmap32.Level(2)) {
            const CImageTile32& level = *dialog.mipmap32.Level(2);
            info.op = BltOp::Normal;
            picture.BltTile32(&info, 0, 0, level, 0, 0, level.Width(), level.Height());
        } else {
            picture.DrawTiled32(dialog.image32);
        }
        break;
    }
}

} // namespace

TFormTextureProperty* TFormBrush::TextureProperty() const
{
    // Null when the form is not there or is of another class, so callers check the result.
    return qobject_cast<TFormTextureProperty*>(m_main.FindForm("FormTextureProperty"));
}

bool TFormBrush::IsPatternSelected() const
{
    // The range is tested against patterns, not just the sign, because callers use selected as an
    // index into it.
    return textureView && textureView->selected >= 0 && textureView->selected < static_cast<int32_t>(patterns.size());
}

// The three ClearPastePattern methods drop one depth each. PreparePastePattern calls them for the
// depths it did not load, so that only the current pattern keeps its image, tiles and levels; the
// image goes down to 1 by 1 and not to nothing.
void TFormBrush::ClearPastePattern1()
{
    if (TFormTextureProperty* dialog = TextureProperty()) {
        dialog->image1.Resize(1, 1);
        dialog->tiles1.FreeTiles();
        dialog->mipmap1.Clear();
    }
}

void TFormBrush::ClearPastePattern8()
{
    if (TFormTextureProperty* dialog = TextureProperty()) {
        dialog->image8.Resize(1, 1);
        dialog->tiles8.FreeTiles();
        dialog->mipmap8.Clear();
    }
}

void TFormBrush::ClearPastePattern32()
{
    if (TFormTextureProperty* dialog = TextureProperty()) {
        dialog->image32.Resize(1, 1);
        dialog->tiles32.FreeTiles();
        dialog->mipmap32.Clear();
    }
}

// Loads the selected pattern into the dialog in the depth its file gives: 1 or 8 bits through
// LoadPatternNative, anything else as a 32-bit image. The full-size tiles serve level 0 and the
// final paste, the mipmap the reduced levels of RenderPastePreview. prepared and path are set only
// after everything is built, and they decide whether the next call has to load again.
void TFormBrush::PreparePastePattern()
{
    TFormTextureProperty* dialog = TextureProperty();
    if (!dialog || !IsPatternSelected())
        return;
    const TMDIChild* window = ActiveDocumentWindow(m_main);
    const int32_t dpi = window && window->engine ? window->engine->GetDPI() : kPatternDpi;
    const std::string& path = patterns[static_cast<size_t>(textureView->selected)].filePath;
    // The same entry again keeps its pictures and also the values set in the dialog, as
    // ResetValues is not reached.
    if (dialog->prepared && path == dialog->path)
        return;
    const WaitCursorScope wait;
    const int32_t kind = LoadPatternNative(path, dialog->image1, dialog->image8, dpi);
    // Squares of 4 pixels.
    dialog->picture.FillCheckerOffset(kCheckerLight, kCheckerDark, 8, 0, 0);
    if (kind == 1) {
        dialog->kind = 1;
        ClearPastePattern8();
        ClearPastePattern32();
        dialog->BuildTiledPattern(1);
        dialog->mipmap1.Resize();
        dialog->mipmap1.ResizeAndBuild();
    } else if (kind == 8) {
        dialog->kind = 8;
        ClearPastePattern1();
        ClearPastePattern32();
        dialog->BuildTiledPattern(8);
        dialog->mipmap8.Resize();
        dialog->mipmap8.ResizeAndBuild();
    } else if (LoadPatternImage(dialog->image32, path)) {
        dialog->kind = 32;
        ClearPastePattern1();
        ClearPastePattern8();
        dialog->BuildTiledPattern(32);
        dialog->mipmap32.Resize();
        dialog->mipmap32.Rebuild();
    } else {
        // Nothing to paste: the old pattern must not go in under the new
        // entry's name, and the file is tried again next time.
        ClearPastePattern1();
        ClearPastePattern8();
        ClearPastePattern32();
        // RenderPastePreview then draws no pattern and PastePattern disables the OK button.
        dialog->prepared = false;
        dialog->path.clear();
        return;
    }
    // Has to follow the mipmap build, since a large pattern is drawn from level 2.
    DrawPatternPicture(*dialog);
    dialog->prepared = true;
    dialog->path = path;
    dialog->ResetValues();
}

// Draws the pattern into the view's preview image at the mip level that fits the zoom. A fast call
// turns smoothing off. Without a raster layer or a prepared pattern nothing is drawn, but the view
// is still redrawn.
void TFormBrush::RenderPastePreview(bool fast)
{
    TFormTextureProperty* dialog = TextureProperty();
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!dialog || !window || !window->engine)
        return;
    CMangaViewBCB& view = window->view;
    view.BeginPreview();
    const NRECT rect = view.GetPreviewRect();
    CMangaEngine& document = *window->engine;
    const CMangaLayer* layer = document.GetActiveLayer();
    double factor = 1.0, residual = 1.0;
    const int level = SelectMipLevel(view.Info().Zoom(), factor, residual);
    if (layer && !layer->IsVector() && level >= 0 && dialog->prepared) {
        TViewPreviewState& preview = view.Preview();
        const CMangaSelect* selection = document.GetActiveSelection();
        const CImageTile8* mask = selection && selection->mask.HasAnyTile() && dialog->CheckBoxSelect->isChecked()
            ? preview.previewSelection
            : nullptr;
        TPatternPasteInfo info = PasteValues(*dialog, *layer);
        info.scale = factor;
        // The offsets have to be in pixels of the preview level: with factor 0.25 an offset of 120
        // becomes 30.
        info.maskOffsetX = ClampedTrunc<int32_t>(layer->prop.ofsx * factor, -kMaxPixelCoord, kMaxPixelCoord);
        info.maskOffsetY = ClampedTrunc<int32_t>(layer->prop.ofsy * factor, -kMaxPixelCoord, kMaxPixelCoord);
        info.smooth = !fast;
        const CDither& dither = document.system->dither;
        // The preview image the display shows for the layer at this level:
        // a 1-bit layer below full size is shown from 8-bit coverage.
        CImageTile32* dest32 = layer->kind == TLayerKind::Bits32 ? &preview.preview32 : nullptr;
        // The conditions exclude one another, so at most one of the three targets is set.
        CImageTile8* dest8 = layer->kind == TLayerKind::Bits8 || (layer->kind == TLayerKind::Bits1 && level > 0)
            ? &preview.preview8
            : nullptr;
        CImageTile1* dest1 = layer->kind == TLayerKind::Bits1 && level == 0 ? &preview.preview1 : nullptr;
        // Measured from the full-size tiles instead of the level, whose whole pixels would lose
        // the fraction: 1001 pixels at 0.25 stay 250.25.
        const auto nominal = [factor](const auto& tiles, float& w, float& h) {
            w = static_cast<float>(tiles.Width() * factor);
            h = static_cast<float>(tiles.Height() * factor);
        };
        float w = 0, h = 0;
        if (dialog->kind == 32) {
            const CImageTile32* pattern = level == 0 ? &dialog->tiles32 : dialog->mipmap32.Level(level);
            nominal(dialog->tiles32, w, h);
            if (pattern) {
                // Declared outside the inner test so that the cursor lasts until the rendering is
                // done; without a per-pixel hue shift none is shown.
                std::optional<WaitCursorScope> wait;
                if (NeedsPerPixelHueShift(*pattern, info))
                    wait.emplace();
                RenderPatternPaste32(dest32, dest8, dest1, rect, mask, *pattern, w, h, info, dither);
            }
        } else if (dialog->kind == 8) {
            const CImageTile8* pattern = level == 0 ? &dialog->tiles8 : dialog->mipmap8.Level(level);
            nominal(dialog->tiles8, w, h);
            if (pattern)
                RenderPatternPaste8(dest32, dest8, dest1, rect, mask, *pattern, w, h, info, dither);
        } else {
            nominal(dialog->tiles1, w, h);
            // The reduced levels of a 1-bit pattern are 8-bit coverage; dest1 is not needed for
            // them, as it is set at level 0 only.
            if (level == 0)
                RenderPatternPaste1(dest32, dest8, dest1, rect, mask, dialog->tiles1, w, h, info);
            else if (const CImageTile8* coverage = dialog->mipmap1.Level(level))
                RenderPatternPaste8(dest32, dest8, nullptr, rect, mask, *coverage, w, h, info, dither);
        }
    }
    view.Redraw(window->ViewWindow(), true, false, false);
}

// Runs one paste from start to end: prepare the pattern, draw the preview, show the dialog
// modally, then paste into the active layer if it was accepted. The preview is taken down again
// whether or not anything was pasted.
bool TFormBrush::PastePattern()
{
    TFormTextureProperty* dialog = TextureProperty();
    // The held key's timer runs on under the dialog: one paste at a time.
    if (!dialog || dialog->isVisible() || patterns.empty() || !IsPatternSelected())
        return false;
    PreparePastePattern();
    // The window can be closed while the dialog runs its own event loop; QPointer then turns null
    // instead of dangling.
    QPointer<TMDIChild> window = ActiveDocumentWindow(m_main);
    {
        // The block ends the wait cursor before the dialog opens.
        const WaitCursorScope wait;
        RenderPastePreview(false);
        const CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
        dialog->BitBtnOk->setEnabled(
            dialog->prepared && layer && !layer->IsVector() && layer->prop.visible && !layer->prop.locked);
        dialog->LabelHue->setEnabled(dialog->kind == 32);
        const std::string size = dialog->kind == 1 ? SizeText(dialog->image1, 1)
            : dialog->kind == 8                    ? SizeText(dialog->image8, 8)
                                                   : SizeText(dialog->image32, 32);
        dialog->StatusBar->showMessage(dialog->prepared ? QString::fromStdString(size) : QString());
        dialog->ShowPosition();
    }
    const bool ok = dialog->exec() == QDialog::Accepted;
    // Document and layer are fetched again, since those from before the dialog may no longer be
    // the active ones.
    CMangaEngine* document = window ? window->engine.get() : nullptr;
    const CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (ok && layer && dialog->prepared) {
        int64_t w = layer->GetWidth(), h = layer->GetHeight();
        const CMangaSelect* selection = document->GetActiveSelection();
        if (selection && selection->mask.HasAnyTile()) {
            // A selection limits the area: in a layer of 5000 by 5000 with 100 by 100 selected,
            // 10000 pixels count and no question is asked.
            const NRECT used = selection->mask.GetUsedRect();
            w = used.width;
            h = used.height;
        }
        bool go = true;
        // The limit is 4194304 pixels, so 2048 by 2048 asks and 2048 by 2047 does not. The 64-bit
        // sides keep the product from overflowing: 60000 by 60000 is 3.6 billion, beyond a signed
        // 32-bit value.
        if (w * h >= kLargePasteArea) {
            const std::string text
                = "确实要进行大范围的粘贴吗？\n\n" + std::to_string(w) + " * " + std::to_string(h) + " pixel";
            go = AppMessageBox(static_cast<QWidget*>(window.data()), text, kIconInformation, kButtonsOkCancel)
                == kResultOk;
        }
        if (go) {
            BeginProgress(false);
            // Built afresh from the dialog: the preview's scale and offsets belong to its mip
            // level, while this paste works on the full-size tiles.
            TPatternPasteInfo info = PasteValues(*dialog, *layer);
            info.progress = GetProgressCallback();
            info.smooth = true;
            const int32_t kind = dialog->kind;
            // Only the tiles of the prepared depth are passed; the other two pointers are null.
            const TChange change = EditFillTexture(window->input, kind == 32 ? &dialog->tiles32 : nullptr,
                kind == 8 ? &dialog->tiles8 : nullptr, kind == 1 ? &dialog->tiles1 : nullptr, info);
            window->FormResize();
            if (auto* navi = qobject_cast<TFormNavi*>(m_main.FindForm("FormNavi")))
                navi->FormResize();
            EndProgress();
            Announce(m_main, change, window);
        }
    }
    // Reached after a cancel too, so that the preview does not stay behind; a window closed in the
    // meantime is skipped.
    if (window) {
        window->view.EndPreview();
        window->RedrawDocument();
    }
    textureView->DrawPreview();
    Repaint();
    return false;
}

} // namespace kiln
