// The work tab of the layer panel and the dialogs around it, driven through
// the main window: File > 新建作品 with its dialog and folder rule, opening a
// work file, the menus "管理" and "页面" with their rules and commands, the
// insert and delete dialogs, presses and drags on the page list, and how the
// tab follows saved and closed page windows.
#include "app/document/TextWriters.h"
#include "app/files/NewDocument.h"
#include "app/files/OpenDocument.h"
#include "app/files/SaveDocument.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/works/TFormNewProject.h"
#include "app/works/TFormPageAdd.h"
#include "app/works/TFormProjectPages.h"
#include "app/works/WorkPaperGroup.h"
#include "dialogs/TFormNew.h"
#include "dialogs/TImageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/TCompositeOption.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/COverlayImage.h"
#include "platform/KeyState.h"
#include "util/FileSystem.h"
#include "works/CMangaViewProject.h"

#include "image/AllocationLimit.h"
#include "support/MallocPeakCounting.h"

#include "app/MenuRoad.h"
#include "app/WorkTabFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>

namespace kiln {
namespace {

using test::MenuRoadSuite;

// What the user does in a dialog, the dialog active: each control focused
// in turn and its text typed over, then OK clicked.
void TypeThenOk(QDialog& dialog, std::initializer_list<std::pair<QWidget*, const char*>> typing, QPushButton* ok)
{
    // Offscreen, a window shown before may stay the active one.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(dialog.isActiveWindow());
    for (const auto& [control, text] : typing) {
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        auto* box = qobject_cast<QComboBox*>(control);
        QLineEdit* edit = box ? box->lineEdit() : qobject_cast<QLineEdit*>(control);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(control, QString::fromLatin1(text));
    }
    // Through the window, as a click comes: the press gives OK the focus,
    // which Qt reads as the end of the typing in the box that had it.
    ASSERT_NE(dialog.windowHandle(), nullptr);
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&dialog, ok->rect().center()));
    EXPECT_FALSE(dialog.isVisible());
}

// 10 x 7 typed, then 300 dpi typed: the texts stay as typed.
void TypeSizeThenResolution(QDialog& dialog, TWorkPaperGroup& paper, QPushButton* ok)
{
    TypeThenOk(dialog, { { paper.EditWidth, "10" }, { paper.EditHeight, "7" }, { paper.ComboBoxDpi, "300" } }, ok);
    EXPECT_EQ(paper.EditWidth->text(), QStringLiteral("10"));
    EXPECT_EQ(paper.EditHeight->text(), QStringLiteral("7"));
}

QStringList Items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The dialog, its controls kept between the cases, as the program keeps it.
class NewProjectDialogTest : public test::QtTestSuite {
protected:
    TFormNewProject form;
};

TEST_F(NewProjectDialogTest, DefaultsMakeThePaperOfPresetZero)
{
    form.SetPageCountEnabled(true);
    form.SetDefaults();
    CMangaViewProject work;
    work.ResetPages(3);
    form.ReadSettings(work, true);
    EXPECT_EQ(work.GetPageCount(), 8);
    EXPECT_EQ(work.begin, 1);
    EXPECT_EQ(work.dir, 0);
    EXPECT_FALSE(work.nombre);
    EXPECT_DOUBLE_EQ(work.width, 25.8);
    EXPECT_DOUBLE_EQ(work.height, 36.4);
    EXPECT_EQ(work.unitx, 1);
    EXPECT_EQ(work.unity, 1);
    EXPECT_EQ(work.dpi, 600);
    EXPECT_EQ(work.type, 0);
    EXPECT_EQ(work.layerKind, 0);
}

TEST_F(NewProjectDialogTest, ResolutionRewritesTheSizeAndTypingClearsThePreset)
{
    form.SetDefaults();
    TWorkPaperGroup& paper = *form.paper;
    paper.ComboBoxDpi->setCurrentIndex(paper.ComboBoxDpi->findText(QStringLiteral("300")));
    paper.ComboBoxDpiSelect();
    // The pixels stay: half the resolution doubles the centimetres.
    EXPECT_EQ(paper.EditWidth->text(), QStringLiteral("51.6"));
    EXPECT_EQ(paper.EditHeight->text(), QStringLiteral("72.8"));
    EXPECT_EQ(paper.ComboBoxType->currentIndex(), -1);

    form.SetDefaults();
    ASSERT_EQ(paper.ComboBoxType->currentIndex(), 0);
    paper.EditWidth->setText(QStringLiteral("20"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    QApplication::sendEvent(paper.EditWidth, &release);
    CMangaViewProject work;
    form.ReadSettings(work, false);
    EXPECT_EQ(work.type, -1);
    EXPECT_DOUBLE_EQ(work.width, 20.0);
    EXPECT_DOUBLE_EQ(paper.binding.width, 20.0 * 300 * 0.39370078740157477);
}

TEST_F(NewProjectDialogTest, ATextThatIsNoNumberEndsItsStep)
{
    struct Case {
        const char* count;
        const char* begin;
        const char* width;
        int pages, wantBegin;
        double wantWidth, wantHeight;
        int wantDpi;
    };
    // The work starts with 3 pages from 5, 10 x 11 at 72 dpi.
    const Case cases[] = {
        { "4", "abc", "30", 4, 5, 30.0, 36.4, 300 },
        { "4", "7", "abc", 4, 7, 10.0, 11.0, 72 },
    };
    for (const Case& c : cases) {
        form.SetDefaults();
        form.ComboBoxPageNum->setEditText(QString::fromLatin1(c.count));
        form.ComboBoxPageBegin->setEditText(QString::fromLatin1(c.begin));
        form.paper->ComboBoxDpi->setEditText(QStringLiteral("300"));
        form.paper->EditWidth->setText(QString::fromLatin1(c.width));
        form.paper->ComboBoxX->setCurrentIndex(2);
        form.paper->ComboBoxLayer->setCurrentIndex(3);
        CMangaViewProject work;
        work.ResetPages(3);
        work.SetBegin(5);
        work.width = 10.0;
        work.height = 11.0;
        work.dpi = 72;
        form.ReadSettings(work, true);
        EXPECT_EQ(work.GetPageCount(), c.pages) << c.begin << c.width;
        EXPECT_EQ(work.begin, c.wantBegin) << c.begin;
        EXPECT_DOUBLE_EQ(work.width, c.wantWidth) << c.width;
        EXPECT_DOUBLE_EQ(work.height, c.wantHeight) << c.width;
        EXPECT_EQ(work.dpi, c.wantDpi) << c.width;
        // What follows a failed step is still copied.
        EXPECT_EQ(work.unitx, 2);
        EXPECT_EQ(work.unity, 1);
        EXPECT_EQ(work.type, 0);
        EXPECT_EQ(work.layerKind, 3);
    }
}

TEST_F(NewProjectDialogTest, OkOnlyForNumbersAWorkCanHold)
{
    struct Case {
        bool countAsked;
        const char* count;
        const char* begin;
        const char* width;
        const char* dpi;
        bool ok;
    };
    const Case cases[] = {
        { true, "8", "1", "25.8", "600", true },
        { true, "999", "-3", "1", "1", true },
        { true, "1000", "1", "25.8", "600", false },
        { true, "0", "1", "25.8", "600", false },
        { true, "abc", "1", "25.8", "600", false },
        // The settings showing does not read the count.
        { false, "abc", "1", "25.8", "600", true },
        { true, "8", "2000000", "25.8", "600", false },
        { true, "8", "abc", "25.8", "600", true },
        { true, "8", "1", "0", "600", false },
        { true, "8", "1", "-2", "600", false },
        { true, "8", "1", "abc", "600", true },
        { true, "8", "1", "25.8", "0", false },
    };
    for (const Case& c : cases) {
        form.SetPageCountEnabled(c.countAsked);
        form.ComboBoxPageNum->setEditText(QString::fromLatin1(c.count));
        form.ComboBoxPageBegin->setEditText(QString::fromLatin1(c.begin));
        form.paper->EditWidth->setText(QString::fromLatin1(c.width));
        form.paper->ComboBoxDpi->setEditText(QString::fromLatin1(c.dpi));
        EXPECT_EQ(form.BitBtnOk->isEnabled(), c.ok) << c.count << " " << c.begin << " " << c.width << " " << c.dpi;
    }
}

class ProjectDeleteDialogTest : public test::QtTestSuite { };

TEST_F(ProjectDeleteDialogTest, TheTargetNamesTheRangeAndTheExistingPages)
{
    CMangaViewProject work;
    work.ResetPages(5);
    work.pages[1].filename = "b.mdp";
    work.pages[4].filename = "e.mdp";
    struct Case {
        int selected, begin, count;
        const char* label;
        QStringList names;
    };
    const Case cases[] = {
        { 0, 1, 3, "删除对象 (1p ～ 3p)", { "未创建", "b.mdp", "未创建" } },
        { 3, 7, 5, "删除对象 (10p ～ 14p)", { "未创建", "e.mdp" } },
        { 1, 4, 1, "删除对象 (5p)", { "b.mdp" } },
    };
    TFormProjectDelete form;
    form.SetWork(&work);
    for (const Case& c : cases) {
        work.selected = c.selected;
        work.SetBegin(c.begin);
        form.SetCount(1);
        form.UpdateTarget();
        // Typing the count updates the target at once.
        form.EditNum->selectAll();
        QTest::keyClicks(form.EditNum, QString::number(c.count));
        EXPECT_EQ(form.Count(), c.count);
        EXPECT_EQ(form.LabelTarget->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(Items(form.ListBox), c.names) << c.label;
    }
}

// The main window with the layer panel and the work dialogs, a work of its
// own in scratch.

TEST_F(WorkTabTest, WithoutAWorkOnlyTheLayerMenusShow)
{
    EXPECT_TRUE(layers->TabControl->isHidden());
    EXPECT_EQ(layers->windowTitle(), QString::fromUtf8("图层"));
    EXPECT_TRUE(layers->LayerItem->menuAction()->isVisible());
    EXPECT_FALSE(layers->ManageItem->menuAction()->isVisible());
    EXPECT_FALSE(layers->PageItem->menuAction()->isVisible());
    EXPECT_FALSE(layers->IsProjectTab());
}

TEST_F(WorkTabTest, TabsSwapMenusPanelAndScrollPositions)
{
    CMangaViewProject& work = OpenWork(40, 1);
    EXPECT_EQ(layers->windowTitle(), QString::fromUtf8("作品/图层"));
    EXPECT_TRUE(layers->IsProjectTab());
    EXPECT_TRUE(layers->Panel->isHidden());
    EXPECT_TRUE(layers->ManageItem->menuAction()->isVisible());
    EXPECT_FALSE(layers->EditItem->menuAction()->isVisible());
    ASSERT_GT(layers->ScrollBarY->maximum(), 200);
    layers->ScrollBarY->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int workPos = layers->ScrollBarY->value();
    EXPECT_EQ(layers->workScrollPos, workPos);
    EXPECT_GT(workPos, 0);

    layers->TabControl->setCurrentIndex(1);
    EXPECT_FALSE(layers->IsProjectTab());
    EXPECT_FALSE(layers->Panel->isHidden());
    EXPECT_TRUE(layers->LayerItem->menuAction()->isVisible());
    EXPECT_FALSE(layers->PageItem->menuAction()->isVisible());
    EXPECT_EQ(layers->ScrollBarY->value(), 0);
    layers->TabControl->setCurrentIndex(0);
    EXPECT_EQ(layers->ScrollBarY->value(), workPos);

    // Closing writes the file and leaves the work as it was.
    EXPECT_FALSE(DoesFileExist(work.path));
    Pick("ManageCloseItem", "ManageItem");
    EXPECT_TRUE(DoesFileExist(work.path));
    EXPECT_TRUE(layers->TabControl->isHidden());
    EXPECT_FALSE(layers->Panel->isHidden());
    EXPECT_EQ(layers->windowTitle(), QString::fromUtf8("图层"));
    EXPECT_EQ(work.GetPageCount(), 40);
}

// Each page carries its number beside it: a left page's label starts 10
// pixels left of the picture below 10 and 14 pixels from 10, a right page's 5
// pixels right of it; the binding decides the sides. The label box holds
// exactly the number as the panels' text writer draws it on the row's band.
TEST_F(WorkTabTest, EachPageShowsItsNumberBesideItInBothBindings)
{
    TTextWriters writers(services); // as the program's start makes them
    CMangaViewProject& work = OpenWork(3, 9);
    work.selected = -1;
    struct Label {
        int index;
        bool left;
        int shift;
    };
    struct Binding {
        int dir;
        std::vector<Label> labels;
    };
    // Pages 9, 10 and 11: 9 alone on the first row, 10 and 11 facing.
    const Binding bindings[] = {
        { 0, { { 0, true, 10 }, { 1, false, 0 }, { 2, true, 14 } } },
        { 1, { { 0, false, 0 }, { 1, true, 14 }, { 2, false, 0 } } },
    };
    constexpr uint32_t kBand = 0xFFE0E0E0u;
    for (const Binding& binding : bindings) {
        work.SetDir(binding.dir);
        layers->Repaint();
        const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int top = layers->GetHeaderHeight();
        for (const Label& label : binding.labels) {
            const NRECT& page = work.pages[size_t(label.index)].rect;
            ASSERT_FALSE(page.IsNull()) << binding.dir << label.index;
            const std::string number = std::to_string(9 + label.index);
            // The number written alone on the band, 2 pixels in.
            CImage32 want(24, 14);
            want.Fill(kBand);
            services.panelText.Draw(want, 2, 2, number, 10, false, 0xFF000000u);
            NRECT ink;
            for (int32_t y = 0; y < want.height; ++y)
                for (int32_t x = 0; x < want.width; ++x)
                    if (want.GetPixel(x, y) != kBand)
                        ink.Union(NRECT(x, y, 1, 1));
            ASSERT_FALSE(ink.IsNull()) << number;
            const int lx = label.left ? page.x - label.shift : page.x + page.width + 5;
            const int ly = page.y + page.height - 10 + top;
            // The ink with a pixel of band around it.
            for (int32_t y = ink.y - 1; y <= ink.y + ink.height; ++y)
                for (int32_t x = ink.x - 1; x <= ink.x + ink.width; ++x)
                    ASSERT_EQ(shown.pixel(lx - 2 + x, ly - 2 + y), want.GetPixel(x, y))
                        << "dir " << binding.dir << " page " << number << " at " << x << ", " << y;
        }
    }
}

TEST_F(WorkTabTest, PageMenuRules)
{
    CMangaViewProject& work = OpenWork(4, 1);
    const auto open = [this] { emit layers->PageItem->aboutToShow(); };
    // Page 1 (index 0) stands alone: no spread; pages 2 and 3 face.
    work.selected = 0;
    open();
    EXPECT_FALSE(layers->PageSpreadItem->isEnabled());
    EXPECT_TRUE(layers->PageCreateItem->isEnabled());
    EXPECT_FALSE(layers->PageClearItem->isEnabled());
    work.pages[2].spread = true;
    work.selected = 1;
    open();
    EXPECT_FALSE(layers->PageSpreadItem->isEnabled());
    EXPECT_FALSE(layers->PageCreateItem->isEnabled());
    work.selected = 2;
    work.pages[2].filename = "c.mdp";
    open();
    EXPECT_TRUE(layers->PageSpreadItem->isEnabled());
    EXPECT_TRUE(layers->PageSpreadItem->isChecked());
    EXPECT_FALSE(layers->PageCreateItem->isEnabled());
    EXPECT_TRUE(layers->PageClearItem->isEnabled());
    EXPECT_TRUE(layers->PageDeleteItem->isEnabled());

    // The work places numbers outside; the page follows it.
    work.nombreInfo.nombrePos = 1;
    work.pages[2].nombrePos = -1;
    open();
    EXPECT_TRUE(layers->PageNombreDefaultItem->isChecked());
    EXPECT_FALSE(layers->PageNombreDefaultItem->isEnabled());
    const std::initializer_list<QAction*> placements = { layers->PageNombreCenterItem, layers->PageNombreOutsideItem,
        layers->PageNombreInsideItem, layers->PageNombreHideItem };
    EXPECT_EQ(States(placements, false), (std::vector<bool> { true, false, true, true }));
    EXPECT_EQ(States(placements, true), (std::vector<bool> { false, false, false, false }));
    // An override of its own: the default is on offer and unchecked.
    work.pages[2].nombrePos = 2;
    open();
    EXPECT_TRUE(layers->PageNombreDefaultItem->isEnabled());
    EXPECT_FALSE(layers->PageNombreDefaultItem->isChecked());
    EXPECT_EQ(States(placements, true), (std::vector<bool> { false, false, true, false }));
    // Numbers need the work's printing and the page's guide.
    work.nombre = true;
    open();
    EXPECT_FALSE(layers->PageNombreItem->isEnabled());
    work.pages[2].hasGuide = true;
    open();
    EXPECT_TRUE(layers->PageNombreItem->isEnabled());
    EXPECT_TRUE(layers->PageNombreDisableItem->isEnabled());

    // Two pages: one may go; one page: nothing to delete; no page chosen:
    // nothing to act on.
    OpenWork(2, 1);
    open();
    EXPECT_TRUE(layers->PageDeleteItem->isEnabled());
    OpenWork(1, 1);
    open();
    EXPECT_FALSE(layers->PageDeleteItem->isEnabled());
    work.nombre = true;
    work.pages[0].hasGuide = true;
    open();
    EXPECT_TRUE(layers->PageNombreItem->isEnabled());
    work.selected = -1;
    open();
    EXPECT_EQ(States({ layers->PageCreateItem, layers->PageSpreadItem, layers->PageInsertItem, layers->PageDeleteItem,
                         layers->PageClearItem, layers->PageNombreDisableItem },
                  false),
        std::vector<bool>(6, false));
    EXPECT_FALSE(layers->PageNombreItem->isEnabled());
}

TEST_F(WorkTabTest, ManageMenuRulesAndViewSizes)
{
    CMangaViewProject& work = OpenWork(6, 1);
    work.nombre = false;
    emit layers->ManageItem->aboutToShow();
    EXPECT_FALSE(layers->ManageExportOptionItem->isEnabled());
    EXPECT_FALSE(layers->ManageExportFileItem->isEnabled());
    EXPECT_FALSE(layers->ManageExportWebItem->isEnabled());
    EXPECT_TRUE(layers->ManageViewSmallItem->isChecked());
    EXPECT_FALSE(layers->ManageViewLargeItem->isChecked());
    layers->ManageViewLargeItem->trigger();
    EXPECT_EQ(work.thumbSize, 150);
    work.nombre = true;
    emit layers->ManageItem->aboutToShow();
    EXPECT_TRUE(layers->ManageExportOptionItem->isEnabled());
    EXPECT_TRUE(layers->ManageViewLargeItem->isChecked());
    EXPECT_FALSE(layers->ManageViewSmallItem->isChecked());
    // Each size chosen from the menu is the one marked the next time it
    // opens, whichever was marked before.
    const struct {
        QAction* item;
        int size;
    } sizes[] = { { layers->ManageViewMiddleItem, 110 }, { layers->ManageViewSmallItem, 70 },
        { layers->ManageViewMiddleItem, 110 }, { layers->ManageViewLargeItem, 150 } };
    for (const auto& s : sizes) {
        s.item->trigger();
        EXPECT_EQ(work.thumbSize, s.size);
        emit layers->ManageItem->aboutToShow();
        EXPECT_EQ(
            States({ layers->ManageViewLargeItem, layers->ManageViewMiddleItem, layers->ManageViewSmallItem }, true),
            (std::vector<bool> { s.size == 150, s.size == 110, s.size == 70 }))
            << s.size;
    }
    const bool preview = work.preview;
    layers->ManageViewPreviewItem->trigger();
    EXPECT_EQ(work.preview, !preview);
    // The print option for blank pages is no change of the work.
    layers->ManageExportEmptyItem->trigger();
    EXPECT_FALSE(layers->ManageExportEmptyItem->isChecked());
    EXPECT_FALSE(DoesFileExist(work.path));
}

TEST_F(WorkTabTest, PageCommandsWriteTheWorkFile)
{
    CMangaViewProject& work = OpenWork(2, 1);
    work.selected = 1;
    std::filesystem::remove(work.path);
    work.pages[1].filename = "b.mdp";
    work.pages[1].nombrePos = 3;

    // Clearing asks first; Cancel keeps the page.
    boxes.answer = kResultCancel;
    Pick("PageClearItem", "PageItem");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "确实要从作品中移除该页面吗？\n\nb.mdp");
    EXPECT_EQ(boxes.lastIcon, kIconInformation);
    EXPECT_EQ(work.pages[1].filename, "b.mdp");
    EXPECT_FALSE(DoesFileExist(work.path));
    boxes.answer = kResultOk;
    Pick("PageClearItem", "PageItem");
    EXPECT_FALSE(work.pages[1].HasFile());
    EXPECT_EQ(work.pages[1].nombrePos, -1);
    EXPECT_TRUE(DoesFileExist(work.path));

    // Insert 3 before page 2 (index 1).
    Answer<TFormProjectInsert>("FormProjectInsert", [](TFormProjectInsert& form) {
        EXPECT_EQ(form.Count(), 1);
        form.SetCount(3);
    });
    work.pages[1].filename = "b.mdp";
    Pick("PageInsertItem", "PageItem");
    ASSERT_EQ(work.GetPageCount(), 5);
    EXPECT_EQ(work.pages[4].filename, "b.mdp");
    EXPECT_FALSE(work.pages[1].HasFile());

    // A cancelled insert changes nothing.
    std::filesystem::remove(work.path);
    Answer<TFormProjectInsert>("FormProjectInsert", {}, false);
    Pick("PageInsertItem", "PageItem");
    EXPECT_EQ(work.GetPageCount(), 5);
    EXPECT_FALSE(DoesFileExist(work.path));

    // Deleting more pages than are there keeps one.
    work.selected = 0;
    Answer<TFormProjectDelete>("FormProjectDelete", [](TFormProjectDelete& form) {
        EXPECT_EQ(form.LabelTarget->text(), QString::fromUtf8("删除对象 (1p)"));
        form.SetCount(999);
    });
    Pick("PageDeleteItem", "PageItem");
    EXPECT_EQ(work.GetPageCount(), 1);
    EXPECT_TRUE(DoesFileExist(work.path));
    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(work.path, changed));
    EXPECT_EQ(read.GetPageCount(), 1);
}

// The page menu's two switches are flags of their own page in the work file:
// a reopened work has each on the page it was set on, and off again after
// the second pick.
TEST_F(WorkTabTest, PageSwitchesReachTheWorkFileForTheirPageOnly)
{
    CMangaViewProject& work = OpenWork(4, 1);
    work.nombre = true;
    for (CMangaPage& page : work.pages)
        page.hasGuide = true;
    const struct {
        const char* item;
        int page;
        bool CMangaPage::*flag;
    } cases[]
        = { { "PageSpreadItem", 2, &CMangaPage::spread }, { "PageNombreDisableItem", 1, &CMangaPage::nombreDisabled } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        for (const bool on : { true, false }) {
            std::filesystem::remove(work.path);
            work.selected = c.page;
            Pick(c.item, "PageItem");
            CMangaViewProject read;
            bool changed = false;
            ASSERT_TRUE(read.Load(work.path, changed));
            ASSERT_EQ(read.GetPageCount(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(read.pages[size_t(i)].*c.flag, on && i == c.page) << i;
        }
    }
}

TEST_F(WorkTabTest, DeletingBothOfTwoPagesKeepsOne)
{
    CMangaViewProject& work = OpenWork(2, 3);
    work.pages[0].filename = "a.mdp";
    Answer<TFormProjectDelete>("FormProjectDelete", [](TFormProjectDelete& form) {
        QTest::keyClick(form.EditNum, Qt::Key_Up);
        EXPECT_EQ(form.LabelTarget->text(), QString::fromUtf8("删除对象 (3p ～ 4p)"));
        EXPECT_EQ(Items(form.ListBox), (QStringList { "a.mdp", QString::fromUtf8("未创建") }));
    });
    Pick("PageDeleteItem", "PageItem");
    EXPECT_EQ(work.GetPageCount(), 1);
}

// Both page count dialogs open ready for typing, the second time too, after
// OK took the focus: the count box has it with its text selected, so the
// digit typed at once is the count.
TEST_F(WorkTabTest, PageCountDialogsTakeTheTypedCountAtOnce)
{
    const struct {
        const char* name;
        const char* item;
        int pagesAfter[2];
    } cases[]
        = { { "FormProjectInsert", "PageInsertItem", { 8, 10 } }, { "FormProjectDelete", "PageDeleteItem", { 4, 2 } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMangaViewProject& work = OpenWork(6, 1);
        work.selected = 1;
        for (const int pages : c.pagesAfter) {
            QTimer::singleShot(0, [this, &c] {
                auto* form = dynamic_cast<TPageCountDialog*>(main->FindForm(c.name));
                ASSERT_NE(form, nullptr);
                QApplication::setActiveWindow(form);
                QWidget* focused = QApplication::focusWidget();
                EXPECT_EQ(focused, form->EditNum);
                auto* edit = form->EditNum->findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->selectedText(), QStringLiteral("1"));
                if (focused)
                    QTest::keyClicks(focused, QStringLiteral("2"));
                QPushButton* ok = form->BitBtnOk;
                QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, ok->mapTo(form, ok->rect().center()));
                if (form->isVisible())
                    form->reject();
            });
            Pick(c.item, "PageItem");
            EXPECT_EQ(work.GetPageCount(), pages);
        }
    }
}

TEST_F(WorkTabTest, AFailedWriteIsToldToTheUser)
{
    CMangaViewProject& work = OpenWork(3, 1);
    work.path = scratch / "gone/w.mdps";
    work.selected = 1;
    Pick("PageSpreadItem", "PageItem");
    EXPECT_TRUE(work.pages[1].spread);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].find("作品文件写入失败"), std::string::npos);
    EXPECT_NE(boxes.asked[0].find(work.path), std::string::npos);
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
}

TEST_F(WorkTabTest, SettingsDialogKeepsThePages)
{
    CMangaViewProject& work = OpenWork(5, 3);
    work.pages[2].filename = "c.mdp";
    work.dir = 1;
    Answer<TFormNewProject>("FormNewProject", [](TFormNewProject& form) {
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("作品设置"));
        EXPECT_FALSE(form.ComboBoxPageNum->isEnabled());
        EXPECT_EQ(form.ComboBoxPageNum->currentText(), QStringLiteral("5"));
        EXPECT_EQ(form.ComboBoxPageBegin->currentText(), QStringLiteral("3"));
        EXPECT_EQ(form.ComboBoxFeed->currentIndex(), 1);
        form.ComboBoxPageNum->setEditText(QStringLiteral("2"));
        form.ComboBoxPageBegin->setEditText(QStringLiteral("9"));
        form.CheckBoxNombre->setChecked(true);
    });
    Pick("ManagePropertyItem", "ManageItem");
    EXPECT_EQ(work.GetPageCount(), 5);
    EXPECT_EQ(work.pages[2].filename, "c.mdp");
    EXPECT_EQ(work.begin, 9);
    EXPECT_TRUE(work.nombre);
    EXPECT_TRUE(DoesFileExist(work.path));

    // Greyed for the settings, the page count is offered again to a new
    // work, and the count typed there is the new work's. The page numbers'
    // settings are the open work's own: the new work starts from the
    // defaults, not from the work before it.
    work.nombreInfo.nombrePos = 2;
    work.nombreInfo.nombreAdjustX = 7;
    work.nombreInfo.nombreAdjustY = -3;
    work.nombreInfo.nombreSize = 31.0;
    work.nombreInfo.nombreEdgeEnabled = !work.nombreInfo.nombreEdgeEnabled;
    std::filesystem::create_directories(scratch / "next");
    Answer<TFormNewProject>("FormNewProject", [](TFormNewProject& form) {
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("创建新作品"));
        EXPECT_TRUE(form.LabelPageNum->isEnabled());
        EXPECT_TRUE(form.ComboBoxPageNum->isEnabled());
        QLineEdit* edit = form.ComboBoxPageNum->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("3"));
    });
    main->chooseWorkFile = [this] { return scratch / "next/w.mdps"; };
    Pick("FileNewProjectItem", "FileItem");
    EXPECT_EQ(layers->project.path, scratch / "next/w.mdps");
    EXPECT_EQ(layers->project.GetPageCount(), 3);
    ExpectSameNombre(layers->project.nombreInfo, CMangaNombreInfo(), "the new work's");
}

TEST_F(WorkTabTest, PressShowsThePageAndOnlyADropWritesTheFile)
{
    CMangaViewProject& work = OpenWork(3, 1);
    TMDIChild* window = SavePage("p1.mdp", 1654, 2339, 600);
    ASSERT_NE(window, nullptr);
    work.pages[0].filename = "p1.mdp";
    bool changed = false;
    work.LoadPageThumbnail(0, changed);
    layers->TabControl->setCurrentIndex(0);
    layers->Repaint();

    Mouse(QEvent::MouseMove, OnPage(0));
    Mouse(QEvent::MouseButtonPress, OnPage(0));
    Mouse(QEvent::MouseButtonRelease, OnPage(0));
    EXPECT_EQ(layers->StatusBar->currentMessage(), QStringLiteral("p1.mdp (1654 * 2339 / 600dpi)"));
    // The memory line of the open page's window is for the layer tab: the
    // timer's call leaves the page's line standing.
    emit services.requests.memoryUseChanged();
    EXPECT_EQ(layers->StatusBar->currentMessage(), QStringLiteral("p1.mdp (1654 * 2339 / 600dpi)"));
    EXPECT_EQ(work.selected, 0);
    EXPECT_FALSE(DoesFileExist(work.path));
    // A page without a document shows its empty name alone.
    Mouse(QEvent::MouseMove, OnPage(2));
    Mouse(QEvent::MouseButtonPress, OnPage(2));
    Mouse(QEvent::MouseButtonRelease, OnPage(2));
    EXPECT_EQ(work.selected, 2);
    EXPECT_EQ(layers->StatusBar->currentMessage(), QString());

    // Page 1 dragged onto page 3's place.
    Mouse(QEvent::MouseMove, OnPage(0));
    Mouse(QEvent::MouseButtonPress, OnPage(0));
    const QPoint target = OnPage(2);
    Mouse(QEvent::MouseMove, target);
    Mouse(QEvent::MouseButtonRelease, target);
    EXPECT_EQ(work.pages[2].filename, "p1.mdp");
    EXPECT_TRUE(DoesFileExist(work.path));
}

// A page pressed in the work tab names itself in the status line; back on
// the layer tab, whether by the tab or by opening the page, the line is the
// open page's memory count at once, the one the count's timer would write.
TEST_F(WorkTabTest, BackOnTheLayersTheStatusLineIsThePagesAtOnce)
{
    CMangaViewProject& work = OpenWork(3, 1);
    TMDIChild* saved = SavePage("p1.mdp", 1654, 2339, 600);
    ASSERT_NE(saved, nullptr);
    saved->close();
    QApplication::processEvents();
    work.pages[0].filename = "p1.mdp";
    bool changed = false;
    work.LoadPageThumbnail(0, changed);
    const QString pageLine = QStringLiteral("p1.mdp (1654 * 2339 / 600dpi)");
    const std::pair<const char*, std::function<void()>> roads[] = {
        { "opening the page", [this] { EXPECT_TRUE(layers->OpenPage(0)); } },
        { "the tab", [this] { layers->TabControl->setCurrentIndex(1); } },
    };
    for (const auto& [what, back] : roads) {
        SCOPED_TRACE(what);
        layers->TabControl->setCurrentIndex(0);
        Mouse(QEvent::MouseMove, OnPage(0));
        Mouse(QEvent::MouseButtonPress, OnPage(0));
        Mouse(QEvent::MouseButtonRelease, OnPage(0));
        ASSERT_EQ(layers->StatusBar->currentMessage(), pageLine);
        back();
        EXPECT_FALSE(layers->IsProjectTab());
        const QString shown = layers->StatusBar->currentMessage();
        EXPECT_NE(shown, pageLine);
        EXPECT_FALSE(shown.isEmpty());
        emit services.requests.memoryUseChanged();
        EXPECT_EQ(layers->StatusBar->currentMessage(), shown);
    }
}

TEST_F(WorkTabTest, SavedAndClosedPageWindows)
{
    CMangaViewProject& work = OpenWork(3, 1);
    TMDIChild* first = SavePage("a.mdp", 300, 200, 350);
    TMDIChild* second = SavePage("b.mdp", 500, 400, 72);
    work.pages[0].filename = "a.mdp";
    work.pages[2].filename = "b.mdp";
    EXPECT_TRUE(first->IsOpenWorkPage());
    EXPECT_TRUE(second->IsOpenWorkPage());
    std::vector<TMDIChild*> windows;
    layers->CollectPageWindows(windows);
    EXPECT_EQ(windows, (std::vector<TMDIChild*> { first, second }));

    // Saving reads that page again and no other.
    work.pages[0].docWidth = 1;
    work.pages[2].docWidth = 1;
    ASSERT_TRUE(SaveDocumentInPlace(*main, *first, scratch / "work/a.mdp", false));
    EXPECT_EQ(work.pages[0].docWidth, 300);
    EXPECT_EQ(work.pages[0].docDpi, 350);
    EXPECT_EQ(work.pages[2].docWidth, 1);
    EXPECT_FALSE(DoesFileExist(work.path));

    // A hidden tab follows nothing and owns no page.
    layers->HideProjectTab();
    work.pages[0].docWidth = 1;
    layers->RefreshSavedPage(scratch / "work/a.mdp");
    EXPECT_EQ(work.pages[0].docWidth, 1);
    EXPECT_FALSE(first->IsOpenWorkPage());

    // The last window closing brings the pages back.
    layers->ShowProjectTab();
    layers->TabControl->setCurrentIndex(1);
    main->TimerWatchTimer();
    first->close();
    second->close();
    QApplication::processEvents();
    ASSERT_EQ(ActiveDocumentWindow(*main), nullptr);
    main->TimerWatchTimer();
    EXPECT_EQ(layers->TabControl->currentIndex(), 0);
    EXPECT_TRUE(layers->IsProjectTab());
}

TEST_F(WorkTabTest, ANewWorkNeedsAFolderWithoutOne)
{
    scratch.Put("taken/old.mdps", "<Project/>");
    const auto newWork = [this](const std::string& path) {
        Answer<TFormNewProject>("FormNewProject", [](TFormNewProject& form) {
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8("创建新作品"));
            EXPECT_TRUE(form.ComboBoxPageNum->isEnabled());
            form.ComboBoxPageNum->setEditText(QStringLiteral("3"));
        });
        main->chooseWorkFile = [path] { return path; };
        Pick("FileNewProjectItem", "FileItem");
    };
    newWork(scratch / "taken/new.mdps");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "不能创建到已存在作品的文件夹");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    EXPECT_FALSE(DoesFileExist(scratch / "taken/new.mdps"));
    EXPECT_TRUE(layers->TabControl->isHidden());

    // A work two folders below counts as well; one in a sibling folder does
    // not.
    scratch.Put("deep/a/b/x.mdps", "<Project/>");
    newWork(scratch / "deep/w.mdps");
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1], "不能创建到已存在作品的文件夹");
    EXPECT_FALSE(DoesFileExist(scratch / "deep/w.mdps"));
    EXPECT_TRUE(layers->TabControl->isHidden());

    scratch.Put("sibling/x.mdps", "<Project/>");
    scratch.Put("mine/sub/page.mdp", "");
    newWork(scratch / "mine/w.mdps");
    EXPECT_EQ(boxes.asked.size(), 2u) << boxes.asked.back();
    EXPECT_TRUE(DoesFileExist(scratch / "mine/w.mdps"));
    EXPECT_EQ(layers->project.GetPageCount(), 3);
    EXPECT_EQ(layers->project.path, scratch / "mine/w.mdps");
    EXPECT_FALSE(layers->TabControl->isHidden());
    EXPECT_EQ(main->recentFiles.GetItem(0), scratch / "mine/w.mdps");
    EXPECT_EQ(main->recentFolders.GetItem(0), scratch / "mine");
}

TEST_F(WorkTabTest, CancellingAtMissingPagesForgetsTheWork)
{
    CMangaViewProject saved;
    saved.ResetPages(2);
    saved.pages[1].filename = "gone.mdp";
    saved.path = WorkPath();
    ASSERT_TRUE(saved.Save());
    const std::string before = test::ScratchFolder::Slurp(WorkPath());

    boxes.answer = kResultCancel;
    EXPECT_FALSE(OpenDocumentFile(*main, WorkPath(), true, false));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "存在找不到的页面，是否要继续？\n\n继续将移除页面的链接");
    EXPECT_TRUE(layers->TabControl->isHidden());
    EXPECT_TRUE(layers->project.path.empty());
    EXPECT_FALSE(layers->SaveWork());
    EXPECT_EQ(test::ScratchFolder::Slurp(WorkPath()), before);

    // OK goes on without the link.
    boxes.answer = kResultOk;
    EXPECT_TRUE(OpenDocumentFile(*main, WorkPath(), true, false));
    EXPECT_FALSE(layers->TabControl->isHidden());
    EXPECT_EQ(layers->project.GetPageCount(), 2);
    EXPECT_FALSE(layers->project.pages[1].HasFile());
    EXPECT_EQ(main->recentFiles.GetItem(0), WorkPath());
    EXPECT_EQ(main->recentFolders.GetItem(0), std::filesystem::path(WorkPath()).parent_path().string());
}

TEST(ZeroPadPageNumberTest, FourDigitsUpTo999)
{
    const std::pair<int64_t, const char*> cases[] = { { 3, "0003" }, { 47, "0047" }, { 508, "0508" }, { 999, "0999" },
        { 1000, "1000" }, { 1003, "1003" }, { 12345, "12345" } };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(ZeroPadPageNumber(number), text) << number;
}

// The page list read the page's thumbnail.
bool HasPicture(const CImage32& image)
{
    return image.width > 0 && image.height > 0;
}

// The grey squares of the empty preview in the middle 8 x 8 of a box.
int GreyAtCentre(QWidget* box)
{
    const QImage shown = box->grab().toImage();
    int grey = 0;
    for (int y = shown.height() / 2 - 4; y < shown.height() / 2 + 4; ++y)
        for (int x = shown.width() / 2 - 4; x < shown.width() / 2 + 4; ++x)
            grey += shown.pixel(x, y) == 0xFFE0E0E0u;
    return grey;
}

TEST_F(PageAddTest, NamesAndTabStates)
{
    CMangaViewProject& work = OpenWork(4, 1);
    SavePage("0001.mdp", 300, 200, 350)->close();
    scratch.Put("work/x.mdp.mdp", "");
    scratch.Put("work/sub/deep.mdp", "");
    SaveDocumentAt(main->templateFolder + "t.mdp", 120, 90, 72)->close();
    QApplication::processEvents();
    work.selected = 2;
    layers->layerScrollPos = 17;
    Answer<TFormPageAdd>(
        "FormPageAdd",
        [this](TFormPageAdd& form) {
            EXPECT_EQ(form.windowTitle(), QString::fromUtf8("创建页面"));
            EXPECT_EQ(form.EditFilename->text(), QStringLiteral("0003"));
            EXPECT_TRUE(form.NewPageActive());
            EXPECT_TRUE(form.BitBtnOk->isEnabled());
            EXPECT_EQ(Status(form), QString());
            struct Case {
                const char* name;
                const char* status;
            };
            // ".mdp" is always added: "x.mdp" is tested as "x.mdp.mdp".
            const Case names[] = { { "0001", "文件名重复" }, { "x.mdp", "文件名重复" }, { "0001.mdp", "" },
                { "a:b", "无效的文件名" }, { "", "无效的文件名" }, { "0002", "" } };
            for (const Case& c : names) {
                form.EditFilename->setText(QString::fromUtf8(c.name));
                EXPECT_EQ(Status(form), QString::fromUtf8(c.status)) << c.name;
                EXPECT_EQ(form.BitBtnOk->isEnabled(), *c.status == 0) << c.name;
            }

            form.PageControl->setCurrentWidget(form.TabSheetFile);
            EXPECT_EQ(Status(form), QString::fromUtf8("只能添加与作品在同一文件夹下的文件"));
            EXPECT_FALSE(form.EditFilename->isEnabled());
            EXPECT_FALSE(form.BitBtnOk->isEnabled());
            QStringList listed = Items(form.ListBox);
            listed.sort();
            EXPECT_EQ(listed, (QStringList { "0001.mdp", "deep.mdp", "x.mdp.mdp" }));
            EXPECT_EQ(Items(form.ListBoxTemplate), QStringList { "t.mdp" });
            const auto choose = [&form](const char* name) {
                form.ListBox->setCurrentItem(form.ListBox->findItems(QString::fromLatin1(name), Qt::MatchExactly)[0]);
            };
            // Below the work folder: listed by name, found nowhere.
            choose("deep.mdp");
            EXPECT_FALSE(form.BitBtnOk->isEnabled());
            EXPECT_GT(GreyAtCentre(form.PaintBox), 0);
            choose("0001.mdp");
            EXPECT_TRUE(form.BitBtnOk->isEnabled());
            EXPECT_EQ(GreyAtCentre(form.PaintBox), 0);
            // The picture that loaded stays, and so does OK.
            choose("deep.mdp");
            EXPECT_TRUE(form.BitBtnOk->isEnabled());
            EXPECT_EQ(GreyAtCentre(form.PaintBox), 0);

            // Back on "新建" the name is checked again: its file came meanwhile.
            scratch.Put("work/0002.mdp", "");
            form.PageControl->setCurrentWidget(form.TabSheetNew);
            EXPECT_TRUE(form.EditFilename->isEnabled());
            EXPECT_EQ(Status(form), QString::fromUtf8("文件名重复"));
            EXPECT_FALSE(form.BitBtnOk->isEnabled());

            // A template page needs its template.
            form.EditFilename->setText(QStringLiteral("0009"));
            form.PageControl->setCurrentWidget(form.TabSheetTemplate);
            EXPECT_FALSE(form.BitBtnOk->isEnabled());
            form.ListBoxTemplate->setCurrentRow(0);
            EXPECT_TRUE(form.BitBtnOk->isEnabled());
            EXPECT_EQ(GreyAtCentre(form.PaintBoxTemplate), 0);
            form.EditFilename->setText(QStringLiteral("0001"));
            EXPECT_FALSE(form.BitBtnOk->isEnabled());
            form.CheckBoxProject->click();
        },
        false);
    Pick("PageCreateItem", "PageItem");
    EXPECT_EQ(layers->layerScrollPos, 0);
    EXPECT_FALSE(work.pages[2].HasFile());
    EXPECT_FALSE(DoesFileExist(work.path));
    EXPECT_EQ(WindowCount(), 0);

    // Shown again: the work's paper, nothing chosen, nothing loaded.
    Answer<TFormPageAdd>(
        "FormPageAdd",
        [](TFormPageAdd& form) {
            EXPECT_TRUE(form.CheckBoxProject->isChecked());
            EXPECT_FALSE(form.paper->EditWidth->isEnabled());
            form.PageControl->setCurrentWidget(form.TabSheetFile);
            EXPECT_FALSE(form.BitBtnOk->isEnabled());
            EXPECT_EQ(form.SelectedFile(), "");
        },
        false);
    EXPECT_FALSE(layers->OpenPage(2));
}

TEST_F(PageAddTest, LinkingAFileNeitherOpensNorSwitches)
{
    CMangaViewProject& work = OpenWork(3, 1);
    SavePage("b.mdp", 300, 200, 350)->close();
    QApplication::processEvents();
    work.selected = 1;
    Answer<TFormPageAdd>("FormPageAdd", [](TFormPageAdd& form) {
        form.PageControl->setCurrentWidget(form.TabSheetFile);
        form.ListBox->setCurrentRow(0);
    });
    EXPECT_TRUE(layers->OpenPage(1));
    const CMangaPage& page = work.pages[1];
    EXPECT_EQ(page.filename, "b.mdp");
    EXPECT_TRUE(HasPicture(page.thumbnail));
    EXPECT_EQ(page.docWidth, 300);
    EXPECT_EQ(page.docDpi, 350);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(layers->IsProjectTab());
    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(work.path, changed));
    EXPECT_EQ(read.pages[1].filename, "b.mdp");
    EXPECT_FALSE(read.pages[0].HasFile());
}

// The file page's preview shows a wide page wide: the white page stands on
// the checker board, as wide as the box and two thirds of that high.
TEST_F(PageAddTest, ThePreviewOfAWidePageKeepsItsShape)
{
    CMangaViewProject& work = OpenWork(3, 1);
    SavePage("b.mdp", 300, 200, 350)->close();
    QApplication::processEvents();
    work.selected = 1;
    QSize shown;
    Answer<TFormPageAdd>("FormPageAdd", [&shown](TFormPageAdd& form) {
        form.PageControl->setCurrentWidget(form.TabSheetFile);
        form.ListBox->setCurrentRow(0);
        const QImage image = form.PaintBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A white run of eight pixels lies inside the page: the checker's
        // squares are four pixels wide.
        const auto whiteRun = [&image](int x, int y, bool across) {
            for (int i = 0; i < 8; ++i)
                if ((image.pixel(across ? x + i : x, across ? y : y + i) & 0xFFFFFFu) != 0xFFFFFFu)
                    return false;
            return true;
        };
        const int cx = image.width() / 2 - 4, cy = image.height() / 2 - 4;
        for (int x = 0; x + 8 <= image.width(); ++x)
            shown.rwidth() += whiteRun(x, cy, false);
        for (int y = 0; y + 8 <= image.height(); ++y)
            shown.rheight() += whiteRun(cx, y, true);
    });
    EXPECT_TRUE(layers->OpenPage(1));
    EXPECT_GE(shown.width(), 140);
    EXPECT_NEAR(shown.height() * 3, shown.width() * 2, 12);
}

TEST_F(PageAddTest, ANewPageTakesTheWorkPaperAndItsNumber)
{
    CMangaViewProject& work = OpenPaperWork();
    work.layerKind = 1;
    Answer<TFormPageAdd>("FormPageAdd", [](TFormPageAdd& form) {
        EXPECT_TRUE(form.CheckBoxProject->isChecked());
        EXPECT_FALSE(form.paper->EditWidth->isEnabled());
        EXPECT_FALSE(form.paper->ComboBoxDpi->isEnabled());
        EXPECT_EQ(form.paper->EditWidth->text(), QStringLiteral("300"));
        EXPECT_EQ(form.paper->EditHeight->text(), QStringLiteral("200"));
        EXPECT_EQ(form.paper->ComboBoxLayer->currentIndex(), 1);
        // Unticked the paper is the page's own; ticked again, the work's.
        form.CheckBoxProject->click();
        EXPECT_TRUE(form.paper->EditWidth->isEnabled());
        form.paper->EditWidth->setText(QStringLiteral("500"));
        form.paper->EditWidthKeyUp();
        form.CheckBoxProject->click();
        EXPECT_FALSE(form.paper->EditWidth->isEnabled());
        EXPECT_EQ(form.paper->EditWidth->text(), QStringLiteral("300"));
        form.paper->ComboBoxDpi->setEditText(QStringLiteral("abc"));
    });
    EXPECT_TRUE(layers->OpenPage(2));
    const CMangaPage& page = work.pages[2];
    EXPECT_EQ(page.filename, "0003.mdp");
    ASSERT_TRUE(DoesFileExist(scratch / "work/0003.mdp"));
    EXPECT_TRUE(HasPicture(page.thumbnail));
    EXPECT_EQ(page.docWidth, 300);
    EXPECT_EQ(page.docHeight, 200);
    EXPECT_EQ(page.docDpi, 600);
    EXPECT_TRUE(page.hasGuide);
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->engine->GetFilePath(), scratch / "work/0003.mdp");
    EXPECT_EQ(window->engine->GetDPI(), 600);
    EXPECT_EQ(window->engine->GetSidePageImageCount(), 1);
    EXPECT_EQ(layers->TabControl->currentIndex(), 1);
    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(work.path, changed));
    EXPECT_EQ(read.pages[2].filename, "0003.mdp");
}

// The work's paper unticked, 10 x 7 cm typed at the work's 350 dpi, then
// 300 dpi typed, then OK: the page is made 10 x 7 cm at 300 dpi, the size
// the dialog shows.
TEST_F(PageAddTest, ASizeTypedBeforeAResolutionTypedMakesThePage)
{
    CMangaViewProject& work = OpenPaperWork();
    work.unitx = 1;
    work.unity = 1;
    work.width = 20.0;
    work.height = 15.0;
    Answer<TFormPageAdd>("FormPageAdd", [](TFormPageAdd& form) {
        form.CheckBoxProject->click();
        ASSERT_EQ(form.paper->ComboBoxDpi->currentText(), QStringLiteral("350"));
        TypeSizeThenResolution(form, *form.paper, form.BitBtnOk);
    });
    EXPECT_TRUE(layers->OpenPage(2));
    const CMangaPage& page = work.pages[2];
    ASSERT_TRUE(page.HasFile());
    // 10 and 7 cm at 300 dpi.
    EXPECT_EQ(page.docWidth, 1181);
    EXPECT_EQ(page.docHeight, 826);
    EXPECT_EQ(page.docDpi, 300);
}

TEST_F(PageAddTest, TypedSizesReachTheDocumentAsIntegersWithinLimits)
{
    auto* form = qobject_cast<TFormPageAdd*>(main->FindForm("FormPageAdd"));
    ASSERT_NE(form, nullptr);
    const std::pair<double, int32_t> cases[]
        = { { 1654.9, 1654 }, { 1e12, 1 << 30 }, { std::numeric_limits<double>::quiet_NaN(), 0 }, { -5.0, 0 } };
    for (const auto& [pixels, want] : cases) {
        form->paper->binding.width = pixels;
        form->paper->binding.height = 2339.5;
        EXPECT_EQ(form->PixelWidth(), want) << pixels;
        EXPECT_EQ(form->PixelHeight(), 2339);
    }
}

TEST_F(PageAddTest, AFailedSaveUnlinksThePageAndKeepsTheWindow)
{
    CMangaViewProject& work = OpenWork(3, 1);
    // The work's folder went away under it.
    work.path = scratch / "gone/w.mdps";
    work.selected = 0;
    Answer<TFormPageAdd>("FormPageAdd", [](TFormPageAdd& form) { EXPECT_TRUE(form.BitBtnOk->isEnabled()); });
    EXPECT_TRUE(layers->OpenPage(0));
    EXPECT_FALSE(work.pages[0].HasFile());
    EXPECT_FALSE(boxes.asked.empty());
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->engine->GetFilePath(), scratch / "gone/0001.mdp");
    EXPECT_FALSE(DoesFileExist(scratch / "gone/0001.mdp"));
}

// The new page's canvas cannot be had: the user hears so once, the page
// stays without a file, and the page already open is neither saved under
// the new page's name nor linked in its place.
TEST_F(PageAddTest, ANewPageOutOfMemoryLinksNothingAndLeavesTheOpenPage)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "the sanitizers keep their own malloc";
    // Paper of the largest width, whose tile grid alone takes nearly half
    // a megabyte; the dialog, the windows and the page open need no block
    // that big.
    TMDIChild* first = OpenWorkWithFirstPage(32760, 30000);
    ASSERT_NE(first, nullptr);
    CMangaViewProject& work = layers->project;
    work.selected = 1;
    boxes.asked.clear();
    std::optional<malloc_peak::RefuseFrom> full;
    Answer<TFormPageAdd>("FormPageAdd", [&full](TFormPageAdd& form) {
        EXPECT_EQ(form.EditFilename->text(), QStringLiteral("0002"));
        EXPECT_TRUE(form.NewPageActive());
        EXPECT_EQ(form.PixelWidth(), 32760);
        full.emplace(256 * 1024);
    });
    // The half-made page gone, the memory is back by the time the user
    // reads the warning.
    boxes.onShow = [&full] { full.reset(); };
    Pick("PageCreateItem", "PageItem");
    boxes.onShow = nullptr;
    EXPECT_FALSE(full.has_value());
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
    EXPECT_FALSE(work.pages[1].HasFile());
    EXPECT_EQ(work.pages[0].filename, "0001.mdp");
    EXPECT_FALSE(DoesFileExist(scratch / "work/0002.mdp"));
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(ActiveDocumentWindow(*main), first);
    EXPECT_EQ(first->engine->GetFilePath(), scratch / "work/0001.mdp");

    // With the memory back the same command makes the page.
    work.width = 320;
    work.height = 240;
    Answer<TFormPageAdd>("FormPageAdd", nullptr);
    Pick("PageCreateItem", "PageItem");
    EXPECT_EQ(work.pages[1].filename, "0002.mdp");
    EXPECT_TRUE(DoesFileExist(scratch / "work/0002.mdp"));
    EXPECT_EQ(work.pages[1].docWidth, 320);
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(boxes.asked.size(), 1u);
}

// The files of the work's folder with their sizes and times, to see that
// nothing was written.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> FolderFiles(
    const std::filesystem::path& folder)
{
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = { entry.file_size(), entry.last_write_time() };
    return files;
}

// A new page whose pixel buffers cannot all be had opens by neither road
// that makes one: the user hears so once, no window opens, the work links
// and writes nothing, and the page already open stays as it was. With the
// memory back the same command makes the page.
TEST_F(PageAddTest, APageShortOfPixelMemoryOpensNothingByEitherRoad)
{
    test::CreateForms(*main, { "FormNew" });
    TMDIChild* first = OpenWorkWithFirstPage(320, 240);
    ASSERT_NE(first, nullptr);
    CMangaViewProject& work = layers->project;
    // Every pixel buffer above a few kilobytes is refused while set; the
    // dialogs and windows need none.
    std::optional<AllocationLimit> full;
    const auto shortOfMemory = [&full](bool refuse) {
        if (refuse)
            full.emplace(4096);
    };
    const struct {
        const char* road;
        std::function<void(bool refuse)> command;
        // Whether the page made is linked to the work.
        bool linked;
    } roads[] = {
        { "File > 新建",
            [&](bool refuse) {
                QTimer::singleShot(0, [&, refuse] {
                    auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
                    ASSERT_NE(form, nullptr);
                    ASSERT_TRUE(form->isVisible());
                    for (const char* unit : { "ComboBoxX", "ComboBoxY" }) {
                        auto* combo = form->findChild<QComboBox*>(QString::fromLatin1(unit));
                        combo->setCurrentIndex(0);
                        emit combo->activated(0);
                    }
                    // Refused, a width beyond the limit would have made the
                    // page narrower, which is not said of a page not made.
                    const char* width = refuse ? "40000" : "340";
                    for (const auto& [edit, text] : { std::pair { "EditWidth", width }, { "EditHeight", "260" } }) {
                        auto* line = form->findChild<QLineEdit*>(QString::fromLatin1(edit));
                        line->clear();
                        QTest::keyClicks(line, QString::fromLatin1(text));
                    }
                    shortOfMemory(refuse);
                    QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
                });
                Pick("FileNewItem", "FileItem");
            },
            false },
        { "创建页面",
            [&](bool refuse) {
                work.selected = 1;
                Answer<TFormPageAdd>("FormPageAdd", [&, refuse](TFormPageAdd& form) {
                    EXPECT_TRUE(form.NewPageActive());
                    shortOfMemory(refuse);
                });
                Pick("PageCreateItem", "PageItem");
            },
            true },
    };
    for (const auto& c : roads) {
        SCOPED_TRACE(c.road);
        const int windows = WindowCount();
        TMDIChild* active = ActiveDocumentWindow(*main);
        const auto files = FolderFiles(scratch / "work");
        boxes.asked.clear();
        // The half-made page gone, the memory is back by the time the user
        // reads the warning.
        boxes.onShow = [&full] { full.reset(); };
        c.command(true);
        boxes.onShow = nullptr;
        full.reset();
        EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
        EXPECT_EQ(WindowCount(), windows);
        EXPECT_EQ(ActiveDocumentWindow(*main), active);
        EXPECT_FALSE(work.pages[1].HasFile());
        EXPECT_EQ(work.pages[0].filename, "0001.mdp");
        EXPECT_EQ(FolderFiles(scratch / "work"), files);
        EXPECT_EQ(first->engine->GetFilePath(), scratch / "work/0001.mdp");
        EXPECT_EQ(first->engine->width, 300);
        EXPECT_TRUE(first->undo.IsClean());

        // With the memory back the same command makes the page.
        c.command(false);
        EXPECT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(WindowCount(), windows + 1);
        TMDIChild* made = ActiveDocumentWindow(*main);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, active);
        EXPECT_EQ(made->engine->width, c.linked ? 320 : 340);
        EXPECT_EQ(work.pages[1].HasFile(), c.linked);
        EXPECT_EQ(DoesFileExist(scratch / "work/0002.mdp"), c.linked);
    }
}

TEST_F(PageAddTest, APageFromATemplate)
{
    CMangaViewProject& work = OpenWork(3, 5);
    SaveDocumentAt(main->templateFolder + "t.mdp", 120, 90, 72)->close();
    QApplication::processEvents();
    work.selected = 1;
    Answer<TFormPageAdd>("FormPageAdd", [](TFormPageAdd& form) {
        EXPECT_EQ(form.EditFilename->text(), QStringLiteral("0006"));
        form.PageControl->setCurrentWidget(form.TabSheetTemplate);
        form.ListBoxTemplate->setCurrentRow(0);
    });
    EXPECT_TRUE(layers->OpenPage(1));
    EXPECT_EQ(work.pages[1].filename, "0006.mdp");
    EXPECT_EQ(work.pages[1].docWidth, 120);
    EXPECT_EQ(work.pages[1].docDpi, 72);
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->engine->GetFilePath(), scratch / "work/0006.mdp");
    EXPECT_TRUE(DoesFileExist(main->templateFolder + "t.mdp"));
    EXPECT_EQ(layers->TabControl->currentIndex(), 1);
    // Neither the template read nor the page written joins the recent files:
    // the work stands for its pages there.
    EXPECT_FALSE(main->recentFiles.Contains(main->templateFolder + "t.mdp"));
    EXPECT_FALSE(main->recentFiles.Contains(scratch / "work/0006.mdp"));
}

TEST_F(PageAddTest, OpenFacingAndCancelledPages)
{
    CMangaViewProject& work = OpenWork(4, 1);
    // Pages 2 and 3 (indexes 1 and 2) face; page 3's document spreads over both.
    work.pages[2].spread = true;
    work.selected = 1;
    layers->layerScrollPos = 9;
    RefuseDialog();
    EXPECT_FALSE(layers->OpenPage(1));
    QApplication::processEvents();
    EXPECT_EQ(layers->layerScrollPos, 0);

    // An open page: no second window, the other window stays in front.
    TMDIChild* page = SavePage("a.mdp", 300, 200, 350);
    TMDIChild* other = SaveDocumentAt(scratch / "other.mdp", 100, 100, 72);
    work.pages[0].filename = "a.mdp";
    work.selected = 0;
    layers->TabControl->setCurrentIndex(0);
    RefuseDialog();
    EXPECT_TRUE(layers->OpenPage(0));
    QApplication::processEvents();
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(ActiveDocumentWindow(*main), other);
    EXPECT_TRUE(layers->IsProjectTab());

    // Closed, the same call opens it and shows its layers.
    page->close();
    QApplication::processEvents();
    layers->TabControl->setCurrentIndex(0);
    EXPECT_TRUE(layers->OpenPage(0));
    TMDIChild* reopened = ActiveDocumentWindow(*main);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->engine->GetFilePath(), scratch / "work/a.mdp");
    EXPECT_EQ(layers->TabControl->currentIndex(), 1);
}

TEST_F(PageAddTest, ADoubleClickWithAModifierOpensNothing)
{
    CMangaViewProject& work = OpenWork(3, 1);
    SavePage("c.mdp", 300, 200, 350)->close();
    QApplication::processEvents();
    work.pages[2].filename = "c.mdp";
    const auto doubleClick = [this] {
        Mouse(QEvent::MouseMove, OnPage(2));
        Mouse(QEvent::MouseButtonPress, OnPage(2));
        Mouse(QEvent::MouseButtonRelease, OnPage(2));
        Mouse(QEvent::MouseButtonDblClick, OnPage(2));
        Mouse(QEvent::MouseButtonRelease, OnPage(2));
        QApplication::processEvents();
    };
    SetKeyDown(VK_CONTROL, true);
    doubleClick();
    SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(WindowCount(), 0);
    doubleClick();
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(layers->TabControl->currentIndex(), 1);
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

// File > 新建作品 through the whole main window, then a new start opening
// the work file from File > Open's road: the panel shows the same book.
class WorkRoadTest : public MenuRoadSuite { };

TEST_F(WorkRoadTest, NewWorkThenOpenedAfterARestart)
{
    StartMainWindow({});
    std::filesystem::create_directories(scratch / "book");
    const std::string path = scratch / "book/w.mdps";
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNewProject*>(main->FindForm("FormNewProject"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    main->chooseWorkFile = [path] { return path; };
    Pick("FileNewProjectItem", "FileItem");
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    const auto check = [&layers] {
        EXPECT_EQ(layers->windowTitle(), QString::fromUtf8("作品/图层"));
        EXPECT_TRUE(layers->IsProjectTab());
        EXPECT_EQ(layers->project.GetPageCount(), 8);
        // Page 1 alone, then 2-3, 4-5, 6-7 and 8: five rows.
        EXPECT_EQ(layers->project.GetSheetCount(), 5);
        for (const CMangaPage& page : layers->project.pages)
            EXPECT_FALSE(page.HasFile());
    };
    check();
    EXPECT_TRUE(DoesFileExist(path));
    // The new work heads both recent lists: its file and its folder.
    EXPECT_EQ(main->recentFiles.GetItem(0), path);
    EXPECT_EQ(main->recentFolders.GetItem(0), scratch / "book");
    SaveScreenshot(layers->grab().toImage(), "work_tab_new");

    // A new start: the same work from its file, which puts it back at the
    // head of both lists over what was used since.
    main.reset();
    StartMainWindow({});
    main->recentFiles.Add(scratch / "other/page.mdp");
    main->recentFolders.Add(scratch / "other");
    ASSERT_TRUE(OpenDocumentFile(*main, path, true, false));
    EXPECT_EQ(main->recentFiles.GetItem(0), path);
    EXPECT_EQ(main->recentFolders.GetItem(0), scratch / "book");
    layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    QApplication::processEvents();
    check();
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
    SaveScreenshot(layers->grab().toImage(), "work_tab_opened");
}

// The page count as typed: 3 over the 8 shown stays 3, though the list
// holds 31, and the work gets three pages.
TEST_F(WorkRoadTest, APageCountTypedOverTheShownOneIsTakenAsTyped)
{
    StartMainWindow({});
    std::filesystem::create_directories(scratch / "book");
    const std::string path = scratch / "book/typed.mdps";
    QString typed;
    QTimer::singleShot(0, [this, &typed] {
        auto* form = qobject_cast<TFormNewProject*>(main->FindForm("FormNewProject"));
        ASSERT_NE(form, nullptr);
        QLineEdit* edit = form->ComboBoxPageNum->lineEdit();
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->text(), QStringLiteral("8"));
        // Offscreen the box's edit gets no focus, and Qt completes only in
        // a focused edit: that the box has no completer is what shows it.
        EXPECT_EQ(edit->completer(), nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("3"));
        typed = form->ComboBoxPageNum->currentText();
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    main->chooseWorkFile = [path] { return path; };
    Pick("FileNewProjectItem", "FileItem");
    EXPECT_EQ(typed, QStringLiteral("3"));
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->project.GetPageCount(), 3);
}

// 10 x 7 cm typed, then 300 dpi typed over the 600 shown, then OK: the
// work holds the size as typed. The typed resolution is one of the list's,
// which Qt would report as chosen from the list once the box lost the focus
// to OK, and a choice rewrites the size from its pixels at 600 dpi.
TEST_F(WorkRoadTest, ASizeTypedBeforeAResolutionTypedIsKept)
{
    StartMainWindow({});
    std::filesystem::create_directories(scratch / "book");
    const std::string path = scratch / "book/typed-size.mdps";
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNewProject*>(main->FindForm("FormNewProject"));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->paper->ComboBoxDpi->currentText(), QStringLiteral("600"));
        ASSERT_EQ(form->paper->ComboBoxX->currentIndex(), 1) << "cm";
        TypeSizeThenResolution(*form, *form->paper, form->BitBtnOk);
        if (form->isVisible())
            form->reject();
    });
    main->chooseWorkFile = [path] { return path; };
    Pick("FileNewProjectItem", "FileItem");
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    const CMangaViewProject& work = layers->project;
    EXPECT_EQ(work.path, path);
    EXPECT_DOUBLE_EQ(work.width, 10.0);
    EXPECT_DOUBLE_EQ(work.height, 7.0);
    EXPECT_EQ(work.unitx, 1);
    EXPECT_EQ(work.unity, 1);
    EXPECT_EQ(work.dpi, 300);
    EXPECT_EQ(work.type, -1);
}

// Only the resolution typed, 300 over the 600 shown: the paper keeps its
// preset and its size in cm; a choice from the list would have cleared the
// preset.
TEST_F(WorkRoadTest, AResolutionTypedKeepsThePreset)
{
    StartMainWindow({});
    std::filesystem::create_directories(scratch / "book");
    const std::string path = scratch / "book/typed-dpi.mdps";
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNewProject*>(main->FindForm("FormNewProject"));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->paper->ComboBoxType->currentIndex(), 0);
        TypeThenOk(*form, { { form->paper->ComboBoxDpi, "300" } }, form->BitBtnOk);
        if (form->isVisible())
            form->reject();
    });
    main->chooseWorkFile = [path] { return path; };
    Pick("FileNewProjectItem", "FileItem");
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    const CMangaViewProject& work = layers->project;
    EXPECT_EQ(work.path, path);
    EXPECT_EQ(work.type, 0);
    EXPECT_DOUBLE_EQ(work.width, 25.8);
    EXPECT_DOUBLE_EQ(work.height, 36.4);
    EXPECT_EQ(work.dpi, 300);
}

// In a work that prints page numbers, a double click on page 1 and OK on
// "新建": the page's window opens numbered and the work names its file.
TEST_F(WorkRoadTest, ADoubleClickCreatesTheFirstPage)
{
    StartMainWindow({});
    std::filesystem::create_directories(scratch / "book");
    const std::string path = scratch / "book/w.mdps";
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNewProject*>(main->FindForm("FormNewProject"));
        ASSERT_NE(form, nullptr);
        form->CheckBoxNombre->setChecked(true);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    main->chooseWorkFile = [path] { return path; };
    Pick("FileNewProjectItem", "FileItem");
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    ASSERT_TRUE(layers->project.nombre);
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
        std::filesystem::copy(scratch / "book", std::string(folder) + "/book",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);

    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormPageAdd*>(main->FindForm("FormPageAdd"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->EditFilename->text(), QStringLiteral("0001"));
        SaveScreenshot(form->grab().toImage(), "page_add_dialog");
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    auto* client = layers->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    const NRECT& r = layers->project.pages[0].rect;
    const QPoint at(r.x + r.width / 2, r.y + r.height / 2 + layers->GetHeaderHeight());
    for (const auto& [type, held] :
        { std::pair { QEvent::MouseButtonPress, Qt::LeftButton }, { QEvent::MouseButtonRelease, Qt::NoButton },
            { QEvent::MouseButtonDblClick, Qt::LeftButton }, { QEvent::MouseButtonRelease, Qt::NoButton } })
        Send(client, QMouseEvent(type, at, client->mapToGlobal(at), Qt::LeftButton, held, {}));
    QApplication::processEvents();

    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("0001.mdp"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->engine->GetSidePageImageCount(), 1);
    EXPECT_EQ(layers->TabControl->currentIndex(), 1);
    EXPECT_FALSE(layers->Panel->isHidden());
    SaveScreenshot(main->grab().toImage(), "page_created");

    layers->TabControl->setCurrentIndex(0);
    EXPECT_GT(layers->project.pages[0].thumbnail.width, 0);
    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(path, changed));
    EXPECT_EQ(read.pages[0].filename, "0001.mdp");
    SaveScreenshot(layers->grab().toImage(), "page_created_work_tab");
}

TEST_F(PageNumberTest, SwitchedOffInTheSettingsTheOpenPageLosesItsNumberAndOnGetsItBack)
{
    TMDIChild* window = OpenNumberedPage();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->GetSidePageImageCount(), 1);
    const QPoint shown = NumberAt(*window);
    for (const bool on : { false, true }) {
        Answer<TFormNewProject>("FormNewProject", [on](TFormNewProject& form) { form.CheckBoxNombre->setChecked(on); });
        Pick("ManagePropertyItem", "ManageItem");
        EXPECT_EQ(layers->project.nombre, on);
        EXPECT_EQ(window->engine->GetSidePageImageCount(), on ? 1 : 0) << on;
    }
    EXPECT_EQ(NumberAt(*window), shown);
}

TEST_F(PageNumberTest, DefaultPlacementCopiesTheWorksCurrentOne)
{
    TMDIChild* window = OpenNumberedPage();
    ASSERT_NE(window, nullptr);
    CMangaPage& page = layers->project.pages[2];
    const QPoint outside = NumberAt(*window);
    ASSERT_NE(outside, QPoint(-1, -1));

    PickPageItem("PageNombreInsideItem");
    EXPECT_EQ(page.nombrePos, 2);
    const QPoint inside = NumberAt(*window);
    EXPECT_NE(inside.x(), outside.x()) << "the binding edge is across the page";
    EXPECT_EQ(inside.y(), outside.y());

    PickPageItem("PageNombreDefaultItem");
    EXPECT_EQ(page.nombrePos, 1) << "a copy of the work's placement, not -1";
    EXPECT_EQ(NumberAt(*window), outside);

    // The work's placement changes later: the page keeps the copy, shown as
    // its own placement in the menu.
    layers->project.nombreInfo.nombrePos = 0;
    layers->RefreshWindowPageNumbers(*window);
    EXPECT_EQ(NumberAt(*window), outside);
    emit layers->PageItem->aboutToShow();
    EXPECT_TRUE(layers->PageNombreDefaultItem->isEnabled());
    EXPECT_FALSE(layers->PageNombreDefaultItem->isChecked());
    EXPECT_TRUE(layers->PageNombreOutsideItem->isChecked());

    CMangaViewProject read;
    bool changed = false;
    ASSERT_TRUE(read.Load(layers->project.path, changed));
    EXPECT_EQ(read.pages[2].nombrePos, 1);
}

TEST_F(PageNumberTest, AFlattenedPageShowsItsNumberOverTheLayers)
{
    // Paper large enough that the number lands inside the canvas.
    CMangaViewProject& work = OpenPaperWork();
    work.width = 4000;
    work.height = 5000;
    work.nombreInfo.nombrePos = 1;
    Answer<TFormPageAdd>("FormPageAdd", nullptr);
    ASSERT_TRUE(layers->OpenPage(2));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    CMangaEngine& doc = *window->engine;
    const COverlayImage* number = doc.GetSidePageImage(0);
    ASSERT_NE(number, nullptr);
    // An opaque pixel of the number's ink, in page pixels.
    const CImageTile32& ink = number->Image();
    bool found = false;
    int32_t atX = 0, atY = 0;
    for (int32_t y = 0; y < ink.Height() && !found; ++y)
        for (int32_t x = 0; x < ink.Width() && !found; ++x)
            if (ink.GetPixel(x, y) == 0xFF000000u) {
                found = true;
                atX = number->OffsetX() + x;
                atY = number->OffsetY() + y;
            }
    ASSERT_TRUE(found) << "the number has black ink";
    ASSERT_TRUE(atX >= 0 && atX < doc.width && atY >= 0 && atY < doc.height)
        << atX << "," << atY << " on " << doc.width << " x " << doc.height;

    // The flattened page's pixel where the ink lies.
    const auto flattened = [&doc, atX, atY] {
        CImageTile32 page;
        page.Resize(doc.width, doc.height);
        EXPECT_TRUE(doc.RenderCombinedTiles32(page, TCompositeOption {}, 0, doc.height, nullptr));
        return page.GetPixel(atX, atY);
    };
    EXPECT_EQ(flattened(), 0xFF000000u);
    layers->project.nombre = false;
    layers->RefreshWindowPageNumbers(*window);
    EXPECT_NE(flattened(), 0xFF000000u) << "the black came from the number";
}

} // namespace
} // namespace kiln
