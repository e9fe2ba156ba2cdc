#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

namespace kiln {

// What changed, told to the panels and dialogs. A panel connects the
// signals it answers to itself when it is built; nothing here knows which
// panels exist. Each signal asks one panel for one update, so the refresh
// dispatch decides the order across panels by the order it emits in, not
// by the order in which the panels were built. A signal nobody listens to
// does nothing, as a program without that panel would.
class PanelNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Layer panel: the list repainted, its controls synced with the active
    // layer, the panel laid out, the list scrolled to the active layer; its
    // memory read-out and its hover preview hidden.
    void layerRepaint();
    void layerControlsSync();
    void layerLayout();
    void layerScrollToActive();
    void layerMemoryStatus();
    void layerHidePagePreview();
    // The layer panel's hover preview drawn again on the active page.
    void layerDrawPreview();
    // No document window is left: the layer panel shows the open work.
    void layerWorkAfterLastWindow();

    // Object panel: repaint, layout, and its status text.
    void objectRepaint();
    void objectLayout();
    void objectStatusText(const QString& text);

    // Brush control panel: the size thumb takes the radius of the brush the
    // tool state draws with, then the panel is laid out and shows its size.
    void brushSizeShown();
    // Brush control panel: its sliders loaded from the brush the tool
    // state's stroke now draws with, redrawn, and the size shown.
    void brushControlLoad();

    // Colour panel: repaint, and the picker moved to the foreground colour.
    void colorRepaint();
    void colorSyncToForeground();
    // Palette window: the entry of the foreground colour selected.
    void paletteSelectForeground();
    // Panels that mark the entry under the pointer drop the mark once the
    // pointer has left them (a 100 ms check).
    void hoverCheck();

    // Navigator: its view repainted, laid out, its buttons and undo texts;
    // the frame time of a view drag and clearing its read-out.
    void navigatorRepaint();
    void navigatorLayout();
    void navigatorButtons();
    void navigatorFrameTime(uint32_t ms);
    void navigatorClearStatus();
    // Navigator: its tool bar follows a change of the active page; its
    // thumbnail rendered anew once the active layer has been quiet.
    void navigatorToolBar();
    void navigatorThumbnail();

    // Snap panel: the current snap and guide mode applied.
    void snapModeApply();

    // Brush panel: layout, repaint, and the page of the current tool.
    void brushLayout();
    void brushRepaint();
    void brushPageForTool();

    // Fill-object panel: repaint and layout.
    void fillerRepaint();
    void fillerLayout();

    // Tool panel: repaint, and its button of the current tool selected;
    // the tool options' previews.
    void toolbarRepaint();
    void toolbarReselect();
    void toolOptionsPreviews();
    // Tool options: the options applied and enabled for the current tool
    // and brush.
    void toolOptionsUpdate();
    // Tool options: the panel of the current tool shown, the toolbar's
    // picture of the tool drawn in its header, and the tool's name there.
    void toolOptionsShow();
    void toolOptionsIcon();
    void toolOptionsToolName(const QString& name);

    // Colour-range dialog: its preview rebuilt, then drawn.
    void colorRangeBuildPreview();
    void colorRangeDrawPreview();
};

} // namespace kiln
