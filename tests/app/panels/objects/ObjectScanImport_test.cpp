// The object menu's scanner item with a scanner that hands over one picture:
// an image object of the scan's depth and resolution after the last
// selected object, one undo step.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform/Scanner.h"

#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// A lineart page of 16 x 3 pixels at the given resolution.
class OnePageScanner : public ScannerBackend {
public:
    // No height is set here: six bytes at two per line make the three rows the test expects, and
    // 16 one-bit pixels fill exactly those two bytes.
    ScanResult Acquire(TScanImage& image) override
    {
        image.format = TScanImage::kGrey;
        image.depth = 1;
        image.pixelsPerLine = 16;
        image.bytesPerLine = 2;
        // Read at every call, so a test can change the resolution between two scans without
        // installing the backend again.
        image.dpi = dpi;
        image.data = { 0x80, 0x01, 0x00, 0x00, 0xFF, 0x00 };
        return ScanResult::kScanned;
    }
    int32_t dpi = 600;
};

class ObjectScanImportTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        SetScannerBackend(&scanner);
        StartMainWindow({ "FormLayer", "FormObject" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // The scanner is a member of this fixture, so the backend is reset to null while that
        // member still exists.
        SetScannerBackend(nullptr);
        test::MenuRoadSuite::TearDown();
    }

    OnePageScanner scanner;
    TFormObject* panel = nullptr;
};

TEST_F(ObjectScanImportTest, AScanBecomesAnImageObjectAfterTheLastSelected)
{
    ASSERT_TRUE(NewDocumentWithPresets(services, 300, 200, 350, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    int32_t index = 0;
    CMangaLayer* layer = window->engine->AddVectorLayer(&index);
    window->engine->SetActiveLayer(index);
    // Objects o0 to o3 go in at indices 0 to 3, straight through the engine; the undo count
    // expected below starts from zero after them.
    for (int i = 0; i < 4; ++i)
        window->engine->AddVectorObject(layer, i)->prop.name = "o" + std::to_string(i);
    // A 600 dpi scan keeps its resolution, while one of 5 dpi is expected to be stored as 10.
    const struct {
        int32_t scanDpi;
        int32_t storedDpi;
    } cases[] = { { 600, 600 }, { 5, 10 } };
    int32_t steps = 0;
    for (const auto& c : cases) {
        // Each pass selects objects 0 and 1 afresh, so the scan lands at index 2 both times. The
        // second scan therefore pushes the first from 2 to 3, and o2 from 3 to 4.
        layer->vectors.ClearSelection();
        layer->vectors.SetSelected(0, true);
        layer->vectors.SetSelected(1, true);
        scanner.dpi = c.scanDpi;
        emit panel->ObjectItem->aboutToShow();
        QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectImportTwainItem"));
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        const CMangaVector& scanned = *layer->vectors.objects.Get(2);
        EXPECT_EQ(scanned.prop.kind, TMangaVectorKind::Image);
        EXPECT_EQ(scanned.prop.name, "从 TWAIN32 设备导入");
        EXPECT_EQ(scanned.bpp, 1);
        EXPECT_EQ(scanned.prop.dpi, c.storedDpi);
        EXPECT_EQ(scanned.rect.width, 16);
        EXPECT_EQ(scanned.rect.height, 3);
        // The count goes up before the comparison: 1 after the first scan, 2 after the second, so
        // an import that recorded two steps would fail.
        EXPECT_EQ(window->undo.GetCount(), ++steps);
        EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Add)");
    }
    // Undo takes the newest scan away, and only it.
    main->EditUndoRedo(0);
    // Four objects and two scans make six, and one undo leaves five. The 600 dpi scan is back at
    // index 2, with o2 right behind it at 3.
    EXPECT_EQ(layer->vectors.objects.GetCount(), 5);
    EXPECT_EQ(layer->vectors.objects.Get(2)->prop.dpi, 600);
    EXPECT_EQ(layer->vectors.objects.Get(3)->prop.name, "o2");
}

} // namespace
} // namespace kiln
