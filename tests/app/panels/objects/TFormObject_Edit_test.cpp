// The object panel's delete, duplicate and add-image commands: which
// objects remain, which is current, the one undo step of each; export and
// import through their file dialogs; and a picture placed and deleted
// through the shown main window.
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/TFormLayer.h"
#include "app/shell/TFormProgress.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "fileio/ImageWriters.h"
#include "fileio/JpegFile.h"
#include "image/CImageTile.h"
#include "image/PixelBufferCounts.h"
#include "lists/PanelText.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CTileAllocator.h"

#include "app/CaptionLog.h"
#include "app/FileDialogAnswer.h"
#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "support/AnsweringBoxes.h"
#include "support/MallocPeakCounting.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class ObjectEditTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetMessageBoxBackend(&boxes);
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
        test::CreateForms(*main, { "FormLayer", "FormObject" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 300, 2, -1));
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        SetMessageBoxBackend(nullptr);
        test::MainFormSuite::TearDown();
    }
    // A vector layer, active, with n rectangles named A, B, C ..., object
    // i at (10 + i, 20); selected are those given, the last of them current.
    void Layer(int n, std::initializer_list<int32_t> selected)
    {
        int32_t index = 0;
        layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        for (int32_t i = 0; i < n; ++i) {
            CMangaVector* object = window->engine->AddVectorObject(layer, i);
            object->SetRect(10 + i, 20, 8, 6);
            object->prop.name = std::string(1, static_cast<char>('A' + i));
        }
        layer->vectors.ClearSelection();
        for (int32_t i : selected)
            layer->vectors.SetSelected(i, true);
        if (selected.size() > 0)
            layer->vectors.SetActive(*std::max_element(selected.begin(), selected.end()));
        for (int32_t i : selected)
            layer->vectors.SetSelected(i, true);
    }
    // The names in order, the current one in brackets.
    std::string Names() const
    {
        std::string out;
        const auto& list = layer->vectors;
        for (int32_t i = 0; i < list.objects.GetCount(); ++i) {
            const std::string& name = list.objects.Get(i)->prop.name;
            out += i == list.objects.GetCurrentIndex() ? "[" + name + "]" : name;
        }
        return out;
    }
    std::string LastCaption() const
    {
        return window->undo.CanUndo() ? window->undo.PeekUndo()->caption : std::string("-");
    }
    std::string WritePicture(const char* name, QImage::Format format)
    {
        QImage picture(6, 4, format);
        picture.fill(QColor(40, 90, 160));
        const std::string path = scratch / name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    test::AnsweringBoxes boxes { kResultOk };
    TFormObject* panel = nullptr;
    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
};

TEST_F(ObjectEditTest, DeleteKeepsTheOrderAndOneStepBringsAllBack)
{
    struct Case {
        int count;
        std::initializer_list<int32_t> selected;
        const char* after;
        const char* caption;
    };
    const Case cases[] = {
        { 1, { 0 }, "", "Vector (Delete)" },
        { 5, { 4 }, "ABC[D]", "Vector (Delete)" },
        { 5, { 1 }, "A[C]DE", "Vector (Delete)" },
        { 5, { 0, 2, 3 }, "B[E]", "Vector (Deletes)" },
    };
    for (const Case& c : cases) {
        Layer(c.count, c.selected);
        const std::string before = Names();
        panel->ObjectDeleteItemClick();
        EXPECT_EQ(Names(), c.after) << before;
        EXPECT_EQ(LastCaption(), c.caption) << before;
        if (layer->vectors.objects.GetCount() > 0) {
            EXPECT_EQ(layer->vectors.CountSelected(), 1) << before;
        }
        main->EditUndoRedo(0);
        // One step brought everything back (a several-object delete in a
        // layer made from its record, in the old one's place).
        layer = window->engine->GetActiveLayer();
        EXPECT_FALSE(window->undo.CanUndo()) << before;
        EXPECT_EQ(layer->vectors.objects.GetCount(), c.count) << before;
        std::string names;
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
            names += layer->vectors.objects.Get(i)->prop.name;
        EXPECT_EQ(names, std::string("ABCDE").substr(0, static_cast<size_t>(c.count))) << before;
    }
}

// The layer's row counts the objects: after a delete, its undo and its
// redo the panel shows what a fresh paint of it shows, the count included.
TEST_F(ObjectEditTest, TheLayerRowFollowsADeleteItsUndoAndRedo)
{
    auto* layers = qobject_cast<TFormLayer*>(main->FindForm("FormLayer"));
    ASSERT_NE(layers, nullptr);
    auto* list = layers->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    ASSERT_NE(list, nullptr);
    Layer(3, { 1 });
    UpdatePanels(*main, RefreshLayerPanelLayout);
    const auto repaintChangesNothing = [&](const char* step, int32_t count) {
        EXPECT_EQ(layer->vectors.objects.GetCount(), count) << step;
        const QImage shown = list->grab().toImage();
        layers->Repaint();
        EXPECT_EQ(shown, list->grab().toImage()) << step;
    };
    panel->ObjectDeleteItemClick();
    repaintChangesNothing("delete", 2);
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    repaintChangesNothing("undo", 3);
    main->EditUndoRedo(1);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    repaintChangesNothing("redo", 2);
}

TEST_F(ObjectEditTest, ALockedOrEmptyLayerDeletesNothing)
{
    Layer(3, { 1 });
    layer->prop.locked = true;
    panel->ObjectDeleteItemClick();
    EXPECT_EQ(Names(), "A[B]C");
    EXPECT_EQ(window->undo.GetCount(), 0);
    Layer(0, {});
    panel->ObjectDeleteItemClick();
    EXPECT_EQ(window->undo.GetCount(), 0);
}

TEST_F(ObjectEditTest, TheDeleteKeyOnAVectorLayerDeletes)
{
    Layer(2, { 0 });
    main->KeyClear();
    EXPECT_EQ(Names(), "[B]");
    EXPECT_EQ(LastCaption(), "Vector (Delete)");
}

TEST_F(ObjectEditTest, DuplicateGoesAboveAndBecomesCurrent)
{
    Layer(5, { 2 });
    layer->vectors.objects.Get(2)->prop.alpha = 77;
    panel->ObjectCopyItemClick();
    EXPECT_EQ(Names(), "ABC[C]DE");
    EXPECT_EQ(layer->vectors.CountSelected(), 1);
    const CMangaVector& copy = *layer->vectors.objects.Get(3);
    EXPECT_EQ(copy.prop.alpha, 77);
    EXPECT_EQ(copy.GetX(), 12);
    EXPECT_EQ(copy.owner, window->engine.get());
    EXPECT_EQ(LastCaption(), "Vector (Copy)");
    main->EditUndoRedo(0);
    layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
    EXPECT_EQ(layer->vectors.objects.GetCount(), 5);
}

TEST_F(ObjectEditTest, AFullLayerTakesNoDuplicate)
{
    Layer(1024, { 7 });
    panel->ObjectCopyItemClick();
    EXPECT_EQ(layer->vectors.objects.GetCount(), 1024);
    EXPECT_EQ(window->undo.GetCount(), 0);
}

TEST_F(ObjectEditTest, APictureGoesAboveTheSelectionNamedAfterItsFile)
{
    const std::string cat = WritePicture("cat.png", QImage::Format_ARGB32);
    const std::string grey = WritePicture("grey.png", QImage::Format_Grayscale8);
    struct Case {
        std::initializer_list<int32_t> selected;
        const std::string& path;
        int32_t at;
        const char* name;
    };
    const Case cases[] = {
        { { 4 }, cat, 5, "cat.png" },
        { { 1, 3 }, cat, 4, "cat.png" },
        { { 0 }, grey, 1, "grey.png" },
    };
    for (const Case& c : cases) {
        Layer(5, c.selected);
        panel->AddImageObject(c.path);
        ASSERT_EQ(layer->vectors.objects.GetCount(), 6);
        EXPECT_EQ(layer->vectors.objects.GetCurrentIndex(), c.at);
        EXPECT_EQ(layer->vectors.CountSelected(), 1);
        const CMangaVector& image = *layer->vectors.objects.Get(c.at);
        EXPECT_EQ(image.prop.name, c.name);
        EXPECT_EQ(image.prop.kind, TMangaVectorKind::Image);
        EXPECT_EQ(image.bpp, 32);
        EXPECT_EQ(image.image32.Width(), 6);
        EXPECT_EQ(image.image32.Height(), 4);
        EXPECT_EQ(image.prop.dpi, 300);
        EXPECT_EQ(LastCaption(), "Vector (Add)");
        main->EditUndoRedo(0);
        layer = window->engine->GetActiveLayer(); // a whole-layer undo makes it anew
        EXPECT_EQ(layer->vectors.objects.GetCount(), 5);
    }
    EXPECT_TRUE(boxes.asked.empty());
}

// A placed picture costs its tiles and their display levels: it decodes
// straight into the tiles the object keeps, with no plain copy of the
// whole picture beside them and no second copy of the tiles.
TEST_F(ObjectEditTest, APlacedPictureHoldsItsTilesAndLevelsWithoutAPlainCopy)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "malloc is the sanitizer's";
    Layer(1, { 0 });
    constexpr int kWidth = 3000, kHeight = 2000;
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | uint32_t(x * 7 % 256) << 16 | uint32_t(y * 3 % 256) << 8 | 0x40u;
    }
    const std::string path = scratch / "wide.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    picture = QImage();
    const auto fileBytes = static_cast<int64_t>(std::filesystem::file_size(path));
    // Tile blocks come from malloc while the pool is off, so they count.
    CTileAllocator::SetPoolEnabled(false);
    int64_t peak = 0;
    {
        const malloc_peak::Scope scope;
        panel->AddImageObject(path);
        peak = scope.Peak();
    }
    CTileAllocator::SetPoolEnabled(true);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 2);
    const CMangaVector& placed = *layer->vectors.objects.Get(1);
    ASSERT_EQ(placed.image32.Width(), kWidth);
    EXPECT_EQ(
        placed.image32.GetPixel(2999, 1999), 0xFF000000u | (2999 * 7 % 256) << 16 | (1999 * 3 % 256) << 8 | 0x40u);
    const int64_t pixels = int64_t { kWidth } * kHeight * 4;
    const int64_t tileBytes = int64_t { placed.image32.CountTiles() } * 128 * 128 * 4;
    const int64_t band = int64_t { kWidth } * 4 * 128;
    // The levels are a third of the tiles at most; a plain copy would add
    // all the pixels again.
    EXPECT_LE(peak, tileBytes + tileBytes / 50 + tileBytes / 3 + fileBytes + band + (int64_t { 4 } << 20))
        << peak / 1024 << " KB at the peak, tiles " << tileBytes / 1024 << " KB, pixels " << pixels / 1024 << " KB";
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ObjectEditTest, AnUnreadablePictureIsReportedAndNotRecorded)
{
    Layer(2, { 1 });
    const std::string path = scratch / "broken.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);
    panel->AddImageObject(path);
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "读取文件失败\n\n" + path });
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    EXPECT_EQ(Names(), "A[B]");
    EXPECT_EQ(window->undo.GetCount(), 0);
}

// A picture whose tiles run out part-way is not placed with holes: the
// user hears once that memory ran short, and the layer stays as it was.
TEST_F(ObjectEditTest, APictureRunningOutOfMemoryIsNotPlaced)
{
    Layer(2, { 1 });
    QImage picture(900, 700, QImage::Format_ARGB32);
    for (int y = 0; y < 700; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < 900; ++x)
            row[x] = 0xFF000000u | uint32_t(x % 251) << 16 | uint32_t(y % 241) << 8 | 0x30u;
    }
    const std::string path = scratch / "cut.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    const int64_t held = PixelBuffersHeld();
    SetPixelBufferCountLimit(12);
    panel->AddImageObject(path);
    SetPixelBufferCountLimit(-1);
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
    EXPECT_EQ(Names(), "A[B]");
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(PixelBuffersHeld(), held);
}

// A good progressive JPEG whose coefficient buffer the heap refuses is not
// placed, and the user hears that memory ran short, not that the file did
// not read.
TEST_F(ObjectEditTest, AJpegWhoseCoefficientsTheHeapRefusesSaysMemory)
{
    Layer(2, { 1 });
    RefuseJpegCoefficientBuffers(true);
    panel->AddImageObject(std::string(PW_TEST_DATA) + "/fileio/jpeg/progressive_320x200.jpg");
    RefuseJpegCoefficientBuffers(false);
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "可用内存不足。" });
    EXPECT_EQ(Names(), "A[B]");
    EXPECT_EQ(window->undo.GetCount(), 0);
}

TEST_F(ObjectEditTest, TheFileDialogOffersUpperCaseNames)
{
    Layer(1, { 0 });
    WritePicture("A.PNG", QImage::Format_ARGB32);
    QStringList matched;
    QTimer::singleShot(0, [&] {
        auto* dialog = panel->findChild<QFileDialog*>(QStringLiteral("ImageFileDialog"));
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(QStringLiteral("PNG (*.png)"));
        matched = QDir(QString::fromStdString(scratch.Path()))
                      .entryList(QStringList { QStringLiteral("*.png") },
                          QDir::Files | (dialog->filter() & QDir::CaseSensitive));
        dialog->reject();
    });
    panel->ObjectAddImageItemClick();
    EXPECT_EQ(matched, QStringList { QStringLiteral("A.PNG") });
    EXPECT_EQ(layer->vectors.objects.GetCount(), 1);
}

// Export asks where to save, with the save dialog's own button and its
// question before a file is replaced; import asks for a file to open, and
// the objects saved replace the ones the layer holds by then.
TEST_F(ObjectEditTest, ExportSavesAndImportOpensThroughTheirOwnDialogs)
{
    Layer(2, { 1 });
    const QString path = QString::fromStdString(scratch / "objects.rvl");
    struct TAsked {
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode files = QFileDialog::AnyFile;
        // The program's own dialog, with its preview, not the desktop's.
        bool own = false;
    };
    const auto answer = [&](TAsked& asked) {
        QTimer::singleShot(0, [&] {
            auto* dialog = panel->findChild<QFileDialog*>(QStringLiteral("VectorFileDialog"));
            ASSERT_NE(dialog, nullptr);
            asked = { dialog->acceptMode(), dialog->fileMode(), dialog->testOption(QFileDialog::DontUseNativeDialog) };
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    TAsked saved, opened;
    answer(saved);
    EXPECT_TRUE(panel->ExportVectorFile());
    EXPECT_EQ(saved.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(saved.files, QFileDialog::AnyFile);
    EXPECT_TRUE(saved.own);
    EXPECT_TRUE(std::filesystem::exists(path.toStdString()));

    layer->vectors.objects.Get(0)->prop.name = "Z";
    answer(opened);
    panel->ObjectImportFileItemClick();
    EXPECT_EQ(opened.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(opened.files, QFileDialog::ExistingFile);
    EXPECT_TRUE(opened.own);
    EXPECT_EQ(Names(), "A[B]");
    EXPECT_EQ(LastCaption(), "Vector (Import)");
}

// Each of the panel's file dialogs, opened from its menu, starts in the
// folder of the file chosen last in whichever dialog it was chosen, not in
// one only browsed and cancelled.
TEST_F(ObjectEditTest, EachFileDialogStartsInTheFolderOfTheLastFileChosen)
{
    Layer(2, { 1 });
    const auto pick = [this](const char* name) {
        emit panel->ObjectItem->aboutToShow();
        auto* item = panel->ObjectItem->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    };
    for (const char* folder : { "exported", "imported", "pictures", "exported again", "browsed" })
        std::filesystem::create_directories(scratch / folder);
    QString startedIn;
    test::AnswerNextFileDialog({ scratch / "exported/objects.rvl" }, startedIn);
    pick("ObjectExportItem");
    std::filesystem::copy_file(scratch / "exported/objects.rvl", scratch / "imported/objects.rvl");
    const std::string picture = WritePicture("pictures/cat.png", QImage::Format_ARGB32);

    struct Case {
        const char* item;
        std::string chosen;
    };
    const Case cases[] = {
        { "ObjectImportFileItem", scratch / "imported/objects.rvl" },
        { "ObjectAddImageItem", picture },
        { "ObjectExportItem", scratch / "exported again/objects.rvl" },
    };
    std::string last = scratch / "exported";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        test::AnswerNextFileDialog({ {}, scratch / "browsed" }, startedIn);
        pick(c.item);
        test::AnswerNextFileDialog({ c.chosen }, startedIn);
        pick(c.item);
        EXPECT_EQ(startedIn.toStdString(), last);
        last = std::filesystem::path(c.chosen).parent_path().string();
    }
    // Each choice was taken.
    EXPECT_EQ(LastCaption(), "Vector (Add)");
    EXPECT_TRUE(std::filesystem::exists(scratch / "exported again/objects.rvl"));
    EXPECT_TRUE(boxes.asked.empty());
}

class ImageObjectRoadTest : public test::MenuRoadSuite {
protected:
    void TearDown() override
    {
        services.panelText.SetWriter(nullptr);
        MenuRoadSuite::TearDown();
    }
    // Opens the panel's object menu and picks the item, as a hand does.
    void PickObjectItem(TFormObject& panel, const char* name)
    {
        emit panel.ObjectItem->aboutToShow();
        auto* item = panel.ObjectItem->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
        QApplication::processEvents();
    }
    // While a run is under way every clock read is 150 ms after the last,
    // so each report is due and the window shows after its second.
    static uint32_t Stepping() { return ticks += 150; }
    test::CaptionLog rows;
};

TEST_F(ImageObjectRoadTest, APicturePlacedOnTheVectorLayerAndDeleted)
{
    services.panelText.SetWriter(&rows);
    StartMainWindow({});
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    ASSERT_NE(panel, nullptr);
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer && layer->IsVector());
    // The picture lands at the page's top-left corner: the view goes there.
    window->view.CenterOn(600, 450);
    window->FormResize();
    main->TimerWatchTimer();
    const int inkBefore = test::CountDark(Shown(*window));

    QImage picture(1200, 900, QImage::Format_ARGB32);
    picture.fill(QColor(20, 20, 60));
    const QString path = QString::fromStdString(scratch / "ink.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    QTimer::singleShot(0, [&] {
        auto* dialog = panel->findChild<QFileDialog*>(QStringLiteral("ImageFileDialog"));
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    rows.captions.clear();
    PickObjectItem(*panel, "ObjectAddImageItem");
    main->TimerWatchTimer();
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    EXPECT_EQ(layer->vectors.objects.Get(0)->prop.name, "ink.png");
    EXPECT_TRUE(rows.Wrote("图像 [32bpp]"));
    EXPECT_GT(test::CountDark(Shown(*window)), inkBefore);
    SaveScreenshot(main->grab().toImage(), "image-object-added");

    rows.captions.clear();
    PickObjectItem(*panel, "ObjectDeleteItem");
    main->TimerWatchTimer();
    EXPECT_EQ(layer->vectors.objects.GetCount(), 0);
    EXPECT_FALSE(rows.Wrote("图像 [32bpp]"));
    EXPECT_EQ(test::CountDark(Shown(*window)), inkBefore);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Delete)");
}

// A big picture placed from the menu decodes under the progress window:
// its bar moves while the rows come in, and Stop, pressed as a hand
// presses it, leaves the layer as it was with nothing to undo and no
// message. Placed again without a stop, the picture arrives whole. PNG and
// TIFF each decode on a road of their own.
TEST_F(ImageObjectRoadTest, PlacingABigPictureShowsProgressAndStops)
{
    StartMainWindow({});
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* progress = qobject_cast<TFormProgress*>(main->FindForm("FormProgress"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(progress, nullptr);
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer && layer->IsVector());

    QImage picture(700, 2600, QImage::Format_ARGB32);
    picture.fill(QColor(20, 120, 60, 200));
    const std::string png = scratch / "tall.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
    // The TIFF writer puts the picture over white.
    const std::string tif = scratch / "tall.tif";
    {
        CImageTile32 tiles;
        ASSERT_TRUE(tiles.Resize(700, 2600));
        tiles.Fill(0xC814783Cu);
        ASSERT_TRUE(WriteTiffImage(tif, tiles, 72, nullptr));
    }
    const struct {
        const std::string& path;
        uint32_t pixel;
    } cases[] = { { png, 0xC814783Cu }, { tif, 0xFF479566u } };
    for (const auto& c : cases) {
        const int steps = window->undo.GetCount();
        const int32_t objects = layer->vectors.objects.GetCount();
        std::vector<int> shown;
        bool stop = true, pressed = false;
        QTimer hand;
        hand.setInterval(0);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (!progress->isVisible())
                return;
            shown.push_back(progress->ProgressBar->value());
            if (stop && !pressed && shown.back() > 10) {
                progress->BitBtnCancel->click();
                pressed = true;
            }
        });
        const auto place = [&] {
            QTimer::singleShot(0, [&] {
                auto* dialog = panel->findChild<QFileDialog*>(QStringLiteral("ImageFileDialog"));
                ASSERT_NE(dialog, nullptr);
                dialog->selectFile(QString::fromStdString(c.path));
                QMetaObject::invokeMethod(dialog, "accept");
            });
            hand.start();
            SetTickSource(&Stepping);
            PickObjectItem(*panel, "ObjectAddImageItem");
            SetTickSource(&Ticks);
            hand.stop();
        };
        place();
        ASSERT_TRUE(pressed) << c.path << ": the picture decoded under the shown window";
        ASSERT_GE(shown.size(), 2U) << c.path;
        EXPECT_GT(shown.back(), shown.front()) << c.path << ": the bar moved";
        EXPECT_LT(shown.back(), 100) << c.path;
        EXPECT_FALSE(progress->isVisible()) << c.path;
        EXPECT_EQ(layer->vectors.objects.GetCount(), objects) << c.path;
        EXPECT_EQ(window->undo.GetCount(), steps) << c.path;
        EXPECT_TRUE(boxes.asked.empty()) << c.path;

        stop = false;
        place();
        ASSERT_EQ(layer->vectors.objects.GetCount(), objects + 1) << c.path;
        const CMangaVector& placed = *layer->vectors.objects.Get(objects);
        EXPECT_EQ(placed.image32.Width(), 700) << c.path;
        EXPECT_EQ(placed.image32.Height(), 2600) << c.path;
        EXPECT_EQ(placed.image32.GetPixel(690, 2590), c.pixel) << c.path;
        EXPECT_EQ(window->undo.GetCount(), steps + 1) << c.path;
        EXPECT_TRUE(boxes.asked.empty()) << c.path;
    }
}

} // namespace
} // namespace kiln
