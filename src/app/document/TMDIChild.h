#pragma once
#include "app/document/DocumentContext.h"
#include "app/shell/AppServices.h"
#include "engine/TChange.h"
#include "view/qt/CHookMessage.h"

#include <QMdiSubWindow>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QPoint;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolButton;

namespace kiln {

class CBitmapWindow;
class CMangaEngine;
class CViewWindow;
class QtViewScrollBar;
class QtViewWindow;
class TMainForm;
struct TFilterScope;
struct TTabletEvent;

// The document window: one open page in the main window's MDI area, with
// everything that belongs to that page (the document, its undo store, the
// input handler, the stroke analyser and the view with its two scroll
// bars). It routes the canvas's pointer, key, wheel and scroll events to
// the input handler and the view, hands every change the input reports to
// the main window's dispatcher, keeps caption, status bar and cursor current, and asks before a changed
// page is closed. Closing the window frees it.
//
// While the engine is busy or a filter preview runs, presses, releases,
// keys, wheel turns and double-clicks are dropped and the window will not
// close; moves still reach the input handler.
class TMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    // Builds the form and runs FormCreate. The services give the shared
    // records (engine settings, tool state, the panels' notifier) and must
    // outlive the window; the main window gives the tablet and the place of
    // new windows, and without one the window still works on its own.
    explicit TMDIChild(TAppServices& services, TMainForm* main = nullptr, QWidget* parent = nullptr);
    ~TMDIChild() override;

    void FormCreate();
    // Replaces the page (the old one is freed) and shows the new one.
    void AttachEngine(std::unique_ptr<CMangaEngine> doc);

    // Event routing. Buttons: 0 left (and any other), 1 right, 2 middle;
    // points in canvas-widget pixels; keys as program key codes.
    void FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp(Qt::MouseButton button, int32_t x, int32_t y);
    void FormDblClick();
    void FormKeyDown(int32_t key);
    void FormKeyUp(int32_t key);
    // One step per wheel notch: down zooms in, up zooms out.
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    void ScrollBarXScroll();
    void ScrollBarYScroll();
    // A pen report from the tablet layer (screen pixels): the pen state
    // is taken in, and press, move and release run as mouse events do.
    void TabletReport(const TTabletEvent& report);
    // Whether the pointer lies over the view area; updates pointerInside.
    void TrackPointerInside();

    // Closing: false refuses. Asks to save a changed page.
    bool FormCloseQuery();
    bool IsOpenWorkPage() const;

    // Undo and redo are possible now: a step is there, no button is held
    // and no click-by-click points are pending.
    bool CanUndoNow() const;
    bool CanRedoNow() const;

    // Status, cursor, redraw and zoom (TMDIChild_Status.cpp).
    void UpdateStatusBar();
    void ApplyCursor(int8_t id);
    void RedrawDocument();
    void PaintView();
    void FormResize();
    void ZoomInStep();
    void ZoomOutStep();
    void ZoomTo(double zoom);

    // The free transform of the selection (TMDIChild_Transform.cpp): the
    // transform panel is shown while one is open. StartTransform lifts the
    // selection and shows the panel, its Apply button off until something
    // changes; ApplyTransform commits it as one undo step ("Layer
    // Transform"), CancelTransform puts the lifted pixels back; each hides
    // the panel. RotateTransformStep turns to the next multiple of 90
    // degrees above (up) or below.
    bool IsTransformOpen() const;
    void StartTransform();
    void ApplyTransform();
    void CancelTransform();
    void RotateTransformStep(bool up);

    // Context menus (TMDIChild_Menus.cpp). The menu a release of the
    // button (1 right, 2 middle) at window point (x, y) opens: a right
    // click that did not move or a middle click shorter than 300 ms within
    // 9 pixels, no key held; the brush tool's snap menu, the fill-shape and
    // selection tools' guide menu (none for the click-by-click shapes), the
    // division menu of the others but the view tools. Null for none. The
    // items are set up for the pointer's place and the snap record first.
    QMenu* ContextMenuFor(uint8_t button, int32_t x, int32_t y);
    // Shows that menu at the screen point.
    void ShowContextMenu(uint8_t button, int32_t x, int32_t y, const QPoint& screen);
    // The panel frame under the pointer split across or down, or divided
    // as the form table's division dialog ("FormKomaDiv") says (nothing
    // without it); the window and panels laid out after.
    void DivideFrameAtPress(bool horizontal);
    void DivideFrameWithDialog();
    // The parallel guide restarted from a canvas point (the last press's),
    // its direction to be picked by the pointer; and snapping switched off.
    void StartParallelGuide(int32_t x, int32_t y);
    void StartParallelGuideAtPress();
    void SnapOff();

    // A colour filter's preview scope: the visible part of the active layer
    // at the display level, the selection at that level when it holds a
    // tile, the layer's origin there; the progress is left alone.
    void GetFilterPreviewArea(TFilterScope& scope);

    // The busy flag of the engine or the view's filter preview.
    bool IsBusyOrPreviewing() const;
    // Shown texts, for the program's own checks: the five status panels
    // and the cursor index last set.
    QString StatusPanelText(int panel) const;
    int CursorIndex() const { return cursorIndex; }

    // The cursor index of a cursor state id; unlisted ids give 0, the arrow.
    static int CursorIndexForId(int8_t id);

    // The canvas as the view draws on it.
    CViewWindow* ViewWindow() const;
    // The main window the window belongs to; null for a window on its own.
    TMainForm* MainWindow() const { return main; }

    // Components.
    QWidget* Form = nullptr;
    CBitmapWindow* Canvas = nullptr;
    QStatusBar* StatusBar = nullptr;
    QScrollBar* ScrollBarX = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QWidget* PanelTransform = nullptr;
    QLabel* LabelTransform = nullptr;
    QToolButton* SpeedButtonLeft = nullptr;
    QToolButton* SpeedButtonRight = nullptr;
    QCheckBox* CheckBoxFilter = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* PopUndoItem = nullptr;
    QAction* PopRedoItem = nullptr;
    QAction* PopScriptItem = nullptr;
    QMenu* PopupMenuBrush = nullptr;
    QMenu* PopupMenuShape = nullptr;
    QMenu* PopupMenuDiv = nullptr;
    // ItemSnapNone .. ItemSnapCurve by snap mode; ItemShapeNone ..
    // ItemShapeRuler2 by guide.
    std::array<QAction*, 7> snapItems {};
    std::array<QAction*, 4> guideItems {};
    QAction* ItemSnapCenter = nullptr;
    QAction* ItemSnapWay = nullptr;
    QAction* ItemCurveSnapCenter = nullptr;
    QAction* ItemCurveSnapCenterEnd = nullptr;
    QAction* ItemCurveSnapFixed = nullptr;
    // RowDivItem, ColumnDivItem, KomaDivItem of the shape menu, then of the
    // brush menu (…2) and the division menu (…3).
    std::array<QAction*, 9> divisionItems {};

    // The page and what works on it, the window's own.
    TDocumentContext context;
    // The context's parts under the names the window's code uses.
    // The page; replaced by AttachEngine, freed with the window.
    std::unique_ptr<CMangaEngine>& engine = context.engine;
    CMangaUndo& undo = context.undo;
    // The input handler (`event` would hide QObject::event).
    CMangaEvent& input = context.input;
    CStrokeAnalyzer& analyzer = context.analyzer;
    CMangaViewBCB& view = context.view;
    // The application's notifier: this window's page notices are said there
    // with the window.
    DocumentNotifier& notices;
    // The open or new-document road has put the page in place and fitted
    // the view.
    bool ready = false;
    uint32_t activationTime = 0;
    CHookMessage hook;
    uint8_t buttonCode = 0;
    uint32_t pressTime = 0;
    uint32_t altPressTime = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool pointerInside = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateContextMenus();
    void SnapModeItemClick(int8_t mode);
    void DrawAlignModeButtons();
    void LayOutAfterDivision(const TChange& change);
    bool CanvasEvent(QEvent* event);
    // What this window's input changed, said on the main window's
    // dispatcher, when there is one.
    void Refresh(const TChange& change);
    // The status bar, panels and navigator buttons after a zoom change.
    void ShowZoomChange(TChange change);
    void SetPanelText(int panel, const QString& text);
    void FormClose();
    void FormDestroy();

    TMainForm* main = nullptr;
    PanelRequests& requests;
    // The canvas as the view draws its frames on it; the input handler
    // draws through the same one.
    std::unique_ptr<QtViewWindow> viewWindow;
    std::unique_ptr<QtViewScrollBar> barX;
    std::unique_ptr<QtViewScrollBar> barY;
    std::array<QLabel*, 5> statusPanels {};
    int cursorIndex = 0;
    // The tablet's press started the current drag, so its release ends it.
    bool tabletDown = false;
    // Wheel turn not yet a whole notch.
    int wheelDelta = 0;
};

} // namespace kiln
