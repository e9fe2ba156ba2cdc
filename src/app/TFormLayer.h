#pragma once
#include "panels/CMultiTrackBar.h"
#include "panels/TFloatingPanel.h"
#include "platform_qt/CImageView.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTabBar;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class CHookMessage;
class CMangaViewLayer;
class CMangaLayer;
class QtViewScrollBar;
class QtViewWindow;
class TMDIChild;
class TMainForm;

// The layer panel: the layers of the active page as a list (drawn and hit by
// CMangaViewLayer), an option panel above it for the active layer's blend
// mode, opacity, lock and protect-transparency flags, and a status line with
// the memory the undo store and the whole page hold. It follows the page
// through the notifier's layer signals and reads the page afresh each time;
// a page without layers counts as no page. The work tab of an open work is
// not in the program yet: its tab control stays hidden and its three
// settings are kept as they were read.
class TFormLayer : public TFloatingPanel {
    Q_OBJECT
public:
    explicit TFormLayer(TMainForm& main);
    ~TFormLayer() override;

    void FormCreate(const CConfigFile& config);
    void ResetPosition() override;
    void SaveSettings(CConfigFile& config) const override;

    // The list laid out for the client area, then repainted.
    void FormResize();
    void Repaint();
    // The option panel brought in line with the active layer.
    void UpdateLayerControls();
    void UpdateMemoryStatus();
    void ScrollToActiveLayer();
    int32_t GetHeaderHeight() const;
    void PaintOpacitySlider();
    // Anti-aliasing of the active vector layer (0 per object, 1 on, 2 off),
    // when the pointer rests on a row.
    void SetActiveLayerAA(uint8_t mode);
    // The layer menu's enabling, when it opens.
    void LayerItemClick();

    void ComboBoxModeSelect();
    void CheckBoxLockClick();
    void CheckBoxProtectClick();
    void PaintBoxAlphaMouseDown(int32_t x, int32_t y);
    void PaintBoxAlphaMouseMove(int32_t x, int32_t y);
    void PaintBoxAlphaMouseUp();

    // The pointer in client coordinates; button 0 left, 1 right, 2 middle.
    void FormMouseDown(int32_t button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();
    void FormDblClick();

    // "100%" for 255: the percentage, truncated.
    static QString FormatOpacity(int32_t value);
    // The status line for undo bytes of total bytes: "还原 1.00MB / 全部 5MB".
    static QString FormatMemoryStatus(uint64_t undoBytes, uint64_t totalBytes);

    QMenuBar* MainMenu = nullptr;
    QMenu* LayerItem = nullptr;
    QMenu* EditItem = nullptr;
    QMenu* ConvertItem = nullptr;
    QAction* LayerAdd1Item = nullptr;
    QAction* LayerAdd8Item = nullptr;
    QAction* LayerAdd32Item = nullptr;
    QAction* LayerAddVectorItem = nullptr;
    QAction* LayerCopyItem = nullptr;
    QAction* LayerRasterItem = nullptr;
    QAction* LayerClippingItem = nullptr;
    QAction* LayerMaskItem = nullptr;
    QAction* LayerMaskNormalItem = nullptr;
    QAction* LayerMaskInverseItem = nullptr;
    QAction* LayerPropertyItem = nullptr;
    QAction* LayerDeleteItem = nullptr;
    QMenu* PopupMenu = nullptr;
    QTabBar* TabControl = nullptr;
    QWidget* Panel = nullptr;
    QLabel* LabelMode = nullptr;
    QComboBox* ComboBoxMode = nullptr;
    QCheckBox* CheckBoxProtect = nullptr;
    QLabel* LabelAlpha = nullptr;
    CBitmapWindow* PaintBoxAlpha = nullptr;
    QLabel* LabelAlphaValue = nullptr;
    QCheckBox* CheckBoxLock = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QStatusBar* StatusBar = nullptr;

    std::unique_ptr<CMangaViewLayer> layerList;
    CMultiTrackBar alphaSlider;
    // The work view's settings, kept until the work tab is in the program.
    int32_t projectThumbSize = 70;
    bool projectPreview = false;
    bool projectEmpty = true;
    // The button of the last press (0 left, 1 right, 2 middle) and its time.
    int32_t lastButton = 0;
    uint32_t lastPressTime = 0;
    int32_t previewLayer = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildOptionPanel();
    void MakeIcons();
    void PlaceControls();
    // The active document window whose page has an active layer; null
    // otherwise, which the option panel and the layer menu treat as no page.
    TMDIChild* ActiveLayerWindow() const;
    CMangaLayer* ActiveLayer() const;
    bool ClientMouseEvent(QEvent* event);

    TMainForm& m_main;
    CBitmapWindow* m_client = nullptr;
    std::unique_ptr<QtViewWindow> m_window;
    std::unique_ptr<QtViewScrollBar> m_bar;
    std::array<std::unique_ptr<CHookMessage>, 3> m_hooks;
    std::array<CImageView, 6> m_kindIcons;
    std::array<CImageView, 2> m_pinIcons;
    CImageView m_draftIcon;
    CImageView m_lockIcon;
    // Where the pointer last moved, to give a press without a move one.
    QPoint m_lastMove { -1, -1 };
};

} // namespace kiln
