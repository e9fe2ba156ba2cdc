#pragma once
#include "dialogs/TFloatingPanel.h"
#include "image/CImage32.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QStatusBar;
class QToolButton;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class CMangaAlign;
class TMainForm;

// The snap panel: its upper row picks the snap mode brush strokes follow,
// its lower row the guide shapes snap to, and its button restarts the
// placing of the current guide. It shows and edits the one snapping record
// every page is made with, so a choice holds for all open pages; the
// page's context menu and the shortcuts change the same record and then
// have the panel apply it.
class TFormAlign : public TFloatingPanel {
    Q_OBJECT
public:
    explicit TFormAlign(TMainForm& main);

    void FormCreate(const CConfigFile& config);
    // Directly below the navigator, left-aligned with it.
    void ResetPosition() override;

    // Decides whether a guide is in force, enables the button by it, and
    // shows the modes as text and cells.
    void ApplySnapMode();
    void DrawModeButtons();
    // With a page: the current guide is to be placed again (the parallel
    // one at the view's centre); the main window then takes the keys.
    void ResetGuide();

    // The cell presses: x within the row's paint box.
    void PaintBoxBrushOffMouseDown();
    void PaintBoxBrushMouseDown(int32_t x);
    void PaintBoxShapeOffMouseDown();
    void PaintBoxShapeMouseDown(int32_t x);

    QString StatusText() const;

    static constexpr int32_t kCell = 18;

    QLabel* ImageBrush = nullptr;
    QLabel* ImageShape = nullptr;
    CBitmapWindow* PaintBoxBrushOff = nullptr;
    CBitmapWindow* PaintBoxBrush = nullptr;
    CBitmapWindow* PaintBoxShapeOff = nullptr;
    CBitmapWindow* PaintBoxShape = nullptr;
    QToolButton* SpeedButtonBrush = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The cells' icons in mode order; the four composition bitmaps.
    void CaptureIcons();

    TMainForm& main;
    CMangaAlign& align;
    QLabel* statusLabel = nullptr;
    std::array<CImage32, 7> brushIcons;
    std::array<CImage32, 4> shapeIcons;
    CImage32 brushOffBuffer;
    CImage32 brushBuffer;
    CImage32 shapeOffBuffer;
    CImage32 shapeBuffer;
};

} // namespace kiln
