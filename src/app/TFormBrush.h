#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "brush/BrushSetFile.h"
#include "brush/CBrushInfo.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QStatusBar;
class QTreeWidget;

namespace kiln {

class CBitmapWindow;
class CMangaBrushListView;
class IBrushDesigner;
class QtViewScrollBar;
class QtViewWindow;
class TAppServices;
class TMainForm;

// The brush window: the user's brushes in six groups (one file each in the
// settings folder, written when the program closes), the list of the shown
// group, and the brush menu. The tool state draws with a pointer into these
// groups, so every command that inserts, erases or reorders brushes ends by
// applying the selection again: the pointer never outlives its element.
class TFormBrush : public QWidget {
    Q_OBJECT
public:
    // What the list showed in a group, restored when the group comes back.
    struct TGroupView {
        int32_t selected = 0;
        int32_t scroll = 0;
    };

    explicit TFormBrush(TMainForm& main);
    ~TFormBrush() override;

    // Builds the list on group 0, reads the groups (the factory brushes
    // when group 0 came back empty) and selects the first brush.
    void FormCreate();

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

    // Layout and painting (TFormBrush.cpp).
    void FormResize();
    void Repaint();
    void UpdateNameLabel();
    void UpdateBrushBoxCursor();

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

    int32_t page = 0;
    bool listsRefilling = false;
    bool brushPreview = true;
    std::array<std::vector<CBrushInfo>, kBrushGroupCount> brushGroups;
    std::array<TGroupView, kBrushGroupCount> groupViewState {};
    // How each group file read; a Broken one is never written over.
    std::array<TBrushSetStatus, kBrushGroupCount> groupStatus {};
    std::unique_ptr<CMangaBrushListView> brushList;
    // Not owned; null until the designer is in the program.
    IBrushDesigner* designer = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Menu bar, client area and status bar to the window's size.
    void PlaceFrame();
    // The label of a brush or pattern group as label.xml holds it.
    std::string GroupLabel(const char* section, int32_t group) const;
    std::string GroupText(const char* section, int32_t group) const;
    int32_t ShownGroup() const;
    // Selection changed by a command: select, apply, lay out, remember.
    void Reselect(int32_t index);

    TMainForm& m_main;
    TAppServices& m_services;
    CBitmapWindow* m_client = nullptr;
    std::unique_ptr<QtViewScrollBar> m_bar;
    std::unique_ptr<QtViewWindow> m_window;
};

} // namespace kiln
