/*
 * Keeps the brush panel's groups: it reads and writes one file per group, and lets the user pick,
 * add, copy, delete, move and edit brushes. The combo's row says which group is shown and the
 * list's selection says which brush in it, and SelectedBrush joins the two into a pointer.
 * Whatever changes the selection or the brush ends in ApplySelectedBrush, which hands that pointer
 * to the drawing control and refreshes the document. Adding to or erasing from a group can move
 * its brushes in memory, so those paths finish with Reselect, which hands over a fresh pointer.
 */
#include "app/panels/brushes/TFormBrush.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/IBrushDesigner.h"
#include "app/shell/AppServices.h"
#include "lists/CMangaBrushListView.h"
#include "lists/PanelScrollBar.h"
#include "toolstate/CMangaControl.h"
#include "util/AppMessageBox.h"
#include "util/CFolderEnum.h"
#include "util/MessageCatalogue.h"
#include "view/qt/QtViewScrollBar.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kiln {

namespace {

constexpr int kMsgCopySuffix = 11;
// The pattern combo stops growing at this many items.
constexpr int kMaxTextureItems = 250;
// Shown by GroupText for a group whose label is empty.
const char* const kGroupDefaults[kBrushGroupCount] = { "--", "A", "B", "C", "D", "E" };

// One row of the table of starting brushes. The kind is given as the CBrushInfo method that sets
// it, so two rows can share a kind and differ only in their numbers, as the first two do with
// SetPen.
struct TFactoryBrush {
    const char* name;
    void (CBrushInfo::*setType)();
    double size;
    double minR;
    bool pressTrans;
    bool softEdge;
};

// One brush of each built-in kind but the script kind; all with pressure
// to size and full opacity.
const TFactoryBrush kFactoryBrushes[] = {
    { "钢笔", &CBrushInfo::SetPen, 15.0, 0.0, false, false },
    { "铅笔", &CBrushInfo::SetPen, 10.0, 0.3, true, false },
    { "喷枪", &CBrushInfo::SetAir, 50.0, 0.8, true, false },
    { "水彩", &CBrushInfo::SetWatercolour, 40.0, 0.7, true, true },
    { "描边笔", &CBrushInfo::SetEdge, 20.0, 0.2, false, false },
    { "圆笔", &CBrushInfo::SetRound, 80.0, 0.65, false, false },
    { "模糊", &CBrushInfo::SetBlur, 40.0, 0.7, true, false },
    { "橡皮擦", &CBrushInfo::SetErase, 8.5, 0.6, true, false },
};

} // namespace

// The file name is added directly, so settingsFolder has to end in a separator.
std::string TFormBrush::BrushGroupPath(int32_t group) const
{
    return m_main.settingsFolder + std::string(BrushGroupFileName(group));
}

// Reads every group even after one fails, and keeps each status for SaveBrushGroups. The result
// tells only whether group 0 was read.
bool TFormBrush::LoadBrushGroups()
{
    bool first = false;
    for (int32_t g = 0; g < kBrushGroupCount; ++g) {
        const bool read = ReadBrushSet(BrushGroupPath(g), brushGroups[static_cast<size_t>(g)], m_services.scriptHost,
            &groupStatus[static_cast<size_t>(g)]);
        if (g == 0)
            first = read;
    }
    return first;
}

// Returns false if any write or removal failed, but still goes through the remaining groups. An
// empty group has its file removed, so its old brushes don't come back at the next load.
bool TFormBrush::SaveBrushGroups()
{
    bool saved = true;
    for (int32_t g = 0; g < kBrushGroupCount; ++g) {
        // The user's brushes are still in a file that did not read; it
        // stays for them to repair.
        if (groupStatus[static_cast<size_t>(g)] == TBrushSetStatus::Broken)
            continue;
        const std::string path = BrushGroupPath(g);
        const std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(g)];
        if (!group.empty()) {
            // The write stands left of &&, so it runs even when an earlier group has already
            // failed.
            saved = WriteBrushSet(path, group) && saved;
            continue;
        }
        // With an error code passed in, remove reports a failure through it instead of throwing,
        // and the loop goes on.
        std::error_code error;
        std::filesystem::remove(path, error); // a missing file is no error
        saved = !error && saved;
    }
    return saved;
}

// Appends to the list and leaves what is already there.
void TFormBrush::AddFactoryBrushes(std::vector<CBrushInfo>& brushes)
{
    for (const TFactoryBrush& f : kFactoryBrushes) {
        CBrushInfo& b = brushes.emplace_back();
        // Size and pressure come before the kind, and the name, opacity and soft edge after it, so
        // the table's softEdge has the last word.
        b.SetSizeAndPressure(f.size, true, f.pressTrans, f.minR);
        (b.*f.setType)();
        b.name = f.name;
        b.alpha = 1.0;
        b.softEdge = f.softEdge;
    }
}

// Gives -1 when the combo has no row selected, as while RefreshGroupLists empties it, or when its
// row is no group. Callers take a negative result as a reason to stop.
int32_t TFormBrush::ShownGroup() const
{
    const int32_t g = ComboBoxBrush->currentIndex();
    return g >= 0 && g < kBrushGroupCount ? g : -1;
}

// Returns null without a list, without a shown group or when the selection lies outside it. The
// pointer leads into the group's vector, so don't use it after a push_back or erase on that group.
CBrushInfo* TFormBrush::SelectedBrush()
{
    const int32_t g = ShownGroup();
    if (g < 0 || !brushList)
        return nullptr;
    std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(g)];
    const int32_t s = brushList->selected;
    return s >= 0 && s < static_cast<int32_t>(group.size()) ? &group[static_cast<size_t>(s)] : nullptr;
}

// Returns -1 only when no group is shown. An empty group or a selection outside it still counts as
// success and applies the control's default brush.
int32_t TFormBrush::ApplySelectedBrush()
{
    if (ShownGroup() < 0)
        return -1;
    CMangaControl& control = *m_services.control;
    if (CBrushInfo* brush = SelectedBrush()) {
        control.SetBrushInfo(brush);
        CBrushInfo::LoadScriptParams(m_services.scriptHost, *brush, false);
    } else {
        control.SetBrushInfo(&control.defaultBrush);
    }
    // The brush control panel loads the stroke's brush too; taken here, a
    // stroke draws with the applied brush whichever panels are built.
    control.LoadStrokeBrush(m_services.toolMode);
    m_services.align->ResetMarks();
    if (TMDIChild* window = ActiveDocumentWindow(m_main))
        window->RedrawDocument();
    Announce(m_main, ChangeOf(&TChange::brush));
    return 0;
}

void TFormBrush::SaveBrushGroupView()
{
    const int32_t g = ShownGroup();
    if (page != 0 || g < 0 || !brushList)
        return;
    groupViewState[static_cast<size_t>(g)] = { brushList->selected, m_bar->Position() };
}

// The common end of every change to a group's length. An index of -1 is allowed and leads to the
// default brush. The view is saved last, so it records the scroll position after the new layout.
// brushList must exist, which the callers have checked.
void TFormBrush::Reselect(int32_t index)
{
    brushList->Select(index);
    ApplySelectedBrush();
    brushList->UpdatePreview();
    FormResize();
    SaveBrushGroupView();
}

void TFormBrush::SelectNextBrush()
{
    const int32_t g = ShownGroup();
    if (g < 0 || !brushList)
        return;
    const int32_t n = static_cast<int32_t>(brushGroups[static_cast<size_t>(g)].size());
    // Stops at the last brush instead of wrapping round. In an empty group n - 1 is -1, which
    // means no selection.
    brushList->Select(std::min(brushList->selected + 1, n - 1));
    SaveBrushGroupView();
    ApplySelectedBrush();
    Repaint();
}

void TFormBrush::SelectPrevBrush()
{
    if (ShownGroup() < 0 || !brushList)
        return;
    // Stops at 0. In an empty group this selects 0, which SelectedBrush rejects, so the default
    // brush is applied.
    brushList->Select(std::max(brushList->selected - 1, 0));
    SaveBrushGroupView();
    ApplySelectedBrush();
    Repaint();
}

// The brush is the starting point the dialog opens with. It joins the group only after OK; on
// cancel neither the group nor the caller's brush has changed.
void TFormBrush::AddBrush(CBrushInfo& brush)
{
    const int32_t g = ShownGroup();
    if (g < 0 || !brushList || !designer)
        return;
    designer->LoadBrush(brush);
    if (!designer->Execute())
        return;
    designer->StoreBrush(brush);
    std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(g)];
    group.push_back(brush);
    Reselect(static_cast<int32_t>(group.size()) - 1);
}

void TFormBrush::BrushAddItemClick()
{
    CBrushInfo brush;
    AddBrush(brush);
}

void TFormBrush::BrushCopyItemClick()
{
    const CBrushInfo* selected = SelectedBrush();
    if (!selected)
        return;
    // A copy by value, because selected points into the same vector that push_back may move.
    CBrushInfo copy = *selected;
    const std::string suffix = GetMessageText(kMsgCopySuffix);
    // The suffix is added once only, so a copy of a copy has the same name as the first copy.
    if (copy.name.find(suffix) == std::string::npos)
        copy.name += suffix;
    std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(ShownGroup())];
    group.push_back(std::move(copy));
    Reselect(static_cast<int32_t>(group.size()) - 1);
}

void TFormBrush::BrushDeleteItemClick()
{
    const CBrushInfo* selected = SelectedBrush();
    if (!selected)
        return;
    const std::string question = "要删除该画笔吗？\n\n" + selected->name;
    if (AppMessageBox(static_cast<QWidget*>(this), question, kIconInformation, kButtonsOkCancel) != kResultOk)
        return;
    std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(ShownGroup())];
    const int32_t s = brushList->selected;
    group.erase(group.begin() + s);
    // Selects the brush that slid into the gap. Deleting 2 of 0 to 4 selects 2 again, deleting 4
    // selects 3, and deleting the only brush gives -1.
    Reselect(std::min(s, static_cast<int32_t>(group.size()) - 1));
}

void TFormBrush::MoveBrushToGroup(int32_t target)
{
    const CBrushInfo* selected = SelectedBrush();
    if (!selected || target < 0 || target >= kBrushGroupCount)
        return;
    // Taken out before the erase, which would overwrite or destroy the brush selected points to.
    CBrushInfo moved = *selected;
    std::vector<CBrushInfo>& group = brushGroups[static_cast<size_t>(ShownGroup())];
    const int32_t s = brushList->selected;
    group.erase(group.begin() + s);
    brushGroups[static_cast<size_t>(target)].push_back(std::move(moved));
    // Selects the brush before the one that left: moving 3 selects 2, and moving 0 selects 0. If
    // the group is now empty, 0 matches no brush and the default one is applied.
    Reselect(std::max(s - 1, 0));
}

// Edits the brush in its place, so the group keeps its length and the pointer stays good for
// ApplySelectedBrush. Returns true only when the dialog was accepted and the brush stored.
bool TFormBrush::EditSelectedBrush()
{
    CBrushInfo* selected = SelectedBrush();
    if (!selected)
        return false;
    brushList->ResetPreviewSeed();
    if (!designer)
        return false;
    designer->LoadBrush(*selected);
    if (!designer->Execute())
        return false;
    designer->StoreBrush(*selected);
    ApplySelectedBrush();
    brushList->UpdatePreview();
    Repaint();
    return true;
}

void TFormBrush::BrushPropertyItemClick()
{
    EditSelectedBrush();
}

// Delete and move need a selection inside the group, while copy and properties only need one other
// than -1. Their handlers check SelectedBrush again, so a selection of 0 in an empty group does
// nothing.
void TFormBrush::BrushItemClick()
{
    const int32_t s = brushList ? brushList->selected : -1;
    const bool inside = SelectedBrush() != nullptr;
    BrushDeleteItem->setEnabled(inside);
    BrushMoveItem->setEnabled(inside);
    BrushCopyItem->setEnabled(s != -1);
    BrushPropertyItem->setEnabled(s != -1);
    UpdateMoveMenu();
}

void TFormBrush::UpdateMoveMenu()
{
    const int32_t g = ShownGroup();
    for (int32_t i = 0; i < kBrushGroupCount; ++i) {
        QAction* item = BrushMoveItems[static_cast<size_t>(i)];
        // The shown group can't be chosen as the target of a move.
        item->setEnabled(i != g);
        item->setText(QString::fromStdString(GroupLabel("Brush", i)));
    }
}

// Attaches the list to the newly shown group before selecting, as the remembered index belongs to
// that group. The scroll position is restored last, once the list has been laid out.
void TFormBrush::ComboBoxBrushSelect()
{
    const int32_t g = ShownGroup();
    if (g < 0 || !brushList)
        return;
    brushList->Attach(m_bar.get(), PanelBrush->height(), &brushGroups[static_cast<size_t>(g)]);
    // A copy, so the scroll value used at the end is the one stored before the calls in between.
    const TGroupView remembered = groupViewState[static_cast<size_t>(g)];
    brushList->Select(remembered.selected);
    ApplySelectedBrush();
    UpdateNameLabel();
    UpdateBrushBoxCursor();
    FormResize();
    SetScrollPosition(*m_bar, remembered.scroll);
}

std::string TFormBrush::GroupLabel(const char* section, int32_t group) const
{
    // The labels the main window holds now; the label store keeps what was
    // read at start-up until the close writes them back.
    const TGroupLabels& labels = m_main.groupLabels;
    // Compares the text, not the pointer. Every section other than "Pattern" gets the brush
    // labels.
    const TGroupLabels::TLabels& list = std::string_view(section) == "Pattern" ? labels.pattern : labels.brush;
    return group >= 0 && group < kBrushGroupCount ? list[static_cast<size_t>(group)] : std::string();
}

// The group must be a valid index: the default is looked up without a check, unlike in GroupLabel,
// which answers a bad index with an empty string.
std::string TFormBrush::GroupText(const char* section, int32_t group) const
{
    const std::string label = GroupLabel(section, group);
    return label.empty() ? kGroupDefaults[group] : label;
}

// Refills both combos and the tree from the labels and the folders under "tone/". The flag is up
// throughout, because clearing and filling a combo changes its current row. For the same reason
// each row is noted before its combo is cleared.
void TFormBrush::RefreshGroupLists()
{
    listsRefilling = true;
    const int brushIndex = ComboBoxBrush->currentIndex();
    ComboBoxBrush->clear();
    for (int32_t g = 0; g < kBrushGroupCount; ++g)
        ComboBoxBrush->addItem(QString::fromStdString(GroupText("Brush", g)));
    ComboBoxBrush->setCurrentIndex(brushIndex);

    TreeView->clear();
    const int textureIndex = ComboBoxTexture->currentIndex();
    ComboBoxTexture->clear();
    const auto addEntry
        = [this](const QString& text) { TreeView->addTopLevelItem(new QTreeWidgetItem(QStringList { text })); };
    // Pattern groups come first and folders after them, in the combo and the tree alike, so a row
    // below kBrushGroupCount is always a group.
    for (int32_t g = 0; g < kBrushGroupCount; ++g) {
        const QString text = QString::fromStdString(GroupText("Pattern", g));
        ComboBoxTexture->addItem(text);
        addEntry(text);
    }
    CFolderEnum folders;
    folders.Enumerate(m_main.settingsFolder + "tone/");
    for (int i = 0; i < folders.GetCount(); ++i) {
        const std::string path = folders.GetFolder(i);
        // Keeps the last part of the path: ".../tone/dots" gives "dots". A path without a slash is
        // kept whole, since npos + 1 is 0.
        const QString name = QString::fromStdString(path.substr(path.find_last_of('/') + 1));
        ComboBoxTexture->addItem(name);
        if (ComboBoxTexture->count() >= kMaxTextureItems)
            break;
        addEntry(name);
    }
    // Restored by position, not by name, so if the folders have changed the row may now show
    // another one.
    ComboBoxTexture->setCurrentIndex(textureIndex);
    listsRefilling = false;
}

} // namespace kiln
