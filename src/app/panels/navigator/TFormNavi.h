#pragma once
#include "dialogs/TFloatingPanel.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace kiln {

class CBitmapWindow;
class CConfigFile;
class CMangaNaviView;
class PanelRequests;
class QtViewWindow;
class TMDIChild;
class TMainForm;

// The navigator: the active page as a thumbnail with the part its window
// shows outlined. A left drag scrolls that window, a right drag zooms it;
// the tool bar zooms, turns, mirrors and undoes; the status bar names the
// next undo and redo steps and, during a scroll drag, how long a frame
// took. The thumbnail and the drag arithmetic are the navigator view's;
// this window hands it the active page's view and input handler.
class TFormNavi : public TFloatingPanel {
    Q_OBJECT
public:
    explicit TFormNavi(TMainForm& main);
    ~TFormNavi() override;

    void FormCreate(const CConfigFile& config);
    void ResetPosition() override;
    void SaveSettings(CConfigFile& config) const override;

    // Fits the thumbnail to the window, draws it and updates the buttons.
    void FormResize();
    // Draws the thumbnail and the outline; nothing while hidden.
    void DrawView();
    // Renders the page's thumbnail anew when something was drawn since the
    // last time; never while the page is busy.
    void RebuildThumbnail();
    // The tool bar shows while a page is open.
    void UpdateToolBar();
    void UpdateButtons();
    // One frame of a view drag: the average of the last eight frames in
    // the status bar's single panel, when it is not 0.
    void ShowFrameTime(uint32_t ms);
    void ClearStatus();
    bool IsHighQuality() const;

    // Shown texts, for the program's own checks: a status panel, and the
    // single-panel text of a drag.
    QString StatusPanelText(int panel) const;
    QString SimpleText() const;

    static constexpr int kToolBarHeight = 22;

    QToolBar* ToolBar = nullptr;
    QToolButton* ToolButtonZoomIn = nullptr;
    QToolButton* ToolButtonZoomOut = nullptr;
    QToolButton* ToolButtonZoomDefault = nullptr;
    QToolButton* ToolButtonLeft = nullptr;
    QToolButton* ToolButtonRight = nullptr;
    QToolButton* ToolButtonFlip = nullptr;
    QToolButton* ToolButtonDefault = nullptr;
    QToolButton* ToolButtonUndo = nullptr;
    QToolButton* ToolButtonRedo = nullptr;
    QStatusBar* StatusBar = nullptr;
    // Where the thumbnail is drawn: the whole window above the status bar,
    // the tool bar over its top.
    CBitmapWindow* PaintBox = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void CreateToolBar();
    QToolButton* AddButton(const char* name, const char* icon, const char* hint, void (TFormNavi::*press)());
    void FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y);
    void FormMouseMove(Qt::MouseButtons held, int32_t x, int32_t y);
    void FormMouseUp();
    void FormDblClick();
    void ToolButtonZoomInMouseDown();
    void ToolButtonZoomOutMouseDown();
    void ToolButtonZoomDefaultMouseDown();
    void ToolButtonLeftMouseDown();
    void ToolButtonRightMouseDown();
    void ToolButtonFlipMouseDown();
    void ToolButtonDefaultMouseDown();
    void ToolButtonUndoMouseDown();
    void ToolButtonRedoMouseDown();
    void RotateView(uint8_t direction);
    TMDIChild* ActiveWindow() const;

    TMainForm& main;
    PanelRequests& requests;
    std::unique_ptr<CMangaNaviView> view;
    std::unique_ptr<QtViewWindow> viewWindow;
    std::array<QLabel*, 2> statusPanels {};
    // 0 left, 1 right, 2 middle: the button of the last press.
    uint8_t dragMode = 0;
    std::array<int32_t, 8> frameTimes {};
    int32_t framePosition = 0;
};

} // namespace kiln
