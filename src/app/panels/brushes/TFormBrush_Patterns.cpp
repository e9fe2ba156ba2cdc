/*
 * Turns the group index of ComboBoxTexture into a folder, loads that folder's patterns into the
 * list and keeps a selection and scroll position for the groups below kPatternGroupSlots. The
 * index is the key throughout: 0 to 5 name fixed folders, higher ones tone sets, and the tree's
 * top items use the same numbering. Combo box and tree both load the group first and restore its
 * view second, because loading resets the selection to entry 0.
 */
#include "app/panels/brushes/TFormBrush.h"

#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/PatternLibrary.h"
#include "app/shell/AppServices.h"
#include "lists/CMangaTextureView.h"
#include "lists/PanelScrollBar.h"
#include "platform/Cursor.h"
#include "util/FileSystem.h"
#include "view/qt/QtViewScrollBar.h"

#include <QComboBox>
#include <QStatusBar>
#include <QTreeWidget>

namespace kiln {

namespace {

constexpr int32_t kPatternGroupCount = 6;

const char* const kPatternGroupFolders[kPatternGroupCount]
    = { "pattern/--/", "pattern/A/", "pattern/B/", "pattern/C/", "pattern/D/", "pattern/E/" };

} // namespace

std::string TFormBrush::GetToneFolder() const
{
    return m_main.settingsFolder + "tone/";
}

std::string TFormBrush::GetScriptFolder() const
{
    return m_main.settingsFolder + "bs/";
}

std::string TFormBrush::GetPatternFolder(int32_t group) const
{
    if (group < 0)
        return m_main.settingsFolder;
    if (group < kPatternGroupCount)
        return m_main.settingsFolder + kPatternGroupFolders[group];
    // From index 6 on, the item's text is the folder name under tone/: an item reading dots gives
    // the settings folder plus tone/dots/.
    return GetToneFolder() + ComboBoxTexture->itemText(group).toStdString() + "/";
}

void TFormBrush::EnsureFolder(const std::string& path)
{
    if (!DoesFolderExist(path))
        CreateFolderTree(path);
}

void TFormBrush::EnsurePatternFolders(const std::string& sub, bool withCaches)
{
    const std::string folder = m_main.settingsFolder + sub + "/";
    EnsureFolder(folder);
    if (withCaches) {
        EnsureFolder(folder + "thumb/");
        EnsureFolder(folder + "loop/");
    }
}

void TFormBrush::LoadPatternGroup(int32_t group)
{
    if (group >= kPatternGroupCount)
        LoadToneSet(group);
    else
        LoadPatternGroupFiles(group);
}

void TFormBrush::ReloadPatternGroup()
{
    LoadPatternGroup(ComboBoxTexture->currentIndex());
}

void TFormBrush::LoadPatternGroupFiles(int32_t group)
{
    // The qualified name picks the free function; unqualified, the member of the same name would
    // hide it.
    patterns = kiln::LoadPatternGroupFiles(GetPatternFolder(group));
    StatusBar->clearMessage();
    textureView->Select(0);
}

void TFormBrush::LoadToneSet(int32_t group)
{
    patterns = LoadToneSetFiles(GetPatternFolder(group));
    StatusBar->clearMessage();
    textureView->Select(0);
}

void TFormBrush::SavePatternGroupView()
{
    // The view is filed under the combo box's present index, so this has to run before the index
    // moves to another group.
    const int32_t g = ComboBoxTexture->currentIndex();
    if (page != 1 || g < 0 || g >= kPatternGroupSlots || !textureView)
        return;
    folderViewState[static_cast<size_t>(g)] = { textureView->selected, m_bar->Position() };
}

void TFormBrush::RestorePatternGroupView(int32_t group)
{
    if (group < 0 || group >= kPatternGroupSlots)
        return;
    const TGroupView& view = folderViewState[static_cast<size_t>(group)];
    textureView->Select(view.selected);
    FormResize();
    SetScrollPosition(*m_bar, view.scroll);
}

void TFormBrush::ComboBoxTextureSelect()
{
    const int32_t group = ComboBoxTexture->currentIndex();
    if (group < 0)
        return;
    LoadPatternGroup(group);
    RestorePatternGroupView(group);
    // The tree follows the combo box.
    if (group < TreeView->topLevelItemCount())
        TreeView->setCurrentItem(TreeView->topLevelItem(group));
}

void TFormBrush::TreeViewClick()
{
    // A null or nested item gives -1 here and leaves the list as it is.
    const int32_t group = TreeView->indexOfTopLevelItem(TreeView->currentItem());
    if (group < 0)
        return;
    // ReloadPatternGroup and SavePatternGroupView take the group from the combo box, so its index
    // has to follow the tree.
    ComboBoxTexture->setCurrentIndex(group);
    LoadPatternGroup(group);
    RestorePatternGroupView(group);
}

void TFormBrush::OnPatternListEvent(int32_t event)
{
    if (event == 1) {
        const WaitCursorScope wait;
        textureView->DrawPreview();
        Repaint();
        UpdateNameLabel();
    } else if (event == 2) {
        PastePattern();
    }
}

void TFormBrush::AttachPatternList()
{
    // The loads assign into this same patterns member, so the address stays right for as long as
    // the form lives.
    textureView->Attach(m_bar.get(), page == 1 ? treeWidth : 0, PanelTexture->height(), &patterns);
}

} // namespace kiln
