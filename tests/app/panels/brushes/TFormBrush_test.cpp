// The brush window's groups: the files they come from and go to, the
// factory brushes of a first start, the brush menu's commands and the
// group lists. After every command the tool state draws with the selected
// brush (or its own default), never with a moved or freed one.
#include "app/panels/brushes/TFormBrush.h"

#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/IBrushDesigner.h"
#include "app/shell/FormTable.h"
#include "brush/TBrushType.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "lists/CMangaBrushListView.h"
#include "lists/CMangaTextureView.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// A designer that answers with a set result and stores a set name and size.
class FakeDesigner : public IBrushDesigner {
public:
    // Keeping the names lets a test see which brush a command handed over, such as "NONAME" for a
    // newly added one.
    void LoadBrush(const CBrushInfo& brush) override { loaded.push_back(brush.name); }
    bool Execute() override { return ok; }
    // Overwrites the name and both radius fields, so an accepted dialog leaves a mark that Names()
    // and a check of R can find.
    void StoreBrush(CBrushInfo& brush) const override
    {
        brush.name = name;
        brush.size = brush.R = 23.5;
    }
    // What Execute() answers: false plays the cancelled dialog, after which the form must not take
    // anything from StoreBrush.
    bool ok = true;
    std::string name = "new";
    std::vector<std::string> loaded;
};

// The fixture makes the main form but not the brush window, so a test can first put group files
// and labels in place and then call Create() to have them read.
class TFormBrushTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetMessageBoxBackend(&boxes);
        main = test::MakeScratchMainForm(scratch, services);
    }
    // The box backend points at a member of this fixture, so it is taken out before the fixture
    // dies. The base goes first, which leaves a box raised while it tears down with something to
    // answer it.
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetMessageBoxBackend(nullptr);
    }
    // The name is joined on without a separator, so the folder string has to end in one.
    std::string Settings(const std::string& name) const { return main->settingsFolder + name; }
    // Binary mode keeps the text byte for byte, which the test comparing the file before and after
    // a save relies on. The unnamed stream closes at the end of its statement, so the form can
    // read the file right after.
    void Put(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(main->settingsFolder);
        std::ofstream(Settings(name), std::ios::binary) << text;
    }
    // Creates the brush window from the files as they are now; what is put in the folder later is
    // not part of the loaded groups. The fake designer replaces the form's own, so commands get
    // their answer without a dialog. The fixture keeps ownership of it.
    TFormBrush& Create()
    {
        test::CreateForms(*main, { "FormBrush" });
        form = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        EXPECT_NE(form, nullptr);
        form->designer = &designer;
        return *form;
    }
    // This is the form's own vector, not a copy: changes made here are what the commands see.
    // Addresses of its brushes hold only until the vector grows or is reordered.
    std::vector<CBrushInfo>& Group(int g) { return form->brushGroups[static_cast<size_t>(g)]; }
    // Joins the names with commas in list order, so one comparison checks content and order
    // together; an empty group gives an empty string.
    std::string Names(int g)
    {
        std::string out;
        for (const CBrushInfo& b : Group(g))
            out += (out.empty() ? "" : ",") + b.name;
        return out;
    }
    int32_t Selected() const { return form->brushList->selected; }
    // The tool state draws with the selected brush, or its own default when
    // nothing is selected.
    void ExpectToolStateOnSelection() const
    {
        CMangaControl& control = *services.control;
        CBrushInfo* expected = form->SelectedBrush();
        if (!expected)
            expected = &control.defaultBrush;
        // Addresses are compared, not contents. A copy, or a pointer left behind when the group's
        // vector moved its brushes, would fail here even if the fields were equal. The control and
        // its stroke each answer for their brush, so both are checked.
        EXPECT_EQ(control.GetBrushInfo(), expected);
        EXPECT_EQ(control.stroke.GetBrushInfo(), expected);
    }
    // Three pens "a", "b", "c" in group 0, "a" selected and applied.
    void ThreePens()
    {
        // The file has to be there before Create(), or the window would start with the factory
        // brushes instead.
        Put("brush.xml",
            "<Brushes><Brush type=\"pen\" name=\"a\" R=\"5\" /><Brush type=\"pen\" name=\"b\" R=\"6\" />"
            "<Brush type=\"pen\" name=\"c\" R=\"7\" /></Brushes>");
        Create();
        form->ApplySelectedBrush();
    }

    // Answers OK unless a test sets another answer, and keeps each question in asked, so tests can
    // also show that no question came up.
    test::AnsweringBoxes boxes { kResultOk };
    FakeDesigner designer;
    TFormBrush* form = nullptr;
};

TEST_F(TFormBrushTest, FirstStartGivesTheFactoryBrushesAndCloseWritesThem)
{
    // These files are valid but hold no brushes. Groups 1 to 5 load empty from them, and the save
    // at the end must remove them. Group 0 has no file at all, which brings in the factory set.
    for (const char* letter : { "A", "B", "C", "D", "E" })
        Put(std::string("brush") + letter + ".xml", "<Brushes />");
    Create();
    EXPECT_EQ(Names(0), "钢笔,铅笔,喷枪,水彩,描边笔,圆笔,模糊,橡皮擦");
    for (int g = 1; g < kBrushGroupCount; ++g)
        EXPECT_TRUE(Group(g).empty()) << g;
    // The rows stand in the order of the names above. The radius r is expected in both R and size,
    // and the length of values is the expected parameter count, so an empty list means a brush
    // without parameters.
    const struct {
        uint8_t type;
        double r, minR;
        bool pressTrans, softEdge;
        std::vector<int32_t> values;
    } rows[] = {
        { kBrushPen, 15, 0, false, false, {} },
        { kBrushPen, 10, 0.3, true, false, {} },
        { kBrushAir, 50, 0.8, true, false, {} },
        { kBrushWatercolour, 40, 0.7, true, true, { 55, 50 } },
        { kBrushEdge, 20, 0.2, false, false, { 25 } },
        { kBrushRound, 80, 0.65, false, false, { 60, 35, 20 } },
        { kBrushBlur, 40, 0.7, true, false, { 50 } },
        { kBrushErase, 8.5, 0.6, true, false, {} },
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const CBrushInfo& b = Group(0)[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.type, rows[i].type);
        EXPECT_EQ(b.R, rows[i].r);
        EXPECT_EQ(b.size, rows[i].r);
        // Values such as 0.3 and 0.65 have no exact binary form, so this check allows a few units
        // in the last place.
        EXPECT_DOUBLE_EQ(b.minR, rows[i].minR);
        EXPECT_TRUE(b.pressWidth);
        EXPECT_EQ(b.pressTrans, rows[i].pressTrans);
        EXPECT_EQ(b.softEdge, rows[i].softEdge);
        EXPECT_EQ(b.alpha, 1.0);
        EXPECT_EQ(b.control, 1.0);
        // Stops the test on a wrong count, because the loop below reads as many values as the row
        // lists.
        ASSERT_EQ(b.property.count, static_cast<int32_t>(rows[i].values.size()));
        for (size_t j = 0; j < rows[i].values.size(); ++j)
            EXPECT_EQ(b.property.values[j], rows[i].values[j]);
    }
    // Index 4 is the edge brush, whose one parameter stands at 25 within 5 to 80.
    EXPECT_EQ(Group(0)[4].property.mins[0], 5);
    EXPECT_EQ(Group(0)[4].property.maxs[0], 80);

    // Selected and current from the start.
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(form->ApplySelectedBrush(), 0);
    ExpectToolStateOnSelection();
    EXPECT_EQ(services.control->GetBrushInfo()->name, "钢笔");

    ASSERT_TRUE(form->SaveBrushGroups());
    std::vector<CBrushInfo> saved;
    // Reading the file back shows what the save really wrote: all eight brushes in order, with the
    // 8.5 of the last one not rounded.
    ASSERT_TRUE(ReadBrushSet(Settings("brush.xml"), saved, services.scriptHost));
    std::vector<double> radii;
    for (const CBrushInfo& b : saved)
        radii.push_back(b.R);
    EXPECT_EQ(radii, (std::vector<double> { 15, 10, 50, 40, 20, 80, 40, 8.5 }));
    for (const char* letter : { "A", "B", "C", "D", "E" })
        EXPECT_FALSE(std::filesystem::exists(Settings(std::string("brush") + letter + ".xml"))) << letter;
}

TEST_F(TFormBrushTest, GroupZeroFileDecidesBetweenItsBrushesAndTheFactorySet)
{
    // Where nothing usable was read the factory set steps in, but only a file that parsed cleanly
    // is written over. The empty set is therefore replaced by the eight brushes, while a wrong
    // root, a cut-off tag and a bad number leave the user's text alone.
    const struct {
        const char* text;
        const char* names;
        // What the close leaves in the file: a damaged file stays as it was.
        bool rewritten;
    } cases[] = {
        { "<Other><Brush type=\"pen\" name=\"x\" /></Other>", "钢笔,铅笔,喷枪,水彩,描边笔,圆笔,模糊,橡皮擦", false },
        { "<Brushes></Brushes>", "钢笔,铅笔,喷枪,水彩,描边笔,圆笔,模糊,橡皮擦", true },
        { "<Brushes", "钢笔,铅笔,喷枪,水彩,描边笔,圆笔,模糊,橡皮擦", false },
        { "<Brushes><Brush type=\"air\" name=\"mine\" R=\"33\" /></Brushes>", "mine", true },
        // A brush that stopped at a bad number is kept, but counts as none.
        { "<Brushes><Brush type=\"air\" name=\"half\" R=\"x\" /></Brushes>",
            "half,钢笔,铅笔,喷枪,水彩,描边笔,圆笔,模糊,橡皮擦", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new main form for each case keeps the groups loaded for one case out of the next.
        main = test::MakeScratchMainForm(scratch, services);
        Put("brush.xml", c.text);
        Create();
        EXPECT_EQ(Names(0), c.names);
        // Leaving a damaged file alone counts as success, so the save answers true in every row.
        EXPECT_TRUE(form->SaveBrushGroups());
        const std::string after = test::ScratchFolder::Slurp(Settings("brush.xml"));
        // Compares the whole text. The file with "mine" counts as rewritten too, since the saved
        // form of the brush differs from the short text put in.
        EXPECT_EQ(after != c.text, c.rewritten);
    }
}

TEST_F(TFormBrushTest, SaveDeletesEmptyGroupsAndReportsWhatFailed)
{
    Create();
    // An emptied group 0 leaves no file behind.
    Put("brush.xml", "<Brushes />");
    Group(0).clear();
    // Group 0 belongs to brush.xml and groups 1 to 5 to brushA.xml to brushE.xml, so a brush in
    // group 3 has to turn up in brushC.xml.
    Group(3).push_back(CBrushInfo());
    EXPECT_TRUE(form->SaveBrushGroups());
    EXPECT_FALSE(std::filesystem::exists(Settings("brush.xml")));
    EXPECT_TRUE(std::filesystem::exists(Settings("brushC.xml")));

    // A group file that cannot be deleted, and one that cannot be written.
    std::filesystem::create_directories(Settings("brushA.xml/x"));
    // Group 1 is empty, so the save tries to delete brushA.xml. That is now a folder with
    // something in it, which a plain remove refuses.
    EXPECT_FALSE(form->SaveBrushGroups());
    std::filesystem::remove_all(Settings("brushA.xml"));
    EXPECT_TRUE(form->SaveBrushGroups());
    std::filesystem::remove(Settings("brushC.xml"));
    // The same trick for writing: group 3 still holds a brush, and a folder standing at brushC.xml
    // cannot be opened as a file.
    std::filesystem::create_directories(Settings("brushC.xml/y"));
    EXPECT_FALSE(form->SaveBrushGroups());
}

TEST_F(TFormBrushTest, CopyAppendsOneSuffixAndSelectsTheCopy)
{
    Create();
    // The eight factory brushes take indexes 0 to 7, so the copy of the first lands at 8.
    // Appending may move the whole vector, so the tool state has to be given the new address.
    form->BrushCopyItemClick();
    EXPECT_EQ(Group(0).back().name, "钢笔 副本");
    EXPECT_EQ(Selected(), 8);
    ExpectToolStateOnSelection();
    // The selected brush is now the copy itself. Its name already ends in the suffix, so the
    // second copy gets the same name and not a doubled ending.
    form->BrushCopyItemClick();
    EXPECT_EQ(Group(0).back().name, "钢笔 副本");
    EXPECT_EQ(Group(0).size(), 10u);
    EXPECT_EQ(Selected(), 9);
    ExpectToolStateOnSelection();
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(TFormBrushTest, DeleteAsksAndKeepsTheSelectionInsideTheGroup)
{
    ThreePens();
    // The last brush is chosen and applied, so that deleting it takes away both the selected index
    // and the brush the tool state points to.
    form->brushList->Select(2);
    form->ApplySelectedBrush();
    boxes.answer = kResultCancel;
    form->BrushDeleteItemClick();
    EXPECT_EQ(Names(0), "a,b,c");
    // An assert, because the next line reads the first question.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "要删除该画笔吗？\n\nc");
    EXPECT_EQ(boxes.lastIcon, kIconInformation);
    EXPECT_EQ(boxes.lastButtons, kButtonsOkCancel);

    boxes.answer = kResultOk;
    form->BrushDeleteItemClick();
    EXPECT_EQ(Names(0), "a,b");
    // Index 2 no longer exists, so the selection drops to the new last brush, "b".
    EXPECT_EQ(Selected(), 1);
    ExpectToolStateOnSelection();
    form->brushList->Select(0);
    form->BrushDeleteItemClick();
    EXPECT_EQ(Names(0), "b");
    // With "a" gone from the front the index stays 0 and now means "b". The tool state has to be
    // set again even though the number did not change.
    EXPECT_EQ(Selected(), 0);
    ExpectToolStateOnSelection();
    form->BrushDeleteItemClick();
    EXPECT_EQ(Names(0), "");
    EXPECT_EQ(Selected(), -1);
    // An emptied group leaves no brush to point at, so the control falls back to its own default
    // brush.
    EXPECT_EQ(services.control->GetBrushInfo(), &services.control->defaultBrush);
    ExpectToolStateOnSelection();
    // Nothing selected: no question.
    form->BrushDeleteItemClick();
    // One cancelled and three confirmed deletions make four; the fifth call, with nothing
    // selected, added none.
    EXPECT_EQ(boxes.asked.size(), 4u);
}

// Each item of the brush menu, picked as a user does, runs its command on
// the selected brush.
TEST_F(TFormBrushTest, BrushMenuItemsRunTheirCommandsOnTheSelectedBrush)
{
    // Both the add and the property command store this name, so the position of "edited" tells
    // them apart: at the end for a new brush, in place of "b" for a changed one.
    designer.name = "edited";
    const struct {
        const char* item;
        const char* names;
    } cases[] = {
        { "BrushDeleteItem", "a,c" },
        { "BrushCopyItem", "a,b,c,b 副本" },
        { "BrushAddItem", "a,b,c,edited" },
        { "BrushPropertyItem", "a,edited,c" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        main = test::MakeScratchMainForm(scratch, services);
        ThreePens();
        form->brushList->Select(1);
        form->ApplySelectedBrush();
        // Stands in for opening the menu, so the items are prepared for the selection before one
        // is picked.
        emit form->BrushItem->aboutToShow();
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        // Triggering a disabled action does nothing, so this tells a disabled item apart from a
        // command that failed.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(Names(0), c.names);
        ExpectToolStateOnSelection();
    }
}

TEST_F(TFormBrushTest, MoveSendsTheBrushToTheEndOfAnotherGroup)
{
    ThreePens();
    Group(2).push_back(CBrushInfo());
    form->MoveBrushToGroup(2);
    EXPECT_EQ(Names(0), "b,c");
    EXPECT_EQ(Names(2), "NONAME,a");
    // The index stays 0 and passes to "b", which moved up into the place of "a".
    EXPECT_EQ(Selected(), 0);
    ExpectToolStateOnSelection();
    form->brushList->Select(1);
    form->MoveBrushToGroup(5);
    EXPECT_EQ(Names(0), "b");
    // "c" was last at index 1, so the selection falls back to 0; moving the only remaining brush
    // then leaves -1.
    EXPECT_EQ(Selected(), 0);
    form->MoveBrushToGroup(1);
    EXPECT_EQ(Selected(), -1);
    ExpectToolStateOnSelection();
    EXPECT_EQ(Names(1), "b");
}

TEST_F(TFormBrushTest, NextAndPreviousStopAtTheEnds)
{
    ThreePens();
    form->brushList->Select(-1);
    form->SelectPrevBrush();
    // With nothing selected, stepping back picks the first brush instead of staying at -1.
    EXPECT_EQ(Selected(), 0);
    form->SelectPrevBrush();
    EXPECT_EQ(Selected(), 0);
    form->SelectNextBrush();
    form->SelectNextBrush();
    EXPECT_EQ(Selected(), 2);
    form->SelectNextBrush();
    EXPECT_EQ(Selected(), 2);
    ExpectToolStateOnSelection();
    // Stepping also updates what the group remembers, so the choice survives a switch to another
    // group.
    EXPECT_EQ(form->groupViewState[0].selected, 2);
    // The previous one becomes the tool's brush as well.
    form->SelectPrevBrush();
    EXPECT_EQ(Selected(), 1);
    ExpectToolStateOnSelection();
}

TEST_F(TFormBrushTest, AddAndPropertiesGoThroughTheDesigner)
{
    ThreePens();
    designer.ok = false;
    form->BrushAddItemClick();
    EXPECT_EQ(Names(0), "a,b,c");
    // The designer was shown a default brush, but the cancel kept it out of the group.
    EXPECT_EQ(designer.loaded, (std::vector<std::string> { "NONAME" }));
    designer.ok = true;
    form->BrushAddItemClick();
    EXPECT_EQ(Names(0), "a,b,c,new");
    EXPECT_EQ(Group(0).back().R, 23.5);
    EXPECT_EQ(Selected(), 3);
    ExpectToolStateOnSelection();

    form->brushList->Select(1);
    designer.name = "edited";
    EXPECT_TRUE(form->EditSelectedBrush());
    EXPECT_EQ(Names(0), "a,edited,c,new");
    ExpectToolStateOnSelection();
    designer.ok = false;
    EXPECT_FALSE(form->EditSelectedBrush());
    form->brushList->Select(-1);
    designer.ok = true;
    // The designer would accept, so false here comes from the missing selection alone.
    EXPECT_FALSE(form->EditSelectedBrush());

    // Without a designer nothing is added or changed.
    form->designer = nullptr;
    form->BrushAddItemClick();
    form->brushList->Select(0);
    EXPECT_FALSE(form->EditSelectedBrush());
    EXPECT_EQ(Names(0), "a,edited,c,new");
}

TEST_F(TFormBrushTest, EachGroupRemembersWhereItsListWasScrolled)
{
    std::string xml = "<Brushes>";
    // Forty rows of 20 pixels make 800, far more than a window 300 high can show, so the bar gets
    // a real range.
    for (int i = 0; i < 40; ++i)
        xml += "<Brush type=\"pen\" name=\"p" + std::to_string(i) + "\" R=\"5\" />";
    Put("brush.xml", xml + "</Brushes>");
    Create();
    form->resize(240, 300);
    form->show();
    form->FormResize();
    // A scroll bar clamps its value to its range, so the maximum must lie above the 117 set next,
    // or the later comparison would test a clamped number.
    ASSERT_GT(form->ScrollBarY->maximum(), 120);
    form->ScrollBarY->setValue(117); // as the user drags the bar
    form->ComboBoxBrush->setCurrentIndex(3);
    form->ComboBoxBrushSelect();
    form->ComboBoxBrush->setCurrentIndex(0);
    form->ComboBoxBrushSelect();
    EXPECT_EQ(form->ScrollBarY->value(), 117);
}

TEST_F(TFormBrushTest, EachPageShowsOnlyItsOwnMenusAndPanels)
{
    ThreePens();
    form->show();
    // Each row: shown on the brush page, hidden on the pattern page, or the
    // other way round.
    const struct {
        const char* name;
        // A callable, not a stored value, because each row is asked again after every page switch.
        std::function<bool()> shown;
        bool onBrushPage;
    } rows[] = {
        { "brush menu", [this] { return form->BrushItem->menuAction()->isVisible(); }, true },
        { "brush view menu", [this] { return form->ViewBrushItem->menuAction()->isVisible(); }, true },
        { "brush panel", [this] { return !form->PanelBrush->isHidden(); }, true },
        { "pattern menu", [this] { return form->TextureItemAction->isVisible(); }, false },
        { "pattern view menu", [this] { return form->ViewPatternItem->menuAction()->isVisible(); }, false },
        { "pattern panel", [this] { return !form->PanelTexture->isHidden(); }, false },
        { "group tree", [this] { return !form->TreeView->isHidden(); }, false },
    };
    // The return to page 0 checks that a switch also brings back what the one before it hid.
    for (const int32_t page : { 0, 1, 0 }) {
        form->SetPage(page);
        // Both sides must agree: on page 1 a pattern row has onBrushPage false and page == 0 is
        // false too, so it is expected to show.
        for (const auto& row : rows)
            EXPECT_EQ(row.shown(), row.onBrushPage == (page == 0)) << row.name << " on page " << page;
    }
}

TEST_F(TFormBrushTest, RightDragReordersAndTheAppliedBrushFollows)
{
    ThreePens();
    CMangaBrushListView& list = *form->brushList;
    // The points below count on list mode with its rows of 20 pixels.
    ASSERT_EQ(list.GetViewMode(), 1);
    const int32_t top = list.top;
    list.Select(2);
    form->ApplySelectedBrush();
    // 43 pixels below the top lies in row 2, which covers 40 to 59, and the move ends in row 0. So
    // "c" is dropped in front of "a".
    list.MouseDown(5, top + 2 * 20 + 3, true);
    list.MouseMove(5, top + 3);
    const TBrushListEvent dropped = list.MouseUp();
    ASSERT_EQ(dropped.event, 1);
    // The tool state was given the address of slot 2, which holds "b" after the drop. Applying the
    // selection again points it at "c" in slot 0.
    form->ApplySelectedBrush();
    EXPECT_EQ(Names(0), "c,a,b");
    EXPECT_EQ(Selected(), 0);
    ExpectToolStateOnSelection();
    EXPECT_EQ(services.control->GetBrushInfo()->name, "c");
}

// The copy a command made stays chosen in its group when another group has
// been shown in between.
TEST_F(TFormBrushTest, ACopiedBrushStaysChosenWhenItsGroupIsShownAgain)
{
    ThreePens();
    form->brushList->Select(1);
    // Makes the group remember index 1 first. If the copy command did not update that, coming back
    // would select "b" instead of the copy at 3.
    form->SaveBrushGroupView();
    form->BrushCopyItemClick();
    ASSERT_EQ(Group(0).size(), 4u);
    EXPECT_EQ(Selected(), 3);
    for (const int group : { 2, 0 }) {
        form->ComboBoxBrush->setCurrentIndex(group);
        form->ComboBoxBrushSelect();
    }
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(services.control->GetBrushInfo(), &Group(0)[3]);
}

TEST_F(TFormBrushTest, EachGroupRemembersItsSelectionAndTheMenuFollowsIt)
{
    ThreePens();
    // Set after the window was created, so the menu has to take the labels when it opens.
    main->groupLabels.brush[1] = ""; // an empty label
    main->groupLabels.brush[2] = "Inks";
    for (int i = 0; i < 4; ++i)
        Group(2).push_back(CBrushInfo());
    form->brushList->Select(1);
    form->SaveBrushGroupView();
    form->ComboBoxBrush->setCurrentIndex(2);
    form->ComboBoxBrushSelect();
    EXPECT_EQ(Selected(), 0); // the remembered slot of a fresh group
    form->brushList->Select(3);
    form->SaveBrushGroupView();
    form->ApplySelectedBrush();
    ExpectToolStateOnSelection();
    EXPECT_EQ(services.control->GetBrushInfo(), &Group(2)[3]);

    form->BrushItemClick();
    EXPECT_TRUE(form->BrushDeleteItem->isEnabled());
    // The group on show is no target for a move, so its own item is disabled.
    EXPECT_FALSE(form->BrushMoveItems[2]->isEnabled());
    EXPECT_TRUE(form->BrushMoveItems[0]->isEnabled());
    // The move items show the labels as they are, empty ones empty.
    EXPECT_EQ(form->BrushMoveItems[2]->text().toStdString(), "Inks");
    EXPECT_EQ(form->BrushMoveItems[1]->text().toStdString(), "");

    form->ComboBoxBrush->setCurrentIndex(0);
    form->ComboBoxBrushSelect();
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(services.control->GetBrushInfo(), &Group(0)[1]);

    form->ComboBoxBrush->setCurrentIndex(4);
    form->ComboBoxBrushSelect();
    // Group 4 is empty, so there is nothing to select and the commands that need a brush are
    // disabled.
    EXPECT_EQ(Selected(), -1);
    form->BrushItemClick();
    EXPECT_FALSE(form->BrushDeleteItem->isEnabled());
    EXPECT_FALSE(form->BrushMoveItem->isEnabled());
    EXPECT_FALSE(form->BrushCopyItem->isEnabled());
    ExpectToolStateOnSelection();
}

TEST_F(TFormBrushTest, GroupListsTakeLabelsAndAtMost244ToneSets)
{
    for (int i = 0; i < 260; ++i) {
        char name[16];
        // Three digits with leading zeros make the order by name the same as the order by number,
        // which the checks on set000 and set243 need.
        std::snprintf(name, sizeof name, "tone/set%03d", i);
        std::filesystem::create_directories(Settings(name));
    }
    main->groupLabels.brush[0] = "Main";
    main->groupLabels.pattern[3] = "Dots";
    Create();
    // Both choices are made before the refresh, to show that filling the lists anew keeps them.
    form->ComboBoxTexture->setCurrentIndex(3);
    form->ComboBoxBrush->setCurrentIndex(1);
    form->RefreshGroupLists();
    EXPECT_EQ(form->ComboBoxBrush->itemText(0).toStdString(), "Main");
    EXPECT_EQ(form->ComboBoxBrush->itemText(1).toStdString(), "A");
    EXPECT_EQ(form->ComboBoxBrush->currentIndex(), 1);
    // Six fixed groups and 244 sets make 250 entries, so set n stands at index 6 + n and the last
    // is set243. The tree holds one entry fewer and ends with set242 at index 248.
    ASSERT_EQ(form->ComboBoxTexture->count(), 250);
    EXPECT_EQ(form->TreeView->topLevelItemCount(), 249);
    EXPECT_EQ(form->ComboBoxTexture->itemText(3).toStdString(), "Dots");
    EXPECT_EQ(form->ComboBoxTexture->itemText(6).toStdString(), "set000");
    EXPECT_EQ(form->ComboBoxTexture->itemText(249).toStdString(), "set243");
    EXPECT_EQ(form->TreeView->topLevelItem(248)->text(0).toStdString(), "set242");
    EXPECT_EQ(form->ComboBoxTexture->currentIndex(), 3);
}

TEST_F(TFormBrushTest, PatternPageShowsTheGroupsPatternsAndRemembersEachGroup)
{
    // Two patterns in group 0 and one in group A, each a colour of its own.
    const auto putPattern = [this](const std::string& name, uint32_t colour) {
        CImageTile32 image;
        image.Resize(30, 20);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 30; ++x)
                image.SetPixel(x, y, colour);
        // Makes the group's folder, since the window that would create it does not exist yet.
        std::filesystem::create_directories(std::filesystem::path(Settings(name)).parent_path());
        ASSERT_TRUE(WritePngImage(Settings(name), image, 72, nullptr));
    };
    putPattern("pattern/--/a.png", 0xFFC02010u);
    putPattern("pattern/--/b.png", 0xFF1030D0u);
    putPattern("pattern/A/c.png", 0xFF20B040u);
    Create();
    form->RefreshGroupLists();
    for (const char* folder : { "pattern/--/thumb", "pattern/E/loop", "bs" })
        EXPECT_TRUE(std::filesystem::is_directory(Settings(folder))) << folder;
    // The dot of the file name becomes an underscore, so the thumbnail's name still tells the type
    // of its source.
    EXPECT_TRUE(std::filesystem::exists(Settings("pattern/--/thumb/a_png.bmp")));
    EXPECT_TRUE(std::filesystem::exists(Settings("pattern/--/loop/b_png.bmp")));
    EXPECT_FALSE(std::filesystem::exists(Settings("pattern/A/thumb/c_png.bmp"))) << "group A is not open yet";

    // The stamp shows the pattern page: both patterns, the first selected.
    services.toolMode.kind = TMangaToolMode::kBrush;
    // The mode has to be set before SelectPageForTool(), which picks the page from it.
    services.toolMode.brushMode = kStampSub;
    form->show();
    form->SelectPageForTool();
    ASSERT_EQ(form->page, 1);
    ASSERT_EQ(form->patterns.size(), 2u);
    EXPECT_EQ(form->textureView->selected, 0);
    EXPECT_EQ(form->LabelTextureName->text().toStdString(), "a.png");
    // Catalogue mode: 25-pixel icons right of the tree, below the panel.
    const QImage shown = form->findChild<QWidget*>(QStringLiteral("ClientArea"))->grab().toImage();
    const int x0 = form->treeWidth, y0 = form->PanelTexture->height();
    // Icon i starts 25 * i pixels right of the tree, and 12 more reaches its middle: 12 for the
    // first pattern, 37 for the second. Each pattern has a single colour, so one pixel identifies
    // it.
    EXPECT_EQ(shown.pixel(x0 + 12, y0 + 12), 0xFFC02010u);
    EXPECT_EQ(shown.pixel(x0 + 25 + 12, y0 + 12), 0xFF1030D0u);

    // A press on the second one selects it; the group remembers it while
    // another group is shown.
    form->FormMouseDown(false, x0 + 25 + 12, y0 + 12);
    EXPECT_EQ(form->textureView->selected, 1);
    EXPECT_EQ(form->LabelTextureName->text().toStdString(), "b.png");
    form->ComboBoxTexture->setCurrentIndex(1);
    form->ComboBoxTextureSelect();
    ASSERT_EQ(form->patterns.size(), 1u);
    EXPECT_EQ(form->patterns[0].fileName, "c.png");
    EXPECT_EQ(form->textureView->selected, 0);
    EXPECT_TRUE(std::filesystem::exists(Settings("pattern/A/thumb/c_png.bmp")));
    // The tree follows the combo box, and the lines below check the other direction.
    EXPECT_EQ(form->TreeView->indexOfTopLevelItem(form->TreeView->currentItem()), 1);
    form->TreeView->setCurrentItem(form->TreeView->topLevelItem(0));
    form->TreeViewClick();
    EXPECT_EQ(form->ComboBoxTexture->currentIndex(), 0);
    ASSERT_EQ(form->patterns.size(), 2u);
    // Group 0 comes back with its second pattern, although index 0 was selected in group A in
    // between.
    EXPECT_EQ(form->textureView->selected, 1);
}

} // namespace
} // namespace kiln
