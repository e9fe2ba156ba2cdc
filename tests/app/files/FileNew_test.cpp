/*
 * Drives File > New and the open dialog through their real widgets and checks the pages, recent
 * styles, settings and open requests that result. The dialogs block their caller, so a test first
 * queues a zero timer that fills in and closes the dialog, then makes the call that shows it. New
 * pages land in a fake window list and open requests in a log of strings, so no document window or
 * page file is needed. One dialog object serves a whole test, and the values and styles of one run
 * are still there in the next.
 */
#include "app/document/DocumentWindows.h"
#include "app/files/NewDocument.h"
#include "app/files/OpenDocument.h"
#include "app/files/ShowOpenDialog.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"

#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// The window half as File > New sees it: keeps every page handed over and
// counts the status rewrites.
class FakeDocumentWindows : public IDocumentWindows {
public:
    // Takes over the page and makes it the active one, since ActiveDocument answers with the last
    // page in the list. Pages from earlier runs stay, so tests reach the newest by back() or by
    // its running index.
    bool Open(std::unique_ptr<CMangaEngine> doc) override
    {
        pages.push_back(std::move(doc));
        return true;
    }
    CMangaEngine* ActiveDocument() override { return pages.empty() ? nullptr : pages.back().get(); }
    void UpdateActiveStatus() override { ++statusUpdates; }

    std::vector<std::unique_ptr<CMangaEngine>> pages;
    int statusUpdates = 0;
};

// A control of the dialog by its name, as the user knows it by its place.
template <class W> W* Find(TFormNew& form, const char* name)
{
    // findChild compares the object name exactly. Callers use the result at once without a null
    // check, so a control renamed in the dialog must be renamed in these tests too.
    W* widget = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The main window with its new-canvas dialog, on a scratch settings folder.
class FileNewTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        // Logs the request instead of opening a file: the path, then " recent" and " template" for
        // the flags that are set. The answer is the openResults entry at the call's position in
        // the log; with an empty list the answer is true. A list that is filled in therefore needs
        // an entry for each logged call, and the log must be empty when it starts to count.
        services.openDocument = [this](const std::string& path, bool recent, bool asTemplate) {
            opened.push_back(path + (recent ? " recent" : "") + (asTemplate ? " template" : ""));
            // A template's path is put on the page here so that a test can tell whether File > New
            // takes it off again afterwards.
            if (windows.ActiveDocument() && asTemplate)
                windows.ActiveDocument()->SetFilePath(path);
            return openResults.empty() || openResults[opened.size() - 1];
        };
        main = test::MakeScratchMainForm(scratch, services);
        // In place of the main window's own document windows.
        services.documentWindows = &windows;
        test::CreateForms(*main, { "FormNew" });
        form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
    }
    // Runs File > New; fill sets the dialog's controls, then OK is pressed
    // (or not, when fill answers false).
    void FileNew(std::function<bool(TFormNew&)> fill)
    {
        // The click below runs the dialog in its own event loop and returns once it is closed. The
        // timer has to be queued before that; it fires inside the loop, when the dialog is up.
        // After FileNew returns, the page is made or refused and can be checked.
        QTimer::singleShot(0, [this, fill] {
            ASSERT_TRUE(form->isVisible());
            if (fill(*form))
                QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
            else
                QTest::mouseClick(form->BitBtnCancel, Qt::LeftButton);
        });
        main->FileNewItemClick();
    }
    // Qt sends activated when the user picks an item, not when the index is set from code. The
    // signal is sent by hand so that what the dialog does on a pick, such as filling in a preset's
    // size, takes place.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Real key events go through the field's validator and send textEdited, as typing does;
    // setText would pass by both.
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    CMangaEngine& Page(size_t i) { return *windows.pages.at(i); }

    FakeDocumentWindows windows;
    TFormNew* form = nullptr;
    std::vector<std::string> opened;
    std::vector<bool> openResults;
};

TEST_F(FileNewTest, PaperPresetMakesAnUntitledPageOfTruncatedPixels)
{
    FileNew([](TFormNew& f) {
        Choose(Find<QComboBox>(f, "ComboBoxType"), 9); // A4 at 600 dpi: 4960.63 x 7015.75
        return true;
    });
    ASSERT_EQ(windows.pages.size(), 1u);
    CMangaEngine& doc = Page(0);
    // The fractions of 4960.63 and 7015.75 are cut off, not rounded: rounding would give 4961 x
    // 7016.
    EXPECT_EQ(doc.width, 4960);
    EXPECT_EQ(doc.height, 7015);
    EXPECT_EQ(doc.GetDPI(), 600);
    ASSERT_EQ(doc.GetLayerCount(), 1); // preset 9 adds no guide
    EXPECT_EQ(doc.GetLayer(0)->kind, TLayerKind::Bits32);
    EXPECT_EQ(doc.GetFilePath(), "Untitled");
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(main->recentFiles.GetCount(), 0);
    ASSERT_EQ(form->styles.GetCount(), 1);
    // The style keeps the size as entered, 21.0 x 29.7 with unit 1 (cm) on both axes, and not the
    // 4960 x 7015 pixels made from it.
    EXPECT_TRUE(CMangaStyles::IsSameStyle(*form->styles.Get(0), { 21.0, 29.7, 1, 1, 600 }));
}

TEST_F(FileNewTest, SpreadPresetPutsTheGuideLayerUnderTheActiveDrawingLayer)
{
    FileNew([](TFormNew& f) {
        Choose(Find<QComboBox>(f, "ComboBoxType"), 3);
        // No activated signal is needed for the layer list; the index it holds at OK decides the
        // kind of the drawing layer, while the guide layer is a vector layer whatever is chosen.
        Find<QComboBox>(f, "ComboBoxLayer")->setCurrentIndex(3); // vector
        return true;
    });
    ASSERT_EQ(windows.pages.size(), 1u);
    CMangaEngine& doc = Page(0);
    ASSERT_EQ(doc.GetLayerCount(), 2);
    const CMangaLayer& guide = *doc.GetLayer(0);
    EXPECT_EQ(guide.kind, TLayerKind::Vector);
    EXPECT_EQ(guide.prop.name, "背景");
    ASSERT_EQ(guide.vectors.objects.GetCount(), 1);
    const CMangaVector& object = *guide.vectors.objects.Get(0);
    EXPECT_EQ(object.prop.kind, TMangaVectorKind::Comic);
    EXPECT_EQ(object.prop.name, "同人志用 (跨页)");
    EXPECT_EQ(object.owner, &doc);
    // The doujinshi page, across two facing pages.
    EXPECT_EQ(object.prop.comicGuide.outerWidth, 18.2);
    EXPECT_EQ(object.prop.comicGuide.innerHeight, 22.0);
    EXPECT_TRUE(object.prop.comicGuide.open);
    EXPECT_EQ(doc.GetLayer(1)->kind, TLayerKind::Vector);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 1);
    // 42.0 / 2.54 * 600 is 9921.26, cut to 9921.
    EXPECT_EQ(doc.width, 9921); // 42.0 cm
}

// Each item of the layer list makes the page's first layer of its kind,
// and each of the first four presets puts its own guide under it: the
// submission or doujinshi page, single or spread, always upright.
TEST_F(FileNewTest, EveryLayerItemAndGuidePresetMakesItsOwnPage)
{
    // In the order of the layer list's items, so the item's index is also the index here. No
    // preset is picked in this loop, which is why the pages have a single layer.
    const TLayerKind kinds[] = { TLayerKind::Bits1, TLayerKind::Bits8, TLayerKind::Bits32, TLayerKind::Vector };
    for (int item = 0; item < 4; ++item) {
        FileNew([item](TFormNew& f) {
            Find<QComboBox>(f, "ComboBoxLayer")->setCurrentIndex(item);
            return true;
        });
        ASSERT_EQ(windows.pages.size(), static_cast<size_t>(item + 1));
        ASSERT_EQ(Page(item).GetLayerCount(), 1);
        EXPECT_EQ(Page(item).GetLayer(0)->kind, kinds[item]) << item;
    }

    struct Guide {
        const char* name;
        double outerWidth, outerHeight;
        bool open;
    } guides[] = {
        { "投稿用", 22.0, 31.0, false },
        { "同人志用", 18.2, 25.7, false },
        { "投稿用 (跨页)", 22.0, 31.0, true },
        { "同人志用 (跨页)", 18.2, 25.7, true },
    };
    for (int preset = 0; preset < 4; ++preset) {
        FileNew([preset](TFormNew& f) {
            Choose(Find<QComboBox>(f, "ComboBoxType"), preset);
            Find<QComboBox>(f, "ComboBoxLayer")->setCurrentIndex(1);
            return true;
        });
        // The four pages of the first loop are still in the list, so the new one is taken from the
        // end and not by the preset's number.
        CMangaEngine& doc = *windows.pages.back();
        ASSERT_EQ(doc.GetLayerCount(), 2) << preset;
        EXPECT_EQ(doc.GetLayer(1)->kind, TLayerKind::Bits8);
        ASSERT_EQ(doc.GetLayer(0)->vectors.objects.GetCount(), 1);
        const CMangaVector& object = *doc.GetLayer(0)->vectors.objects.Get(0);
        const Guide& want = guides[preset];
        EXPECT_EQ(object.prop.name, want.name);
        EXPECT_EQ(object.prop.comicGuide.outerWidth, want.outerWidth) << want.name;
        EXPECT_EQ(object.prop.comicGuide.outerHeight, want.outerHeight) << want.name;
        EXPECT_EQ(object.prop.comicGuide.open, want.open) << want.name;
        EXPECT_EQ(doc.width > doc.height, want.open) << want.name; // spreads lie, pages stand
    }
}

TEST_F(FileNewTest, TypedSizesAreTruncatedAndClampedAndBadTextMakesNothing)
{
    // 1e12 is a valid number but far beyond int32_t, so the limit of 32760 has to be applied
    // before the value is narrowed to an integer.
    FileNew([](TFormNew& f) {
        Type(Find<QLineEdit>(f, "EditWidth"), "2480.9");
        Type(Find<QLineEdit>(f, "EditHeight"), "1e12");
        Find<QComboBox>(f, "ComboBoxLayer")->setCurrentIndex(0);
        return true;
    });
    ASSERT_EQ(windows.pages.size(), 1u);
    EXPECT_EQ(Page(0).width, 2480);
    EXPECT_EQ(Page(0).height, 32760);
    EXPECT_EQ(Page(0).GetLayer(0)->kind, TLayerKind::Bits1);

    // The first run has left its style in the list. The two refused runs and the cancelled one
    // must not add to it.
    const int32_t styles = form->styles.GetCount();
    FileNew([](TFormNew& f) {
        Find<QComboBox>(f, "ComboBoxDpi")->setEditText("six hundred");
        return true;
    });
    FileNew([](TFormNew& f) {
        // The dialog still holds the bad dpi text of the run before; it is put right so that the
        // width is the one bad field. setText gets "wide" in even if a validator would stop it
        // from being typed.
        Find<QComboBox>(f, "ComboBoxDpi")->setEditText("600");
        Find<QLineEdit>(f, "EditWidth")->setText("wide");
        return true;
    });
    FileNew([](TFormNew&) { return false; }); // Cancel
    EXPECT_EQ(windows.pages.size(), 1u);
    EXPECT_EQ(form->styles.GetCount(), styles);
}

// A size beyond the program's limit makes the largest page it can, says so,
// and the recent styles keep the size made (in the units typed) for the
// next New.
TEST_F(FileNewTest, ASizeBeyondTheLimitIsLimitedWithAMessageAndKeptAsMade)
{
    test::AnsweringBoxes boxes { kResultOk };
    SetMessageBoxBackend(&boxes);
    FileNew([](TFormNew& f) {
        // Item 0 is pixels and item 1 cm. The two axes get different units to show that each
        // limited size goes back into the unit of its own axis.
        Choose(Find<QComboBox>(f, "ComboBoxX"), 0);
        Choose(Find<QComboBox>(f, "ComboBoxY"), 1);
        Find<QComboBox>(f, "ComboBoxDpi")->setEditText("300");
        Type(Find<QLineEdit>(f, "EditWidth"), "40000");
        Type(Find<QLineEdit>(f, "EditHeight"), "400"); // cm: 47244 pixels
        return true;
    });
    ASSERT_EQ(windows.pages.size(), 1u);
    EXPECT_EQ(Page(0).width, 32760);
    EXPECT_EQ(Page(0).height, 32760);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].find("32760 x 32760"), std::string::npos) << boxes.asked[0];
    ASSERT_GE(form->styles.GetCount(), 1);
    const TMangaStyle& kept = *form->styles.Get(0);
    EXPECT_EQ(kept.width, 32760.0);
    EXPECT_EQ(kept.widthUnit, 0);
    // 32760 / 300 * 2.54 is 277.368, kept with two decimals. Rounded up, it still gives the same
    // page when used again: 277.37 cm is 32760.24 pixels, cut to 32760, so the limit is not passed
    // a second time.
    EXPECT_EQ(kept.height, 277.37) << "32760 pixels at 300 dpi in cm";
    EXPECT_EQ(kept.heightUnit, 1);
    EXPECT_EQ(kept.dpi, 300);

    // Within the limit nothing is said.
    FileNew([](TFormNew& f) {
        // The width's unit is still pixels from the run before, so just the height's is changed
        // back. 32760 is the largest size that passes without a message and 1 is tried as the
        // smallest.
        Choose(Find<QComboBox>(f, "ComboBoxY"), 0);
        Type(Find<QLineEdit>(f, "EditWidth"), "32760");
        Type(Find<QLineEdit>(f, "EditHeight"), "1");
        return true;
    });
    ASSERT_EQ(windows.pages.size(), 2u);
    EXPECT_EQ(Page(1).height, 1);
    EXPECT_EQ(boxes.asked.size(), 1u);
    // boxes is a local of this test, so the backend must stop pointing at it before the test
    // returns.
    SetMessageBoxBackend(nullptr);
}

TEST_F(FileNewTest, TheSameSizeTwiceKeepsOneStyleOnTop)
{
    // The list goes from [9] to [8, 9] and then to [9, 8]: the second 9 moves its style to the top
    // and adds no third one.
    for (int preset : { 9, 8, 9 }) {
        FileNew([preset](TFormNew& f) {
            Choose(Find<QComboBox>(f, "ComboBoxType"), preset);
            return true;
        });
    }
    ASSERT_EQ(form->styles.GetCount(), 2);
    EXPECT_EQ(form->styles.Get(0)->width, 21.0);
    EXPECT_EQ(form->styles.Get(1)->width, 29.7);
    // The next showing lists them.
    FileNew([](TFormNew& f) {
        EXPECT_EQ(Find<QListWidget>(f, "ListBoxStyle")->count(), 2);
        EXPECT_EQ(Find<QListWidget>(f, "ListBoxStyle")->item(0)->text().toStdString(), "21.00 cm * 29.70 cm / 600 dpi");
        // The preset picked in the last run is not shown as chosen again, and Delete stays off
        // while no style is selected.
        EXPECT_EQ(Find<QComboBox>(f, "ComboBoxType")->currentIndex(), -1);
        EXPECT_FALSE(Find<QPushButton>(f, "ButtonDelete")->isEnabled());
        return false;
    });
}

TEST_F(FileNewTest, TemplateOpensAsAnUntitledPageOutsideTheRecentLists)
{
    // The file has to be in the template folder before the dialog is shown for it to be listed
    // there.
    const std::string path = scratch.Put("xdg/panelwise/template/cover.mdp", "page");
    windows.pages.push_back(std::make_unique<CMangaEngine>(nullptr, nullptr)); // stands for the opened page
    FileNew([](TFormNew& f) {
        Find<QTabWidget>(f, "PageControl")->setCurrentWidget(f.findChild<QWidget*>("TabSheetTemplate"));
        Find<QListWidget>(f, "ListBoxTemplate")->setCurrentRow(0); // as the arrow keys do
        return true;
    });
    EXPECT_EQ(opened, (std::vector<std::string> { path + " template" }));
    EXPECT_EQ(windows.ActiveDocument()->GetFilePath(), "Untitled");
    EXPECT_EQ(windows.statusUpdates, 1);

    // Without a selection OK stays off and nothing opens.
    opened.clear();
    FileNew([](TFormNew& f) {
        Find<QTabWidget>(f, "PageControl")->setCurrentWidget(f.findChild<QWidget*>("TabSheetTemplate"));
        EXPECT_FALSE(Find<QPushButton>(f, "BitBtnOk")->isEnabled());
        return false;
    });
    EXPECT_TRUE(opened.empty());
}

TEST_F(FileNewTest, ClosingTheMainWindowKeepsTheDialogsValuesAndStyles)
{
    FileNew([](TFormNew& f) {
        Choose(Find<QComboBox>(f, "ComboBoxType"), 0);
        return true;
    });
    main->close();
    int32_t unit = 0, width = 0;
    // Both files are read back through new objects, so what counts is what closing wrote to the
    // disk, not what the dialog still holds in memory.
    CConfigFile config;
    ASSERT_TRUE(config.Load(main->configPath));
    EXPECT_TRUE(config.GetInt("NewWindow", "UnitX", unit));
    EXPECT_EQ(unit, 1);
    EXPECT_TRUE(config.GetInt("NewWindow", "Width", width));
    // The width is saved as the page's pixel count although the unit beside it is cm.
    EXPECT_EQ(width, 6094);
    CMangaStyles styles;
    styles.Load(main->settingsFolder + "style.xml");
    EXPECT_EQ(styles.GetCount(), 1);
}

// The open dialog, answered by answer once it is up.
class OpenDialogTest : public FileNewTest {
protected:
    // Must be called before the dialog is shown, and answer has to close it, or the call that
    // shows it does not return. The timer keeps its own copy of answer, since it runs after this
    // function has ended. Hidden file dialogs are passed over.
    void WhenShown(std::function<void(QFileDialog&)> answer)
    {
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                    return answer(*dialog);
            FAIL() << "no open dialog";
        });
    }
    // Picks the files (names in the dialog's folder) under the filter.
    void Pick(const QString& filter, const char* names)
    {
        // Just the pointer to names is kept until the timer fires, so the text must live that
        // long, as a string literal does. Several files are written in quotes with a space between
        // them, the way Qt's name field reads them.
        WhenShown([filter, names](QFileDialog& d) {
            d.selectNameFilter(filter);
            d.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromUtf8(names));
            // accept is protected in QFileDialog but public in QDialog; the call is virtual, so it
            // still reaches the file dialog's version.
            static_cast<QDialog&>(d).accept(); // runs the file dialog's own accept
        });
    }
    int32_t LastOpenIndex() const { return main->settings.lastOpenIndex; }
};

TEST_F(OpenDialogTest, EveryPickedFileOpensAndTheLastOneDecidesTheFilterKept)
{
    for (const char* name : { "a.mdp", "b.mdp", "c.mdp" })
        scratch.Put(std::string("pages/") + name, "x");
    services.openFilters = [] { return std::vector<std::string> { "Pages (*.mdp)", "Images (*.png)", "All (*)" }; };
    // The index counts from 1, so 2 is "Images (*.png)". old.mdp is never created: the dialog
    // needs just its folder to start in.
    main->settings.lastOpenIndex = 2;
    main->settings.lastOpenFile = scratch / "pages/old.mdp";

    QString startFolder, startFilter;
    WhenShown([&](QFileDialog& d) {
        startFolder = d.directory().absolutePath();
        startFilter = d.selectedNameFilter();
        d.reject();
    });
    main->FileOpenItemClick();
    EXPECT_EQ(startFolder.toStdString() + "/", scratch / "pages/");
    EXPECT_EQ(startFilter.toStdString(), "Images (*.png)");

    // Only the first of three opens: the filter in use is not kept.
    openResults = { true, false, false };
    Pick("All (*)", "\"a.mdp\" \"b.mdp\" \"c.mdp\"");
    EXPECT_FALSE(ShowOpenDialog(*main, scratch / "pages"));
    EXPECT_EQ(opened,
        (std::vector<std::string> {
            scratch / "pages/a.mdp recent", scratch / "pages/b.mdp recent", scratch / "pages/c.mdp recent" }));
    EXPECT_EQ(LastOpenIndex(), 2);

    openResults.clear();
    Pick("All (*)", "\"b.mdp\"");
    EXPECT_TRUE(ShowOpenDialog(*main, scratch / "pages"));
    EXPECT_EQ(LastOpenIndex(), 3);

    // Cancelled: false and nothing opened.
    opened.clear();
    WhenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(ShowOpenDialog(*main, ""));
    EXPECT_TRUE(opened.empty());
}

// The program's own filters: every format first, then each one, the names
// matched regardless of case.
TEST_F(OpenDialogTest, TheFormatsListWithImageFilesFirstAndMatchInAnyCase)
{
    scratch.Put("pics/A.PNG", "x");
    scratch.Put("pics/page.mdp", "x");
    main->settings.lastOpenIndex = 0;
    QStringList filters, shown;
    WhenShown([&](QFileDialog& d) {
        filters = d.nameFilters();
        d.selectNameFilter(QStringLiteral("PNG (*.png)"));
        auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // Qt's file model reads the folder in the background, so the rows arrive some time after
        // the dialog is up.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, test::kEventWaitMs));
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            // The model can keep names that the filter rejects as greyed rows; a row counts here
            // if it can be picked.
            if (list->model()->flags(index) & Qt::ItemIsEnabled)
                shown << index.data().toString();
        }
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("A.PNG"));
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_TRUE(ShowOpenDialog(*main, scratch / "pics"));
    EXPECT_EQ(filters,
        (QStringList { QStringLiteral("图像文件 (*.png *.bmp *.jpg *.jpeg *.tga *.tif *.tiff *.mdp *.mdps *.cf2 "
                                      "*.cfx *.psd)"),
            QStringLiteral("Panelwise标准 (*.mdp)"), QStringLiteral("Panelwise 作品 (*.mdps)"),
            QStringLiteral("Cellforge2 (*.cf2)"), QStringLiteral("Cellforge (*.cfx)"), QStringLiteral("PSD (*.psd)"),
            QStringLiteral("PNG (*.png)"), QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPEG (*.jpg *.jpeg)"),
            QStringLiteral("TGA (*.tga)"), QStringLiteral("TIFF (*.tif *.tiff)") }));
    EXPECT_EQ(shown, QStringList { QStringLiteral("A.PNG") });
    EXPECT_EQ(opened, std::vector<std::string> { scratch / "pics/A.PNG recent" });
    // PNG is seventh in the list above, counted from 1 with the entry for all the image formats as
    // the first.
    EXPECT_EQ(LastOpenIndex(), 7);

    // The filter chosen last comes back next time.
    QString startFilter;
    WhenShown([&](QFileDialog& d) {
        startFilter = d.selectedNameFilter();
        d.reject();
    });
    main->FileOpenItemClick();
    EXPECT_EQ(startFilter, QStringLiteral("PNG (*.png)"));
}

TEST(NameFilters, PairsBecomeDialogFilters)
{
    // Names and patterns alternate between the bars. A list already in a name's brackets gives way
    // to the real patterns, so JPEG gains *.jpeg. "Empty" has no pattern and is left out, while
    // "(x)" is all brackets and stays as the name.
    EXPECT_EQ(NameFilters("Pics|*.a;*.B|JPEG (*.jpg)|*.jpg;*.jpeg|Empty||(x)|*"),
        (std::vector<std::string> { "Pics (*.a *.B)", "JPEG (*.jpg *.jpeg)", "(x) (*)" }));
    EXPECT_EQ(NameFilters("Lone"), std::vector<std::string> {});
    EXPECT_EQ(NameFilters(""), std::vector<std::string> {});
}

TEST(NewDocumentWithPresets, TheFourGuidePresetsGetTheirPageAndIcon)
{
    const struct {
        int32_t preset;
        const char* name;
        double outerWidth;
        bool spread;
        int32_t iconWidth;
    } cases[] = {
        { 0, "投稿用", 22.0, false, 28 },
        { 1, "同人志用", 18.2, false, 28 },
        { 2, "投稿用 (跨页)", 22.0, true, 40 },
        { 3, "同人志用 (跨页)", 18.2, true, 40 },
    };
    // No main window is made: the window list is the one service set here, and it is where the new
    // page arrives.
    TAppServices services;
    FakeDocumentWindows windows;
    services.documentWindows = &windows;
    for (const auto& c : cases) {
        // The page is 3000 x 2000 for all four, wider than high even for the single pages, so open
        // must come from the preset and not from the page's shape.
        ASSERT_TRUE(NewDocumentWithPresets(services, 3000, 2000, 350, 1, c.preset)) << c.name;
        // Layer 0, object 0: the guide lies in the bottom layer, under the drawing layer.
        const CMangaVector* guide = windows.pages.back()->GetVector(0, 0);
        ASSERT_NE(guide, nullptr) << c.name;
        EXPECT_EQ(guide->prop.kind, TMangaVectorKind::Comic) << c.name;
        EXPECT_EQ(guide->prop.name, c.name);
        EXPECT_EQ(guide->prop.comicGuide.outerWidth, c.outerWidth) << c.name;
        EXPECT_EQ(guide->prop.comicGuide.cutSize, 0.3) << c.name;
        EXPECT_EQ(guide->prop.comicGuide.open, c.spread) << c.name;
        EXPECT_EQ(guide->icon.width, c.iconWidth) << c.name;
    }
}

} // namespace
} // namespace kiln
