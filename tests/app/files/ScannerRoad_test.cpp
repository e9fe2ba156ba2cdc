// File > "从 TWAIN32 设备导入(&T)..." with Debian's test scanner: the device
// choice and the scan dialog come up, Scan opens the scanned page, Cancel
// tells "TWAIN Failed..." once, and without a configured scanner the item
// does nothing visible.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform_qt/SaneDevice.h"
#include "platform_qt/SaneScanner.h"
#include "platform_qt/TFormScanSource.h"

#include "app/MenuRoad.h"
#include "support/SaneTestConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

class ScannerRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        SetScannerBackend(&scanner);
        StartMainWindow({});
    }
    void TearDown() override
    {
        SetScannerBackend(nullptr);
        test::MenuRoadSuite::TearDown();
    }
    // Each dialog the scanner shows is answered once its loop runs: the
    // device choice with OK, the scan dialog by the mode and resolution
    // given and then Scan (or Cancel).
    void Answer(SaneDevice::Mode mode, int dpi, bool scan)
    {
        scanner.onDialog = [this, mode, dpi, scan](QDialog& dialog) {
            ++dialogs;
            QTimer::singleShot(0, &dialog, [&dialog, mode, dpi, scan] {
                auto* source = dynamic_cast<TFormScanSource*>(&dialog);
                if (!source) {
                    dialog.accept();
                    return;
                }
                source->ComboBoxMode->setCurrentIndex(source->ComboBoxMode->findData(static_cast<int>(mode)));
                source->EditResolution->setValue(dpi);
                (scan ? source->ButtonScan : source->ButtonCancel)->click();
            });
        };
    }

    SaneScanner scanner;
    int dialogs = 0;
};

TEST_F(ScannerRoadTest, ScanOpensTheScannedPage)
{
    const test::SaneTestConfig config("test");
    Answer(SaneDevice::Mode::kColour, 30, true);
    Pick("FileTwainItem", "FileItem");
    EXPECT_EQ(dialogs, 2); // two test devices: the choice, then the scan
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    const CMangaLayer& layer = *window->engine->GetActiveLayer();
    EXPECT_EQ(layer.prop.name, "从 TWAIN32 设备导入");
    EXPECT_EQ(layer.kind, TLayerKind::Bits32);
    EXPECT_EQ(window->engine->GetDPI(), 30);
    EXPECT_NEAR(window->engine->width, 80 / 25.4 * 30, 1.5);
    EXPECT_EQ(layer.pixels32.GetPixel(3, 3) >> 24, 0xffu);
    EXPECT_TRUE(boxes.asked.empty());
    SaveScreenshot(Shown(*window), "scanner-page");
}

TEST_F(ScannerRoadTest, CancelTellsOfTheFailureOnce)
{
    const test::SaneTestConfig config("test", test::kSlowTestScanner);
    Answer(SaneDevice::Mode::kGrey, 50, false);
    Pick("FileTwainItem", "FileItem");
    EXPECT_EQ(dialogs, 1); // one device: no choice
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "TWAIN Failed...");
}

// A scan the device is slow to deliver is stopped by Cancel, while the
// window goes on painting meanwhile.
TEST_F(ScannerRoadTest, CancelStopsARunningScan)
{
    const test::SaneTestConfig config("test", test::kSlowTestScanner);
    int ticksWhileScanning = 0;
    scanner.onDialog = [&](QDialog& dialog) {
        auto* source = dynamic_cast<TFormScanSource*>(&dialog);
        QTimer::singleShot(0, &dialog, [source] { source->ButtonScan->click(); });
        auto* tick = new QTimer(&dialog);
        QObject::connect(tick, &QTimer::timeout, &dialog, [&ticksWhileScanning, source] {
            if (++ticksWhileScanning == 3)
                source->ButtonCancel->click();
        });
        tick->start(20);
    };
    Pick("FileTwainItem", "FileItem");
    EXPECT_GE(ticksWhileScanning, 3);
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "TWAIN Failed...");
}

// Without a scanner the item says so, and no dialog or page appears.
TEST_F(ScannerRoadTest, WithoutAScannerItSaysSoAndNothingElseShows)
{
    const test::SaneTestConfig config("");
    Answer(SaneDevice::Mode::kGrey, 50, true);
    Pick("FileTwainItem", "FileItem");
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "未找到扫描仪。" });
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
}

} // namespace
} // namespace kiln
