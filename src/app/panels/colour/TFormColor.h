#pragma once
#include "dialogs/TFloatingPanel.h"
#include "image/CColorPalette.h"
#include "platform_qt/CImageView.h"

#include <QRect>
#include <QString>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;

namespace kiln {

class CConfigFile;
class CImage32;
class CMangaControl;
class PanelRequests;
class TMainForm;

// The picker's hue marker, 5 x 7: a triangle pointing left at the hue row,
// its background in the blits' key colour.
void DrawHueMarker(CImage32& marker);

// The colour panel: a picker field that sets the foreground colour of the
// tool state, a box with the foreground over the background colour (a
// press in it swaps them), the foreground as R, G, B, as a hexadecimal
// code and, for greys, as a density. The colours live in the tool state;
// the panel only reads and sets them and follows the foreground whenever
// something else changes it (the refresh dispatch's sync notice).
class TFormColor : public TFloatingPanel {
    Q_OBJECT
public:
    explicit TFormColor(TMainForm& main);

    void FormCreate(const CConfigFile& config);
    void ResetPosition() override;

    // Repaints picker, colour box and read-outs.
    void Redraw();
    // Moves the picker to the foreground colour and refreshes everything
    // that shows it.
    void SyncToForeground();
    void UpdateReadouts();
    // The picked colour becomes the foreground.
    void ApplyPickedColor();
    // Refused, silently, while the active page draws a stroke.
    void SwapColors();
    void ResetColors();
    void CopyItemClick();

    // Six upper-case hexadecimal digits RRGGBB.
    static QString ColorToHexText(uint32_t colour);

    // Places of the design: the colour box and the picker square; the hue
    // strip lies 132 to the right of the square.
    static constexpr QRect PaintBoxC { 6, 4, 40, 40 };
    static constexpr QRect PaintBox { 52, 4, 128, 128 };
    static constexpr QRect ImageHue { 184, 4, 20, 128 };

    CColorPalette picker;
    QLabel* LabelR = nullptr;
    QLabel* LabelG = nullptr;
    QLabel* LabelB = nullptr;
    QLabel* LabelDensity = nullptr;
    QLabel* LabelRGB = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* CopyItem = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormMouseMove(int32_t x, int32_t y, bool buttonHeld);
    void ComposeBuffers();
    // The picker moved to the foreground colour and drawn.
    void ShowForeground();
    // The colour this panel set said to the others.
    void AnnounceColour();
    // The foreground colour the picker shows; the notice this panel gives is
    // not answered by it.
    uint32_t shownFore = 0;
    bool announcing = false;
    bool IsStroking() const;

    TMainForm& main;
    CMangaControl& control;
    PanelRequests& requests;
    int32_t squareLeft = 0;
    int32_t squareTop = 0;
    CImageView squareBuffer;
    CImageView hueBuffer;
    CImageView boxBuffer;
};

} // namespace kiln
