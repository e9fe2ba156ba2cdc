#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/TFloatingPanel.h"

#include "brush/BrushSetFile.h"
#include "brush/CBrushInfo.h"
#include "patterns/CTextureInfo.h"

class QAction;
class QMouseEvent;
class QPoint;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTreeWidget;

namespace kiln {

class CBitmapWindow;
class CImage32;
struct TReducedPicture;
class CConfigFile;
class CHookMessage;
class CMangaBrushListView;
class CMangaTextureView;
class IBrushDesigner;
class IPatternFiles;
class QtViewScrollBar;
class QtViewWindow;
class TAppServices;
class TFormTextureProperty;
class TMainForm;

// The brush window: the user's brushes in six groups (one file each in the
// settings folder, written when the program closes), the list of the shown
// group, and the brush menu. The tool state draws with a pointer into these
// groups, so every command that inserts, erases or reorders brushes ends by
// applying the selection again: the pointer never outlives its element.
class TFormBrush : public TFloatingPanel {
    Q_OBJECT
public:
    // What the list showed in a group, restored when the group comes back.
    struct TGroupView {
        int32_t selected = 0;
        int32_t scroll = 0;
    };

    explicit TFormBrush(TMainForm& main);
    ~TFormBrush() override;

    // Builds the list on group 0, reads the window's settings (or takes
    // its first place), reads the groups (the factory brushes when group 0
    // came back empty) and selects the first brush.
    void FormCreate();
    // Section "BrushWindow" of the settings.
    void SaveSettings(CConfigFile& config) const override;
    // 212 x 220 directly above the object panel, shown.
    void ResetPosition() override;

    // Group files (TFormBrush_Groups.cpp).
    std::string BrushGroupPath(int32_t group) const;
    // True when group 0 got at least one brush.
    bool LoadBrushGroups();
    // Writes each group with brushes and deletes the file of each empty
    // one; a file that was damaged when read is left alone. False when a
    // write or a delete failed.
    bool SaveBrushGroups();
    // The eight brushes of a first start, appended.
    static void AddFactoryBrushes(std::vector<CBrushInfo>& brushes);

    // Makes the selected brush (or the tool state's default) current and
    // refreshes the panels that show it; -1 without a shown group.
    int32_t ApplySelectedBrush();
    // The selected brush of the shown group, or null.
    CBrushInfo* SelectedBrush();
    void SelectNextBrush();
    void SelectPrevBrush();
    // The designer on brush, then a copy appended to the shown group.
    void AddBrush(CBrushInfo& brush);
    bool EditSelectedBrush();
    void MoveBrushToGroup(int32_t target);
    void SaveBrushGroupView();
    void UpdateMoveMenu();
    // Refills the brush and pattern group combos and the tone-set tree.
    void RefreshGroupLists();
    void BrushAddItemClick();
    void BrushCopyItemClick();
    void BrushDeleteItemClick();
    void BrushPropertyItemClick();
    void BrushItemClick();
    void ComboBoxBrushSelect();

    // The pattern library (TFormBrush_Patterns.cpp). Folders end in "/".
    // The six pattern groups lie in the settings folder's pattern/--/ and
    // pattern/A/ .. pattern/E/, each with thumb/ and loop/ for the cache
    // pictures; the tone sets in tone/<name>/ (group 6 on, by the group
    // combo's item text). A negative group is the settings folder itself.
    std::string GetToneFolder() const;
    std::string GetScriptFolder() const;
    std::string GetPatternFolder(int32_t group) const;
    // Creates one missing folder level; failures are not reported.
    static void EnsureFolder(const std::string& path);
    void EnsurePatternFolders(const std::string& sub, bool withCaches);
    // Fills the pattern list with a group or tone set and selects its
    // first entry.
    void LoadPatternGroup(int32_t group);
    void ReloadPatternGroup();
    void LoadPatternGroupFiles(int32_t group);
    void LoadToneSet(int32_t group);
    // The selected pattern and the scroll of the shown group, kept per
    // group for the time the window lives.
    void SavePatternGroupView();
    void RestorePatternGroupView(int32_t group);
    void ComboBoxTextureSelect();
    void TreeViewClick();
    void OnPatternListEvent(int32_t event);
    // Whether the pattern list has a selected entry.
    bool IsPatternSelected() const;

    // The pattern paste (TFormBrush_Paste.cpp) through the paste dialog.
    // Loads the selected pattern into the dialog in its own depth at the
    // active page's resolution (600 dpi without one), unless the dialog
    // holds that file already.
    void PreparePastePattern();
    // The paste with the dialog's values drawn into the active view's
    // preview images; fast samples without smoothing.
    void RenderPastePreview(bool fast);
    // Prepares, runs the dialog with its live preview and, on "粘贴",
    // pastes into the active layer as one undo step (asking first over
    // 4,194,304 pixels). Always false: the caller refreshes the panels.
    bool PastePattern();
    // One depth of the dialog's pattern released: its plain image 1 x 1,
    // its tiles and reduced levels dropped.
    void ClearPastePattern1();
    void ClearPastePattern8();
    void ClearPastePattern32();
    TFormTextureProperty* TextureProperty() const;

    // The pattern library commands of the "图案(&P)" menu
    // (TFormBrush_PatternCommands.cpp), on the shown group's folder.
    // Add, move, rename and delete serve the six pattern groups only.
    const CTextureInfo* SelectedPattern() const;
    void TextureItemClick();
    // The open dialog, then the chosen file added when it loads.
    void AddPatternFromFile();
    // The active page's file as saved on disk.
    void TextureAddDocumentItemClick();
    // Copies source into the shown group with its cache pictures made from
    // picture and lists it, selected; false, nothing changed, when the group
    // has a file of that name (after a message) or the copy failed.
    bool AddPatternFile(const TReducedPicture& picture, const std::string& source);
    void TextureDeleteItemClick();
    void MovePattern(int32_t target);
    void TextureNameItemClick();
    void TextureFolderItemClick();
    void PaintBoxTextureMouseDown();
    void UpdatePatternBoxCursor();
    // Opens a folder on the desktop; null: QDesktopServices with its
    // local-file address.
    std::function<void(const std::string& folder)> openFolder;

    // Brush scripts and dropped files (TFormBrush_Import.cpp).
    void ImportBrushScript(const std::string& path);
    void HandleDropFiles(const std::vector<std::string>& paths);

    // Pages, layout and painting (TFormBrush.cpp).
    // The pattern page for the selection tools and the stamp, the brush
    // page for the other brush tools and the selection pen.
    void SelectPageForTool();
    void SetPage(int32_t p);
    void UpdateCaption();
    void FormResize();
    void ApplyBrushPreview();
    void ApplyPatternPreview();
    void Repaint();
    void UpdateNameLabel();
    void UpdateBrushBoxCursor();
    void UpdatePatternMoveMenu();
    void ViewBrushItemClick();
    void ViewPatternItemClick();
    void SetBrushViewMode(int32_t mode);
    void SetPatternViewMode(int32_t mode);

    // Input (TFormBrush_Input.cpp); points in the client area below the
    // menu bar, where the lists are drawn.
    void FormMouseDown(bool right, int32_t x, int32_t y);
    void FormMouseMove(int32_t x, int32_t y);
    void FormMouseUp();
    void FormDblClick();
    void OnBrushListEvent(int32_t event);
    bool IsOnTreeSplitter(int32_t x) const;
    // The 100 ms poll: the hover marks go when the pointer has left the
    // list (a point in global screen coordinates).
    void TrackCursorLeave();
    void TrackCursorAt(const QPoint& global);
    // The hover preview's test (a point in global screen coordinates): the
    // pattern page's list holds it, no combo list or paste dialog covers
    // the list, and the hovered pattern has a tone image of 2 x 2 or more.
    bool IsPatternHoveredAt(const QPoint& global) const;
    // The hovered pattern sized, placed and drawn into the preview window.
    void UpdatePatternHoverPreview();

    // Controls.
    QMenuBar* MainMenuBrush = nullptr;
    QMenu* BrushItem = nullptr;
    QAction* BrushAddItem = nullptr;
    QAction* BrushCopyItem = nullptr;
    QMenu* BrushMoveItem = nullptr;
    std::array<QAction*, kBrushGroupCount> BrushMoveItems {};
    QAction* BrushDeleteItem = nullptr;
    QAction* BrushPropertyItem = nullptr;
    QWidget* PanelBrush = nullptr;
    CBitmapWindow* PaintBoxBrush = nullptr;
    QLabel* LabelBrushName = nullptr;
    QComboBox* ComboBoxBrush = nullptr;
    QWidget* PanelTexture = nullptr;
    QComboBox* ComboBoxTexture = nullptr;
    QScrollBar* ScrollBarY = nullptr;
    QTreeWidget* TreeView = nullptr;
    QStatusBar* StatusBar = nullptr;

    QAction* TextureItemAction = nullptr;
    QMenu* TextureItem = nullptr;
    QAction* TextureAddFileItem = nullptr;
    QAction* TextureAddDocumentItem = nullptr;
    QAction* TextureNameItem = nullptr;
    QAction* TextureFolderItem = nullptr;
    QAction* TextureDeleteItem = nullptr;
    QMenu* TextureMoveItem = nullptr;
    std::array<QAction*, kBrushGroupCount> TextureMoveItems {};
    QMenu* ViewBrushItem = nullptr;
    QAction* ViewBrushNormalItem = nullptr;
    QAction* ViewBrushListItem = nullptr;
    QAction* ViewBrushPreviewItem = nullptr;
    QMenu* ViewPatternItem = nullptr;
    QAction* ViewPatternNormalItem = nullptr;
    QAction* ViewPatternListItem = nullptr;
    QAction* ViewPatternCatalogueItem = nullptr;
    QAction* ViewPatternPreviewItem = nullptr;
    QLabel* LabelTextureName = nullptr;
    CBitmapWindow* PaintBoxTexture = nullptr;

    int32_t page = 0;
    bool pageSwitching = false;
    bool listsRefilling = false;
    bool treeDragging = false;
    bool brushPreview = true;
    bool patternPreview = false;
    bool rightButton = false;
    bool cursorInside = false;
    int32_t treeWidth = 97;
    // The pattern list's first mode: the catalogue.
    static constexpr int32_t kDefaultPatternViewMode = 2;
    std::array<std::vector<CBrushInfo>, kBrushGroupCount> brushGroups;
    std::array<TGroupView, kBrushGroupCount> groupViewState {};
    // One slot per item the pattern group combo can hold.
    static constexpr int32_t kPatternGroupSlots = 256;
    std::array<TGroupView, kPatternGroupSlots> folderViewState {};
    // The patterns of the shown group or tone set, in listing order.
    std::vector<CTextureInfo> patterns;
    std::unique_ptr<CMangaTextureView> textureView;
    // How each group file read; a Broken one is never written over.
    std::array<TBrushSetStatus, kBrushGroupCount> groupStatus {};
    std::unique_ptr<CMangaBrushListView> brushList;
    // Not owned; null until the designer is in the program.
    IBrushDesigner* designer = nullptr;
    // Where dropped pictures go; null: the shown group (AddPatternFile).
    IPatternFiles* patternFiles = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The changes the window shows.
    void ConnectNotices();
    // The zoom of the page the brushes were last drawn for.
    double shownZoom = -1.0;
    // Menu bar, client area and status bar to the window's size.
    void PlaceFrame();
    void BuildMenus();
    // Height of the page's panel: the part of the client area above the list.
    int32_t PanelHeight() const;
    // The label of a brush or pattern group as label.xml holds it.
    std::string GroupLabel(const char* section, int32_t group) const;
    std::string GroupText(const char* section, int32_t group) const;
    int32_t ShownGroup() const;
    // Where the pattern list starts: right of the tree, below the panel.
    void AttachPatternList();
    // Selection changed by a command: select, apply, lay out, remember.
    void Reselect(int32_t index);
    // After an add command chose a file: preview, layout, remembered view.
    void AfterPatternAdded();

    TMainForm& m_main;
    TAppServices& m_services;
    CBitmapWindow* m_client = nullptr;
    std::unique_ptr<QtViewScrollBar> m_bar;
    std::unique_ptr<QtViewWindow> m_window;
    std::unique_ptr<CHookMessage> m_textureHook;
    std::unique_ptr<CHookMessage> m_brushHook;
};

} // namespace kiln
