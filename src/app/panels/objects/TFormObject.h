#pragma once
#include "app/panels/objects/ObjectEditDialog.h"
#include "dialogs/TFloatingPanel.h"
#include "engine/TChange.h"
#include "platform_qt/CImageView.h"
#include "util/CVector2.h"

#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStatusBar;

namespace kiln {

class CBitmapWindow;
class CMangaEngine;
class TEditContext;
class CConfigFile;
class CMangaLayer;
class CMangaVector;
class CMangaViewObject;
class ITextOutput;
class QtViewScrollBar;
class QtViewWindow;
class TMDIChild;
class TMainForm;
template <typename T, int32_t N> class class_array2;

// The object panel: the objects of the active vector layer as a list, or
// the histograms and screen of a raster layer (both drawn and hit by
// CMangaViewObject), the object and selection menus, the pop-up of screen
// rulings and a status line. It follows the page through the notifier's
// object signals and reads the page afresh each time; a page without
// layers counts as no page. The menus offer their items by the layer and
// its selection when they open; an item stays disabled until its command
// is in the program (SetItemCommand).
class TFormObject : public TFloatingPanel {
    Q_OBJECT
public:
    explicit TFormObject(TMainForm& main);
    ~TFormObject() override;

    void FormCreate(const CConfigFile& config);
    void ResetPosition() override;
    void SaveSettings(CConfigFile& config) const override;

    // The list laid out for the client area, then repainted.
    void FormResize();
    // The list painted; the caption and both menus follow the layer kind.
    void Repaint();
    // The 100 ms check: a pointer that left the list clears its hover.
    void TrackCursorLeave();
    bool IsCursorInList() const { return m_cursorInside; }
    // The object menu's enabling, when it opens.
    void ObjectItemClick();
    void ObjectPropertyItemClick();
    // The item runs command from now on, and is enabled whenever the menu
    // offers it.
    void SetItemCommand(const char* item, std::function<void()> command);
    // Whether the object menu offered the item when it last opened.
    bool IsOffered(const std::string& item) const;

    // The pointer in client coordinates of the list; button 0 left, 1 right.
    void FormMouseDown(int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp(int32_t button);
    void FormDblClick();
    void ScrollBarYScroll(int32_t position);

    // The objects of the active layer when it is a vector layer; else null.
    class_array2<CMangaVector, 1024>* GetVectorList() const;
    // The face moves (or comes) to the front of the main window's ten
    // recent fonts.
    void PushRecentFont(const std::string& face);
    static void PushRecentFont(std::array<std::string, 10>& fonts, const std::string& face);
    // The page, its view and the panels brought up to date after an object
    // of the layer was added or changed.
    void RefreshAfterVectorEdit(TMDIChild& window, CMangaLayer& layer);
    // The view laid out again and the page redrawn for what an object
    // command changed, which is then said; nothing for a refused command.
    void ShowVectorEdit(TMDIChild& window, const TChange& change);

    // A new text object with its top-left corner at canvas point (x, y):
    // the text dialog opens over a stand-in object that its preview draws
    // into; OK adds the final object as one undo step, Cancel leaves the
    // layer as it was.
    void AddTextObject(int32_t x, int32_t y);
    // The text item: a text object at the view's centre, on the canvas.
    void ObjectAddNameItemClick();
    // The vector clipboard (TFormObject_Clipboard.cpp): the clipboard
    // carries where the selected objects are, and a paste copies them from
    // the still-open source. A cut moves them when pasted.
    void CopyVectors();
    void CutVectors();
    void PasteVectors();
    bool ClipboardHasVectors() const;
    // Cut marks exactly on the objects of a cut on the clipboard that still
    // resolves; the panel repainted.
    void UpdateCutMarks();
    // Our own block on the clipboard becomes "no block"; other programs'
    // data is left alone.
    void ClearClipboardBlock();
    // "从 TWAIN32 设备(&T)...": one scanned picture as an image object at the
    // active vector layer's insert place, one undo step.
    void ObjectImportTwainItemClick();

    // "导出(&E)...": the save dialog, then every object of the active vector
    // layer written to the chosen .rvl file. False when the dialog was
    // cancelled or the file was not written.
    bool ExportVectorFile();
    // "置入文件(&F)...": the open dialog, then the active vector layer's
    // objects replaced by the chosen .rvl file's, one undo step.
    void ObjectImportFileItemClick();
    // The dialog for the object at index of the active layer by its kind,
    // or, on a raster layer, for the row of its information the pointer
    // double-clicked; OK is one undo step, Cancel puts back what the
    // dialog's preview changed.
    void ShowObjectProperty(int32_t index);
    // "删除(&D)": the selected objects of the active vector layer, one undo
    // step.
    void ObjectDeleteItemClick();
    // "复制(&C)": a copy of the current object above it, current.
    void ObjectCopyItemClick();
    // "图像(&I)": a picture file chosen in the open dialog, added by
    // AddImageObject.
    void ObjectAddImageItemClick();
    // The picture at path as a 32-bit image object named after the file,
    // at the layer's insert position; an unreadable file is reported.
    void AddImageObject(const std::string& path);

    // An axis-aligned rectangle given as exactly four corners, in either
    // order of its edges: its origin at the smaller corner, sides not
    // negative. The outputs are untouched when it is not one.
    // The transform and selection menus and the rulings
    // (TFormObject_Transform.cpp).
    void ObjectMoveItemClick();
    // The chosen objects moved together so their mean centre lies on the
    // canvas centre.
    void ObjectCenterItemClick();
    void ObjectMirrorItemClick();
    void ObjectUpsideItemClick();
    // The scale dialog, then the selected objects scaled about the canvas
    // origin, or each about its own reference point; one undo step.
    void ZoomObjects(bool fixedPosition);
    void SelectItemClick();
    void SelectAllItemClick();
    void SelectInverseItemClick();
    // The halftone screen of the binarisation: lines at the page's dpi (600
    // without a page), style 0.
    void SetHalftoneLines(int32_t lines);
    // The conversions of the current object (TFormObject_Convert.cpp).
    void ObjectConvertLineItemClick();
    void ObjectConvertStrokeItemClick();
    void ObjectConvertPolygonItemClick();
    void ObjectConvertFrameItemClick();
    void ObjectConvertFrameRectItemClick();
    void ObjectConvertImageItemClick();

    static bool GetQuadRect(
        const std::vector<CVector2<double>>& points, double& x, double& y, double& width, double& height);

    QMenuBar* MainMenu = nullptr;
    QMenu* ObjectItem = nullptr;
    QMenu* SelectItem = nullptr;
    QMenu* PopupMenu = nullptr;
    std::array<QAction*, 8> rulingItems {};
    QScrollBar* ScrollBarY = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::unique_ptr<CMangaViewObject> objectList;
    TObjectDialogs objectDialogs;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    // The active layer's selected objects as a block of type 100 (copy) or
    // 101 (cut).
    void PutSelectionOnClipboard(int32_t type);
    void ConnectTransformItems();
    void FlipObjects(TChange (*flip)(TEditContext&), const char* caption);
    void ChangeSelection(const std::function<void(class_array2<CMangaVector, 1024>&)>& change);
    void ConnectConvertItems();
    // The common frame of the shape conversions: the current object, alone
    // selected, recorded and then changed by change (false: nothing to do,
    // nothing recorded); resetIcon redraws its list icon from scratch.
    void ConvertCurrent(const std::function<bool(CMangaVector&)>& change, bool resetIcon);
    void MakeIcons();
    void PlaceControls();
    QSize ListSize() const;
    QAction* Action(const std::string& name) const;
    void Offer(const std::string& name, bool offered);
    // The branches of ShowObjectProperty (TFormObject_Property.cpp).
    void ShowRasterProperty(CMangaEngine& document, CMangaLayer& layer, int32_t li);
    void EditTextProperty(TMDIChild& window, CMangaLayer& layer, int32_t index, bool multi);
    void EditImageProperty(TMDIChild& window, CMangaLayer& layer, int32_t index);
    void EditOtherProperty(TMDIChild& window, CMangaLayer& layer, int32_t index);

    TMainForm& m_main;
    CBitmapWindow* m_client = nullptr;
    std::unique_ptr<QtViewWindow> m_window;
    std::unique_ptr<QtViewScrollBar> m_bar;
    std::array<CImageView, 11> m_icons;
    // Items by name; those with a command, and what the menu last offered.
    std::map<std::string, QAction*> m_items;
    std::map<std::string, std::function<void()>> m_commands;
    std::map<std::string, bool> m_offered;
    bool m_cursorInside = false;
    // The current object before a text object was added.
    int32_t m_previous = -1;
    std::unique_ptr<ITextOutput> m_textOutput;
    QPoint m_lastMove { -1, -1 };
};

} // namespace kiln
