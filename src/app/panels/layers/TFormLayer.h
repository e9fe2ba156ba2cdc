#pragma once
#include "dialogs/CMultiTrackBar.h"
#include "dialogs/TFloatingPanel.h"
#include "engine/RefreshFlags.h"
#include "engine/TChange.h"
#include "engine/TLayerKind.h"
#include "platform/TProgressInfo.h"
#include "platform_qt/CImageView.h"
#include "works/CMangaViewProject.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QPrinter;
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
class CMangaEngine;
class TEditContext;
struct TMangaLayerProp;
class CMangaLayer;
class CMangaPage;
class ILayerHalftoneDialog;
class IPrintJob;
class ILayerPropertyDialog;
class ITextOutput;
class QtViewScrollBar;
class QtViewWindow;
class TMDIChild;
class TMainForm;
struct TLayerListAction;
enum class TLayerConversion : uint8_t;
enum class TLayerMaskEdit : uint8_t;

// The layer panel: the layers of the active page as a list (drawn and hit by
// CMangaViewLayer), an option panel above it for the active layer's blend
// mode, opacity, lock and protect-transparency flags, and a status line with
// the memory the undo store and the whole page hold. It follows the page
// through the notifier's layer signals and reads the page afresh each time;
// a page without layers counts as no page.
//
// The panel also owns the program's one work (project). While a work is
// open a tab bar shows "作品" (the work's pages as an open book, with the
// menus "管理" and "页面" in place of the layer menus) and "图层"; each tab
// keeps its own scroll position. Every command that changes the work writes
// its file at once.
// A page number as a file name: zeros put in front up to four digits
// ("0003"); a number of four digits or more as it is.
std::string ZeroPadPageNumber(int64_t number);

class TFormPagePreview;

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

    // Adding, copying, rasterising, deleting and combining layers
    // (TFormLayer_Commands.cpp). Each acts on the active document window's
    // page and writes one undo record; the menus' enabling guards the rest.
    void LayerAdd1ItemClick();
    void LayerAdd8ItemClick();
    void LayerAdd32ItemClick();
    void LayerAddVectorItemClick();
    void LayerCopyItemClick();
    void LayerRasterItemClick();
    void LayerDeleteItemClick();
    void EditCombineItemClick();
    // The Convert menu (TFormLayer_Convert.cpp): its enabling, and each
    // command asked first with the layer's name, then recorded whole.
    void ConvertItemClick();
    void Convert1bppItemClick();
    void Convert8bppItemClick();
    void Convert32bppItemClick();
    void ConvertHalftoneItemClick();
    void ConvertAlphaItemClick();
    void ConvertBrightItemClick();
    // The Edit menu (TFormLayer_Transform.cpp): its enabling, the flips,
    // turns, resize and area commands; clipping, masks and the layer
    // colour (TFormLayer_Colour.cpp), the pop-up's on the row it opened on.
    void EditItemClick();
    void EditRotateMirrorItemClick();
    void EditRotateUpsideItemClick();
    void EditRotateRightItemClick();
    void EditRotateLeftItemClick();
    void EditRotate180ItemClick();
    void EditRotateRadItemClick();
    void EditZoomItemClick();
    void EditExtendItemClick();
    void EditShrinkItemClick();
    void LayerClippingItemClick();
    void LayerMaskItemClick();
    void LayerMaskNormalItemClick();
    void LayerMaskInverseItemClick();
    void EditFore2LayerItemClick();
    void EditLayer2ForeItemClick();
    void PopupFore2LayerClick();
    void PopupLayer2ForeClick();
    // The pop-up's items enabled for the row under the pointer, which is
    // remembered: the leave poll clears the list's row once the pointer
    // reaches the menu.
    void PopupMenuPopup();

    void ComboBoxModeSelect();
    void CheckBoxLockClick();
    void CheckBoxProtectClick();
    void PaintBoxAlphaMouseDown(int32_t x, int32_t y);
    void PaintBoxAlphaMouseMove(int32_t x, int32_t y);
    void PaintBoxAlphaMouseUp();

    // The pointer in client coordinates; button 0 left, 1 right, 2 middle.
    void FormMouseDown(int32_t button, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp(int32_t button, int32_t x, int32_t y);
    void FormDblClick();

    // What a press would do shown by the list's cursor: the cursor number
    // of the main window's table, 0 the default, -18 not allowed
    // (TFormLayer_Pointer.cpp).
    void UpdateCursor();
    bool IsCursorInList() const;
    // The main window's 100 ms check: the pointer left the list.
    void TrackCursorLeave();
    // The hover preview of one layer on the active page: hiding it redraws
    // the page; the refresh draws it again.
    void EndLayerPreview();
    bool IsLayerPreviewShown() const { return previewLayer != -1; }
    void DrawLayerPreview();
    int32_t shownCursor = 0;
    bool cursorInside = false;

    // The layer's property and halftone dialogs as one undo step each;
    // Cancel puts the layer back (TFormLayer_Property.cpp). The dialogs are
    // the form table's unless set here; without one nothing opens.
    void LayerPropertyItemClick();
    void EditLayerProperty(int32_t index);
    void EditLayerHalftone(int32_t index);
    ILayerPropertyDialog* propertyDialog = nullptr;
    ILayerHalftoneDialog* halftoneDialog = nullptr;

    // The work tab (TFormLayer_Work.cpp).
    // The tab bar shown with the selected tab applied; the caption
    // "作品/图层". Nothing when it shows already.
    void ShowProjectTab();
    // The tab bar hidden, the layer list and menus back; caption "图层".
    void HideProjectTab();
    bool IsProjectTabShown() const;
    // The tab bar shows and "作品" is selected: the list area is the work's.
    bool IsProjectTab() const;
    // The selected tab's option panel, menus, scroll position and list.
    void UpdateTabPage();
    void TabControlChange();
    // The user moved the scroll bar: the shown tab keeps the position.
    void ScrollBarYScroll(int position);
    // No document window is left: the work's pages come back.
    void ShowWorkAfterLastWindow();
    // Each notice the panel shows, and the requests it answers.
    void ConnectNotices();
    // A document saved at path: the page of the work it is reads its
    // thumbnail again. The work file is not written.
    void RefreshSavedPage(const std::string& path);
    // Whether the shown work has a page whose document lies at path.
    bool IsOpenWorkPage(const std::string& path) const;
    // Thumbnail rows of size pixels, rebuilt.
    void SetPageThumbSize(int32_t size);
    // Appends every document window, in window order, that shows a page of
    // the work.
    void CollectPageWindows(std::vector<TMDIChild*>& windows) const;
    // The page numbers of the page the window shows drawn again (or taken
    // away when the work prints none).
    void RefreshWindowPageNumbers(TMDIChild& window);
    // The first document window showing the selected page; null when none.
    TMDIChild* FindSelectedPageWindow() const;
    // The numbers of the first document window showing the selected page
    // drawn again; nothing without one.
    void RefreshSelectedPageNumbers();
    // The selected page's window renumbered, then the work file written.
    void CommitPageNumberChange();
    // Writes the work file; a failed write is told to the user.
    bool SaveWork();
    // The new work's path, file written and tab shown, after the new-work
    // dialog filled the work.
    bool StartNewWork(const std::string& path);
    // After a work was loaded into project: the tab shown; with showPanel
    // the panel too, remembered as shown.
    void ShowOpenedWork(bool showPanel);

    // The page's document opened, or made for a page without one through
    // the add-page dialog (TFormLayer_Pages.cpp). False when the page cannot
    // have a document of its own (the facing page's spread covers it) or
    // the dialog was cancelled; true otherwise, also when opening failed.
    bool OpenPage(int32_t index);

    void ManageItemClick();
    void PageItemClick();
    void ManagePropertyItemClick();
    void ManageCloseItemClick();
    void ManageFolderItemClick();
    void ManageViewPreviewItemClick();
    void PageSpreadItemClick();
    void PageNombrePlacementClick(int32_t value);
    void PageNombreDefaultItemClick();
    void PageNombreDisableItemClick();
    void PageInsertItemClick();
    void PageDeleteItemClick();
    void PageClearItemClick();

    // The page-number settings dialog and the one-page offset dialog
    // (TFormLayer_Nombre.cpp): every change shown on the open page at once,
    // all of it put back on Cancel, the work file written on OK.
    void ManageExportOptionItemClick();
    void PageNombreAdjustItemClick();
    // Whether the pointer rests on a page with a document in the shown work
    // tab's list while the work previews pages: when the page preview
    // popup belongs on screen.
    bool IsPageHovered() const;
    // The popup beside the panel; set by start-up, null without one.
    TFormPagePreview* pagePreview = nullptr;

    // Printing the work (TFormLayer_Print.cpp): each page read from its
    // file, numbered, flattened to grey and printed as a job of its own.
    void ManageExportPrintItemClick();
    // An empty document filled with the page: its file read (a .mdp page;
    // another kind reads nothing), or a blank 1-bit canvas of the paper
    // for a page without a document. False when the file could not be
    // read.
    bool LoadPageDocument(CMangaEngine& document, const CMangaPage& page);
    // The first page in page order with a document; page 0 when none has
    // one; null for a work without pages.
    const CMangaPage* FirstCreatedPage() const;
    // The job the work's pages are printed through, one sheet a page; the
    // printer's own job unless replaced.
    std::function<std::unique_ptr<IPrintJob>(QPrinter&)> printJobSource;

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
    QAction* EditCombineItem = nullptr;
    QAction* EditZoomItem = nullptr;
    QMenu* EditRotateItem = nullptr;
    QAction* EditRotateMirrorItem = nullptr;
    QAction* EditRotateUpsideItem = nullptr;
    QAction* EditRotateRightItem = nullptr;
    QAction* EditRotateLeftItem = nullptr;
    QAction* EditRotate180Item = nullptr;
    QAction* EditRotateRadItem = nullptr;
    QAction* EditExtendItem = nullptr;
    QAction* EditShrinkItem = nullptr;
    QAction* EditFore2LayerItem = nullptr;
    QAction* EditLayer2ForeItem = nullptr;
    QAction* PopupFore2Layer = nullptr;
    QAction* PopupLayer2Fore = nullptr;
    QAction* Convert1bppItem = nullptr;
    QAction* Convert8bppItem = nullptr;
    QAction* Convert32bppItem = nullptr;
    QAction* ConvertHalftoneItem = nullptr;
    QAction* ConvertAlphaItem = nullptr;
    QAction* ConvertBrightItem = nullptr;
    QMenu* ManageItem = nullptr;
    QAction* ManagePropertyItem = nullptr;
    QMenu* ManageExportItem = nullptr;
    QAction* ManageExportFileItem = nullptr;
    QAction* ManageExportWebItem = nullptr;
    QAction* ManageExportPrintItem = nullptr;
    QAction* ManageExportEmptyItem = nullptr;
    QAction* ManageExportOptionItem = nullptr;
    QMenu* ManageViewItem = nullptr;
    QAction* ManageViewLargeItem = nullptr;
    QAction* ManageViewMiddleItem = nullptr;
    QAction* ManageViewSmallItem = nullptr;
    QAction* ManageViewPreviewItem = nullptr;
    QAction* ManageFolderItem = nullptr;
    QAction* ManageCloseItem = nullptr;
    QMenu* PageItem = nullptr;
    QAction* PageCreateItem = nullptr;
    QAction* PageSpreadItem = nullptr;
    QMenu* PageNombreItem = nullptr;
    QAction* PageNombreDefaultItem = nullptr;
    QAction* PageNombreCenterItem = nullptr;
    QAction* PageNombreOutsideItem = nullptr;
    QAction* PageNombreInsideItem = nullptr;
    QAction* PageNombreHideItem = nullptr;
    QAction* PageNombreAdjustItem = nullptr;
    QAction* PageNombreDisableItem = nullptr;
    QAction* PageInsertItem = nullptr;
    QAction* PageDeleteItem = nullptr;
    QAction* PageClearItem = nullptr;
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
    // The open work, made with the panel and loaded anew by each new or
    // opened work; its path is empty until then.
    CMangaViewProject project;
    // The scroll positions of the layer tab and the work tab.
    int32_t layerScrollPos = 0;
    int32_t workScrollPos = 0;
    // The button of the last press (0 left, 1 right, 2 middle) and its time.
    int32_t lastButton = 0;
    uint32_t lastPressTime = 0;
    int32_t previewLayer = -1;
    // The row the pop-up menu opened on; -1 none.
    int32_t popupLayer = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildWorkMenus();
    // An opened page window gets its page numbers; the layer tab shows.
    void ShowOpenedPage(TMDIChild& window, int32_t index);
    // The tab's menus shown, the other tab's hidden.
    void ShowTabMenus(bool work);
    void BuildOptionPanel();
    void MakeIcons();
    void PlaceControls();
    // The active document window whose page has an active layer; null
    // otherwise, which the option panel and the layer menu treat as no page.
    TMDIChild* ActiveLayerWindow() const;
    CMangaLayer* ActiveLayer() const;
    bool ClientMouseEvent(QEvent* event);
    // The menu items joined to their commands.
    void ConnectLayerCommands();
    // The new-layer family: a layer of kind added to the active page.
    void AddLayerOf(TLayerKind kind);
    // The question of a convert command: the active layer's name, two line
    // feeds, question; true on OK.
    bool ConfirmConversion(const char* question);
    // The conversion run with the progress window (no stop button) and
    // the wait cursor, then said.
    void RunLayerConversion(TLayerConversion conversion, uint32_t lineColour = 0);
    void RunLayerFlip(TChange (*flip)(TEditContext&));
    // Kind 0 clockwise, 1 counter-clockwise, 2 half turn; -1 by the angle
    // of the rotate dialog.
    void RunLayerTurn(int32_t kind);
    void RunAreaCommand(bool extend);
    // The layer of the menu commands (the active one) or of the pop-up's
    // (the row it opened on), with its index; null when none.
    const CMangaLayer* ColourLayer(bool popup, int32_t& index) const;
    void SetLayerColourFromForeground(bool popup);
    void SetForegroundFromLayerColour(bool popup);
    // The active layer's clipping or mask changed.
    void ChangeLayerMask(TLayerMaskEdit edit);
    // The press's clipping, mask and link action and the Ctrl selection,
    // run; what the press changed, with what the list's flags say of the
    // pressed layer, the kept preview drawn in place of the page.
    TChange ServeListPress(const TLayerListAction& action, RefreshFlags flags);
    // What the list's flags of a press say of the pressed layer (of every
    // layer's picture, when Shift showed or hid the others).
    TChange PressedLayerChange(const TLayerListAction& action, RefreshFlags flags, TMDIChild& window) const;
    void ServeListHover();
    // The hovered page's stored thumbnail handed to the preview popup with
    // its place.
    void ServePagePreview();
    void ServeRightRelease();
    // What a property command changed said, or the panel shown again
    // without a page.
    void ShowPropertyChange(const TChange& change);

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
    // What page numbers are written with, made at the first use.
    ITextOutput& NumberText();
    std::unique_ptr<ITextOutput> m_numberText;
};

} // namespace kiln
