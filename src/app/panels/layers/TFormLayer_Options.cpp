/*
 * Keeps the panel's mode, opacity, lock and protect controls in step with the active layer and
 * writes the user's changes back. UpdateLayerControls copies from the layer to the controls, and
 * the select, click and slider handlers copy the other way. A mode or opacity edit records the old
 * properties first, then changes the layer, marks the document dirty, redraws it and sends
 * layerPixelsChanged. The layer menu's item states and the memory figures in the status bar are
 * worked out here too.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "lists/CMangaViewLayer.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/MessageCatalogue.h"
#include "util/NumberText.h"
#include "view/TViewPreviewState.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

namespace kiln {

namespace {

constexpr uint64_t kMiB = 1048576;
// The x on the slider at which opacity reaches its full 255; x = 0 gives 0.
constexpr double kSliderWidth = 89.0;
// Items by blend mode code: normal, multiply, add, inverse.
constexpr int kModeItemMessages[] = { 115, 117, 116, 118 };

// A check box set from the layer: the box's toggled handler then stores the
// state back, as a click would.
void SetBox(QCheckBox* box, bool enabled, bool checked)
{
    box->setEnabled(enabled);
    // Qt emits toggled only when the state really changes, so refreshing a box that is already
    // right stores nothing.
    box->setChecked(checked);
}

} // namespace

// A window returned from here has an engine and an active layer, so callers use both without
// testing again. Null covers all three lacks: no window, no engine, no layer.
TMDIChild* TFormLayer::ActiveLayerWindow() const
{
    TMDIChild* window = ActiveDocumentWindow(m_main);
    if (!window || !window->engine || !window->engine->GetActiveLayer())
        return nullptr;
    return window;
}

CMangaLayer* TFormLayer::ActiveLayer() const
{
    const TMDIChild* window = ActiveLayerWindow();
    return window ? window->engine->GetActiveLayer() : nullptr;
}

QString TFormLayer::FormatOpacity(int32_t value)
{
    return QString::fromStdString(OpacityPercentText(value));
}

QString TFormLayer::FormatMemoryStatus(uint64_t undoBytes, uint64_t totalBytes)
{
    QString undo = QString::number(undoBytes / kMiB);
    // Small undo sizes get two decimals, since whole megabytes would hide them: 1572864 bytes read
    // 1.50 and not 1. Zero stays a plain 0, and from 10 MiB up the figure is whole and rounded
    // down, as the total always is.
    if (undoBytes > 0 && undoBytes < 10 * kMiB)
        undo = QString::number(static_cast<double>(undoBytes) / static_cast<double>(kMiB), 'f', 2);
    return QString::fromUtf8("还原 ") + undo + QString::fromUtf8("MB / 全部 ") + QString::number(totalBytes / kMiB)
        + QStringLiteral("MB");
}

void TFormLayer::UpdateLayerControls()
{
    if (const CMangaLayer* layer = ActiveLayer()) {
        ComboBoxMode->setEnabled(true);
        // The list is emptied when there is no layer and filled again here with the next one, so
        // the items are not added twice.
        if (ComboBoxMode->count() == 0)
            for (int message : kModeItemMessages)
                ComboBoxMode->addItem(QString::fromStdString(GetMessageText(message)));
        // The item's index is the mode's value, and ComboBoxModeSelect casts it straight back. The
        // order of kModeItemMessages must therefore match TLayerBlendMode.
        ComboBoxMode->setCurrentIndex(static_cast<int>(layer->prop.mode));
        alphaSlider.SetValue(0, layer->prop.alpha);
        LabelAlphaValue->setText(FormatOpacity(layer->prop.alpha));
        LabelAlphaValue->show();
        SetBox(CheckBoxLock, true, layer->prop.locked);
        // Read again: the lock box's handler has run in between.
        const bool colour = ActiveLayer()->kind == TLayerKind::Bits32;
        // Layers of other kinds show this box grey and unchecked, whatever their own flag says.
        SetBox(CheckBoxProtect, colour, colour && ActiveLayer()->prop.protectAlpha);
    } else {
        ComboBoxMode->clear();
        ComboBoxMode->setEnabled(false);
        alphaSlider.SetValue(0, 255.0);
        LabelAlphaValue->hide();
        LabelAlphaValue->setText(QStringLiteral("255"));
        // Unchecking may run the boxes' handlers, but these find no active layer and store
        // nothing.
        SetBox(CheckBoxProtect, false, false);
        SetBox(CheckBoxLock, false, false);
    }
    PaintOpacitySlider();
}

void TFormLayer::ComboBoxModeSelect()
{
    TMDIChild* window = ActiveLayerWindow();
    if (!window)
        return;
    const WaitCursorScope wait;
    CMangaEngine& document = *window->engine;
    CMangaLayer& layer = *document.GetActiveLayer();
    // Pushed before the mode is written below: layer is a reference to the live layer, so a later
    // push would record the new mode as the old one.
    window->undo.PushLayerProp(document.GetActiveLayerIndex(), layer.prop, "Layer Property (Mode)");
    // currentIndex is -1 while nothing is selected; max turns that into 0, the first item.
    layer.prop.mode = static_cast<TLayerBlendMode>(std::max(ComboBoxMode->currentIndex(), 0));
    document.SetAllDirty();
    window->RedrawDocument();
    // The notice covers the whole page, as the mode affects the layer everywhere and not in one
    // spot.
    emit window->notices.layerPixelsChanged(
        document.GetActiveLayerIndex(), QRect(0, 0, document.width, document.height), window);
}

// The flag goes straight into the layer, with no undo step and no notice to the document; only the
// panel is repainted.
void TFormLayer::CheckBoxLockClick()
{
    if (CMangaLayer* layer = ActiveLayer()) {
        layer->prop.locked = CheckBoxLock->isChecked();
        Repaint();
    }
}

void TFormLayer::CheckBoxProtectClick()
{
    if (CMangaLayer* layer = ActiveLayer())
        layer->prop.protectAlpha = CheckBoxProtect->isChecked();
}

void TFormLayer::PaintBoxAlphaMouseDown(int32_t x, int32_t y)
{
    if (!ActiveLayerWindow())
        return;
    alphaSlider.MouseDown(x, y);
    // The press is also treated as a move, so a click without any dragging already shows the value
    // at that point.
    PaintBoxAlphaMouseMove(x, y);
}

void TFormLayer::PaintBoxAlphaMouseMove(int32_t x, int32_t y)
{
    alphaSlider.MouseMove(x, y);
    if (!alphaSlider.IsDragging())
        return;
    // Shown only: the layer takes the value when the drag ends.
    const double value = std::clamp(255.0 * x / kSliderWidth, 0.0, 255.0);
    alphaSlider.SetValue(0, value);
    PaintOpacitySlider();
    // Uses the same OpacityOfSlider conversion as the release, so the read-out matches what the
    // layer will get.
    LabelAlphaValue->setText(FormatOpacity(OpacityOfSlider(value)));
}

void TFormLayer::PaintBoxAlphaMouseUp()
{
    // Tested before the slider is told of the release at the end. A release without a drag leaves
    // the layer and the undo list alone.
    if (alphaSlider.IsDragging()) {
        if (TMDIChild* window = ActiveLayerWindow()) {
            const WaitCursorScope wait;
            CMangaEngine& document = *window->engine;
            CMangaLayer& layer = *document.GetActiveLayer();
            // Recorded even when the value stayed: every drag is one step.
            window->undo.PushLayerProp(document.GetActiveLayerIndex(), layer.prop, "Layer Property (Opacity)");
            layer.prop.alpha = OpacityOfSlider(alphaSlider.GetValue(0));
            document.SetAllDirty();
            window->RedrawDocument();
            emit window->notices.layerPixelsChanged(
                document.GetActiveLayerIndex(), QRect(0, 0, document.width, document.height), window);
        }
    }
    alphaSlider.MouseUp();
    PaintOpacitySlider();
}

void TFormLayer::UpdateMemoryStatus()
{
    // The work tab's status line names the page under the pointer.
    if (IsProjectTab())
        return;
    QString text;
    if (TMDIChild* window = ActiveDocumentWindow(m_main); window && window->engine) {
        const auto undo = static_cast<uint64_t>(window->undo.GetMemorySize());
        // The undo bytes are shown on their own and also count in the total, together with what
        // the engine and the view use.
        const uint64_t total = undo + static_cast<uint64_t>(window->engine->GetMemoryUsage())
            + static_cast<uint64_t>(window->view.GetMemoryUsage());
        text = FormatMemoryStatus(undo, total);
    }
    // Without a document the text is empty, which clears the line. Text that is already showing is
    // not set again.
    if (StatusBar->currentMessage() != text)
        StatusBar->showMessage(text);
}

// Works out every item's state afresh. All go off and lose their ticks first, so having no layer,
// or a transform preview under way, leaves them grey.
void TFormLayer::LayerItemClick()
{
    QAction* const enabled[] = { LayerAdd32Item, LayerAdd8Item, LayerAdd1Item, LayerAddVectorItem, LayerCopyItem,
        LayerDeleteItem, LayerClippingItem, LayerMaskItem, LayerMaskNormalItem, LayerMaskInverseItem, LayerPropertyItem,
        LayerRasterItem };
    for (QAction* item : enabled)
        item->setEnabled(false);
    for (QAction* item : { LayerClippingItem, LayerMaskItem, LayerMaskNormalItem, LayerMaskInverseItem })
        item->setChecked(false);
    TMDIChild* window = ActiveLayerWindow();
    if (!window || window->view.Preview().transformPreview)
        return;
    const CMangaEngine& document = *window->engine;
    const int32_t n = document.GetLayerCount();
    const int32_t active = document.GetActiveLayerIndex();
    const CMangaLayer& layer = *document.GetActiveLayer();
    const TMangaLayerProp& prop = layer.prop;
    // One more layer must still fit: at kMaxLayers the add and copy items stay off.
    for (QAction* item : { LayerAdd32Item, LayerAdd8Item, LayerAdd1Item, LayerAddVectorItem, LayerCopyItem })
        item->setEnabled(n != CMangaEngine::kMaxLayers);
    // The last remaining layer cannot be deleted, nor can a locked one.
    LayerDeleteItem->setEnabled(n >= 2 && !prop.locked);
    LayerPropertyItem->setEnabled(!prop.locked);
    // Only vector layers can be rasterized, and the layer limit applies here as it does to adding.
    LayerRasterItem->setEnabled(layer.IsVector() && n != CMangaEngine::kMaxLayers);
    // A layer that is already clipped keeps the item even where CanClipLayer says no, so that
    // clipping can be switched off again. Clipping and masking shut each other out: while one is
    // on, the other's item is grey.
    LayerClippingItem->setEnabled((document.CanClipLayer(active) || prop.clipping) && !prop.masking);
    LayerClippingItem->setChecked(prop.clipping);
    LayerMaskItem->setEnabled((document.CanMaskLayer(active) || prop.masking) && !prop.clipping);
    LayerMaskItem->setChecked(prop.masking);
    LayerMaskNormalItem->setEnabled(prop.masking);
    LayerMaskInverseItem->setEnabled(prop.masking);
    // Type 0 ticks the normal item and type 1 the inverse one; with masking off neither is ticked,
    // whatever type is stored.
    LayerMaskNormalItem->setChecked(prop.masking && prop.maskingType == 0);
    LayerMaskInverseItem->setChecked(prop.masking && prop.maskingType == 1);
}

void TFormLayer::SetActiveLayerAA(uint8_t mode)
{
    TMDIChild* window = ActiveLayerWindow();
    // The row under the pointer only decides whether anything happens at all; the mode is written
    // to the active layer.
    if (!window || !layerList || layerList->LayerAtPointer(&window->view) == -1)
        return;
    CMangaEngine& document = *window->engine;
    document.GetActiveLayer()->prop.aa = mode;
    window->FormResize();
    // Smoothing changes how the layer's objects are drawn.
    const int active = document.GetActiveLayerIndex();
    emit window->notices.layerObjectsChanged(active, window);
    emit window->notices.layerPixelsChanged(active, QRect(0, 0, document.width, document.height), window);
}

} // namespace kiln
