// The page commands of the Edit, View and File menus that this window runs
// on its active page: deleting the draft layers, the grid settings and
// printing (to a PDF file in place of a printer).
#include "app/files/DocPrintPage.h"

#include "dialogs/GetPrinterPageInfo.h"
#include "dialogs/TFormCapture.h"
#include "dialogs/TFormGridSet.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/CaptureDevice.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QLineEdit>
#include <QPrinter>
#include <QTabWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class DocPageCommandsTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        // The grid test looks its form up by name, so it has to be listed here.
        StartMainWindow({ "FormNew", "FormGridSet" });
        test::NewPageOfSize(*main, "320", "240");
        window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
    }
    TMDIChild* window = nullptr;
};

// The item needs at least one draft and at least one other layer. With drafts alone it is
// disabled, since deleting them would leave the page without a layer.
TEST_F(DocPageCommandsTest, DraftDeletionFollowsTheLayersAndUndoes)
{
    CMangaEngine& page = *window->engine;
    EXPECT_FALSE(Enabled("EditDraftDeleteItem", "EditItem")) << "no draft";
    // With the page's own layer this makes three, at indexes 0 to 2.
    page.AddLayer8(nullptr);
    page.AddLayer8(nullptr);
    page.GetLayer(0)->prop.draft = true;
    page.GetLayer(2)->prop.draft = true;
    EXPECT_TRUE(Enabled("EditDraftDeleteItem", "EditItem"));
    page.GetLayer(1)->prop.draft = true;
    EXPECT_FALSE(Enabled("EditDraftDeleteItem", "EditItem")) << "drafts alone";
    // Layer 1 is now the one to survive, between two drafts, so the deletion has to cope with
    // indexes that shift: it ends up as layer 0.
    page.GetLayer(1)->prop.draft = false;

    Pick("EditDraftDeleteItem", "EditItem");
    EXPECT_EQ(page.GetLayerCount(), 1);
    EXPECT_FALSE(page.GetLayer(0)->prop.draft);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Delete Draft");
    EXPECT_FALSE(Enabled("EditDraftDeleteItem", "EditItem"));
    Pick("EditUndoItem", "EditItem");
    // Undo brings both drafts back at their old places with their draft flag.
    EXPECT_EQ(page.GetLayerCount(), 3);
    EXPECT_TRUE(page.GetLayer(2)->prop.draft);
}

TEST_F(DocPageCommandsTest, GridSettingsStoreTheShownPageAfterOk)
{
    auto* form = qobject_cast<TFormGridSet*>(main->FindForm("FormGridSet"));
    ASSERT_NE(form, nullptr);
    TMangaGrid& grid = main->system->grid;
    // Both spacings get known values, so the test can tell which of them the dialog stores.
    grid.SetPixelSpacing(40, 60);
    grid.SetCmSpacing(2.0, 3.0);
    // Queued first, as this code has to run inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form->PageControl->currentWidget(), form->TabSheetCm) << "the grid's unit";
        EXPECT_EQ(form->EditWidthCm->text().toStdString(), "2.00");
        form->PageControl->setCurrentWidget(form->TabSheetPixel);
        // Below the smallest spacing: 3 is stored as 5, while the height of 75 is kept as typed.
        form->EditWidthPixel->setText(QStringLiteral("3"));
        form->EditHeightPixel->setText(QStringLiteral("75"));
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(Enabled("ViewGridSetItem", "ViewItem"));
    Pick("ViewGridSetItem", "ViewItem");
    // The page shown at OK sets the unit: 0 for pixels. The centimetre width keeps its 2.0, as
    // that page was not showing.
    EXPECT_EQ(grid.GridUnit, 0);
    EXPECT_EQ(grid.GridPixelX, 5);
    EXPECT_EQ(grid.GridPixelY, 75);
    EXPECT_EQ(grid.GridCmX, 2.0);

    QTimer::singleShot(0, [&] {
        // A value unlike the stored 75, so a Cancel that stored it would be noticed.
        form->EditHeightPixel->setText(QStringLiteral("500"));
        QTest::mouseClick(form->BitBtnCancel, Qt::LeftButton);
    });
    Pick("ViewGridSetItem", "ViewItem");
    EXPECT_EQ(grid.GridPixelY, 75) << "Cancel stores nothing";
}

// The print dialog's part, answering with a PDF printer.
class PdfPrintOut final : public IPrintOutDialog {
public:
    // The format and file are fixed here, so printing needs no real printer and shows no file
    // question.
    explicit PdfPrintOut(const std::string& path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setResolution(300);
    }
    // Fills the page info from the printer and passes on whether that worked; PageInfo has nothing
    // from the printer before this call.
    bool Setup(CMangaEngine&) override { return GetPrinterPageInfo(info, &printer); }
    // Writes both values even when the answer is Cancel, so the command has to go by the returned
    // flag.
    bool Execute(int32_t& c, int32_t& p) override
    {
        c = copies;
        p = position;
        return ok;
    }
    QPrinter& Printer() override { return printer; }
    const TPrinterPageInfo& PageInfo() const override { return info; }

    QPrinter printer { QPrinter::HighResolution };
    TPrinterPageInfo info;
    int32_t copies = 3;
    int32_t position = 1;
    bool ok = true;
};

// All three dialogs name the same file. The two runs that must write nothing come first, since the
// missing file proves nothing once the last run has made it.
TEST_F(DocPageCommandsTest, PrintingWritesOneJobWithItsCopies)
{
    window->engine->GetLayer(0)->pixels32.SetPixel(30, 20, 0xff000000u);
    const std::string pdf = scratch / "page.pdf";
    PdfPrintOut cancel(pdf);
    cancel.ok = false;
    DocPrintPage(*main, cancel);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    window->engine->system->busy = true;
    PdfPrintOut busy(pdf);
    DocPrintPage(*main, busy);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "no blank page while the engine works";
    // Has to be cleared again, or the last run would be turned away as well.
    window->engine->system->busy = false;

    PdfPrintOut dialog(pdf);
    DocPrintPage(*main, dialog);
    // The three copies are set on the printer itself, so one job carries them.
    EXPECT_EQ(dialog.printer.copyCount(), 3);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // An existing but nearly empty file would not do.
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// A camera of width x height whose frames are a colour with alpha 0;
// none at all when width is 0.
class FakeCamera final : public ICaptureDevice {
public:
    // Counts failed attempts too, and leaves the sizes untouched when there is no device.
    bool Connect(int32_t& w, int32_t& h) override
    {
        ++connects;
        if (width == 0)
            return false;
        w = width;
        h = height;
        return true;
    }
    void Disconnect() override { ++disconnects; }
    bool LatestFrame(std::vector<uint32_t>& pixels, int32_t& w, int32_t& h) override
    {
        // The sides are widened before multiplying, so the product is not limited to 32 bits.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0x00336699u);
        w = width;
        h = height;
        return true;
    }
    int32_t width = 0, height = 0;
    int connects = 0, disconnects = 0;
};

// Holds the camera that the services point to. A test sets the camera's size first and then calls
// Start.
class CaptureTest : public test::MenuRoadSuite {
protected:
    void Start()
    {
        // Set before the window starts, so the window finds this camera from the beginning.
        services.captureDevice = &camera;
        StartMainWindow({ "FormCapture" });
        form = qobject_cast<TFormCapture*>(main->FindForm("FormCapture"));
        ASSERT_NE(form, nullptr);
    }
    FakeCamera camera;
    TFormCapture* form = nullptr;
};

TEST_F(CaptureTest, WithoutADeviceOnlyTheMessage)
{
    Start();
    bool shown = false;
    // Should the dialog open after all, this notes it and closes it, so the test fails and does
    // not hang.
    QTimer::singleShot(0, [&] {
        shown = form->isVisible();
        form->reject();
    });
    Pick("FileCaptureDeviceItem", "FileItem");
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "找不到捕捉设备" });
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(DocumentWindows(*main).empty());
    EXPECT_EQ(camera.disconnects, 0) << "nothing was connected";
}

TEST_F(CaptureTest, OkOpensTheFrameAsAnOpaquePageAt600Dpi)
{
    camera.width = 64;
    camera.height = 48;
    Start();
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(form->isVisible());
        // The first round cancels: no page may open, yet the camera must be released.
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
    });
    Pick("FileCaptureDeviceItem", "FileItem");
    EXPECT_TRUE(DocumentWindows(*main).empty()) << "Cancel";
    EXPECT_EQ(camera.disconnects, 1);

    QTimer::singleShot(0, [&] {
        // Calls the dialog's timer handler by hand, so a frame has been fetched before OK is
        // clicked without waiting for real time to pass.
        form->TimerTimer();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    Pick("FileCaptureDeviceItem", "FileItem");
    // Two rounds, two connections and two releases: Cancel and OK both let the camera go.
    EXPECT_EQ(camera.connects, 2);
    EXPECT_EQ(camera.disconnects, 2);
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->engine->width, 64);
    EXPECT_EQ(window->engine->height, 48);
    EXPECT_EQ(window->engine->GetDPI(), 600);
    // The frame's 0x00336699 comes out with alpha 255, so the camera's empty alpha does not make
    // the page transparent.
    EXPECT_EQ(window->engine->PickLayerColor(10, 20), 0xFF336699u);
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace
} // namespace kiln
