#include "app/files/NewDocument.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/document/DocumentWindows.h"
#include "app/files/OpenDocument.h"
#include "app/shell/AppServices.h"
#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/NewDocumentFromImage.h"
#include "util/MessageCatalogue.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr int kMsgBackground = 29;

constexpr TComicGuidePreset kComicGuides[] = {
    { "投稿用", false, false },
    { "同人志用", true, false },
    { "投稿用 (跨页)", false, true },
    { "同人志用 (跨页)", true, true },
};

// Appends the guide layer with its one guide; it becomes the active layer.
bool AddComicGuideLayer(CMangaEngine& doc, const TComicGuidePreset& preset)
{
    CMangaLayer* layer = doc.InsertLayer(doc.GetLayerCount(), TLayerKind::Vector);
    if (!layer)
        return false;
    layer->prop.name = GetMessageText(kMsgBackground);
    auto& list = layer->vectors;
    int32_t index = -1;
    CMangaVector* object = list.objects.AddNew(&index);
    if (!object)
        return false;
    if (bool* flag = list.flags.AddNew(nullptr))
        *flag = false;
    list.ClearSelection();
    list.UpdateCurrent();
    object->owner = &doc;
    TComicGuideProp& guide = object->prop.comicGuide;
    if (preset.doujinshi)
        InitComicGuideDoujinshi(guide);
    else
        InitComicGuideSubmission(guide);
    guide.open = preset.spread;
    object->InitComicGuide(preset.name);
    return true;
}

} // namespace

const TComicGuidePreset* FindComicGuidePreset(int32_t preset)
{
    return preset >= 0 && preset < static_cast<int32_t>(std::size(kComicGuides)) ? &kComicGuides[preset] : nullptr;
}

bool ReadNewPageValues(const TFormNew& form, TNewPageValues& values)
{
    const std::optional<int32_t> dpi = form.Dpi();
    const std::optional<double> w = ParseSizeText(form.EditWidth->text().toStdString());
    const std::optional<double> h = ParseSizeText(form.EditHeight->text().toStdString());
    if (!dpi || !w || !h)
        return false;
    // The engine would clamp a side anyway; clamping while truncating keeps
    // a typed 1e12 from overflowing on the way.
    values.width = ClampedTrunc<int32_t>(form.sizeBinding.width, kMinCanvasSide, kMaxImageSide);
    values.height = ClampedTrunc<int32_t>(form.sizeBinding.height, kMinCanvasSide, kMaxImageSide);
    values.dpi = *dpi;
    const int32_t layer = form.ComboBoxLayer->currentIndex();
    values.layerKind = layer >= 1 && layer <= 3 ? layer : 0;
    values.preset = form.ComboBoxType->currentIndex();
    values.style = TMangaStyle { *w, *h, form.ComboBoxX->currentIndex(), form.ComboBoxY->currentIndex(), *dpi };
    const auto outside = [](double pixels) { return !(pixels >= kMinCanvasSide && pixels < kMaxImageSide + 1.0); };
    values.limited = outside(form.sizeBinding.width) || outside(form.sizeBinding.height);
    if (values.limited) {
        // The next New offers the size that was made, in the units chosen.
        const CUnitSizeEdit& size = form.sizeBinding;
        const auto inUnit = [&](int32_t pixels, int32_t unit, CUnitSizeEdit::Side side, double typed) {
            return ParseSizeText(size.FormatInUnit(pixels, *dpi, unit, side)).value_or(typed);
        };
        values.style.width = inUnit(values.width, values.style.widthUnit, CUnitSizeEdit::Side::Width, *w);
        values.style.height = inUnit(values.height, values.style.heightUnit, CUnitSizeEdit::Side::Height, *h);
    }
    return true;
}

bool NewDocumentWithPresets(
    TAppServices& services, int32_t width, int32_t height, int32_t dpi, int32_t kind, int32_t preset)
{
    IDocumentWindows* windows = services.documentWindows;
    if (!windows)
        return false;
    ClampCanvasSize(width, height);
    const TLayerKind layerKind = kind >= 1 && kind <= 3 ? static_cast<TLayerKind>(kind) : TLayerKind::Bits1;
    std::unique_ptr<CMangaEngine> doc
        = NewDocumentMadeBy(services.align.get(), services.system.get(), dpi, [&](CMangaEngine& page) {
              if (!page.NewCanvas(width, height, layerKind))
                  return false;
              // The guide is drawn at the page's resolution.
              page.SetDPI(dpi);
              if (const TComicGuidePreset* guide = FindComicGuidePreset(preset);
                  guide && AddComicGuideLayer(page, *guide)) {
                  // The guide goes under the drawing layer, which stays active.
                  const int32_t active = page.GetActiveLayerIndex();
                  page.layers.objects.Move(0, active);
                  page.layers.flags.Move(0, active);
                  page.SetActiveLayer(1);
              }
              return true;
          });
    if (!doc) {
        // A page missing a pixel buffer would open with holes and fail its
        // first save; it is freed instead, and the pages already open stay.
        WarnOutOfMemory(nullptr);
        return false;
    }
    return windows->Open(std::move(doc));
}

} // namespace kiln
