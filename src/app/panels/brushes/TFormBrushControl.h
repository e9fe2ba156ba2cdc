#pragma once
#include <cstdint>

#include <QString>

#include "app/panels/brushes/CMangaBrushControlView.h"
#include "dialogs/TFloatingPanel.h"
#include "platform_qt/CImageView.h"

class QStatusBar;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class TAppServices;
class TMainForm;

// The brush control panel: a small window above the brush window in which
// the artist changes, while drawing, the size, minimum size, opacity and
// parameters of the brush being drawn with (the selected group brush, or
// the eraser's or stamp's own). Changes go straight into that brush; for a
// group brush the size changed here is only the working size, while the
// other values are kept with the group. The status bar names the value
// being changed; a press on the preview restores the stored size, and
// while the size slider drags, the page shows a circle of the new size.
class TFormBrushControl : public TFloatingPanel {
    Q_OBJECT
public:
    // Status texts of ShowValueText, by slider.
    enum : int32_t { kSizeText = 0, kMinSizeText = 1, kOpacityText = 2 };
    static constexpr int32_t kWidth = 212;
    static constexpr int32_t kStatusHeight = 19;

    explicit TFormBrushControl(TMainForm& main);
    ~TFormBrushControl() override;

    // Pictures, the view, its place from the settings (or the first one)
    // and its height.
    void FormCreate();
    // Directly above the brush window, shown.
    void ResetPosition() override;
    // Section "BrushControlWindow": the place, the visible flag and the
    // client size.
    void SaveSettings(CConfigFile& config) const override;

    // The live stroke takes the tool's brush, and the sliders its values
    // and lower limits.
    void LoadFromBrush();
    // The status text of a slider's value; empty without a brush.
    QString ValueText(int32_t kind) const;
    // Shows that text when it is new; the kind is kept for later refreshes.
    void ShowValueText(int32_t kind);
    void RefreshValueText() { ShowValueText(valueKind); }
    void Redraw();
    // The size changed elsewhere (a key drag on the page): the size thumb
    // follows and the panel shows it.
    void ShowBrushSize();
    // Status bar plus the preview strip plus one row per parameter.
    void UpdateClientHeight();
    void FormResize();
    // The 100 ms poll: the preview's hover mark goes once the pointer left.
    void CheckMouseLeave();

    // Panel coordinates; buttons 0 left, 1 right, 2 middle.
    void FormMouseDown(uint8_t button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();

    QStatusBar* StatusBar = nullptr;
    uint8_t lastButton = 0;
    CImageView sizeIcon;
    CImageView rateIcon;
    CImageView transIcon;
    CImageView uncheckedImage;
    CImageView checkedImage;
    CMangaBrushControlView view;
    int32_t valueKind = kSizeText;
    // Tick of the last size reset by a press on the preview.
    uint32_t resetTime = 0;
    bool mouseInside = false;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The zoom of the page the size read-out was last shown for.
    double shownZoom = -1.0;
    // Surface and status bar to the window's size.
    void PlaceFrame();
    void ShowStatus(const QString& text);
    // The active page's zoom, 1.0 without one.
    double Zoom() const;

    TMainForm& m_main;
    TAppServices& m_services;
    CBitmapWindow* m_surface = nullptr;
};

} // namespace kiln
