#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <QString>
#include <QWidget>

#include "dialogs/TFloatingPanel.h"
#include "image/CImage32.h"
#include "toolstate/TMangaToolMode.h"

class QStatusBar;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class CImageView;
class TAppServices;
class TMainForm;

// The tool palette: the thirty tools as a grid of 24 x 24 buttons, two per
// row, above a status bar with the key of the chosen tool. Choosing a tool
// here is the one road by which a tool becomes current; the main window's
// shortcuts, its start-up and the pen's eraser end go through it too, and
// every panel that depends on the tool is told in a fixed order.
class TFormToolbar : public TFloatingPanel {
    Q_OBJECT
public:
    static constexpr int32_t kButtonSize = 24;
    static constexpr int32_t kIconSlots = 32;
    static constexpr int32_t kStatusHeight = 19;

    explicit TFormToolbar(TMainForm& main);
    ~TFormToolbar() override;

    // Loads the icons, reads the settings (or takes the first place) and
    // fits the window to the grid.
    void FormCreate();
    // Left of the colour panel, two pixels apart, at its top, at the
    // grid's size; shown. Its place and visible flag are section
    // "ToolWindow" of the settings.
    void ResetPosition() override;
    // The client area around the whole grid, and the back buffer with it.
    void FitToGrid();

    // Makes the tool of the button current and refreshes the panels; a
    // temporary choice (the pen's eraser end) leaves the user's tool and
    // the key text alone. Another index does nothing.
    void SelectTool(int32_t index, bool temporary);
    void RefreshTool();
    void ReselectTool();
    // The button whose kind and sub-mode match the current tool; 0 (the
    // brush) when none does.
    int32_t CurrentToolIndex() const;
    void Redraw();
    void DrawSelectionFrame(int32_t x, int32_t y);
    // The current tool's name for the tool options' header; empty when no
    // button matches.
    QString ToolName() const;
    // The picture of the button for the tool options' header.
    void MakeToolIcon(int32_t index);
    // Index of the button at a client point, -1 for none.
    int32_t ButtonAt(int32_t x, int32_t y) const;
    // The 100 ms poll: the hover highlight goes once the pointer has left.
    void CheckMouseLeave();
    // Appends the icon in the w x h picture's top-left 24 x 24 pixels.
    void AddButtonImage(const CImage32& picture);
    // A picture's pixels as a button icon: green is the grey level, red
    // the coverage.
    static void EncodeButtonIcon(CImage32& icon);

    void FormMouseDown(bool left, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);

    QStatusBar* StatusBar = nullptr;

    int32_t hoverButton = -1;
    int32_t buttonCount = 0;
    int32_t columns = 2;
    // The tool as the user last chose it; temporary choices leave it.
    TMangaToolMode userToolMode;
    std::unique_ptr<CImageView> backBuffer;
    CImage32 toolIcon;
    std::array<CImage32, kIconSlots> buttonImages;
    bool mouseInside = false;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A tool is being chosen here: the notice it gives is not answered.
    bool selecting = false;
    void PlaceFrame();
    void ResizeClient(int32_t w, int32_t h);
    // The client area around the whole grid and the status bar.
    QSize GridClientSize() const;

    TMainForm& m_main;
    TAppServices& m_services;
    CBitmapWindow* m_grid = nullptr;
};

} // namespace kiln
