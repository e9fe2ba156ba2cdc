// Stop in the progress window of every open and place road, pressed as a
// hand presses it at each moment the shown window takes input, from the
// first report to the last step before the window goes: an enabled Stop
// ends the open and nothing opens (a placed picture leaves the layer as it
// was); where the road can no longer stop, Stop is grey.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/shell/TFormProgress.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "fileio/ImageWriters.h"
#include "fileio/NativeDocument.h"
#include "fileio/NewDocumentFromImage.h"
#include "fileio/PsdWriter.h"
#include "image/CImageTile.h"
#include "platform/Clock.h"

#include "app/MenuRoad.h"
#include "app/NoisePages.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
namespace {

class OpenStopTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormProgress", "FormLayer", "FormObject" });
        progress = qobject_cast<TFormProgress*>(main->FindForm("FormProgress"));
        objects = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    }

    // What the hand saw of one run.
    struct THand {
        // The times the shown window took input.
        int moments = 0;
        // Stop was enabled at the chosen moment and clicked.
        bool clicked = false;
        // Stop was grey at some moment.
        bool sawGrey = false;
    };

    // Runs road while every clock read is 250 ms after the last, so each
    // report is due and the window shows after its first second; at the
    // k-th moment the shown window takes input, Stop is clicked when it is
    // enabled.
    THand RunPressingAt(int k, const std::function<void()>& road)
    {
        THand hand;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!progress->isVisible())
                return;
            const bool enabled = progress->BitBtnCancel->isEnabled();
            hand.sawGrey = hand.sawGrey || !enabled;
            if (++hand.moments == k && enabled) {
                progress->BitBtnCancel->click();
                hand.clicked = true;
            }
        });
        timer.start();
        SetTickSource(&Stepping);
        road();
        SetTickSource(&Ticks);
        timer.stop();
        QApplication::processEvents();
        return hand;
    }
    static uint32_t Stepping() { return ticks += 250; }

    int32_t WindowCount() const { return int32_t(DocumentWindows(*main).size()); }

    TFormProgress* progress = nullptr;
    TFormObject* objects = nullptr;
};

// The files of the roads: pictures of rows for the formats read a row at a
// time, a page of tiles for the older comic format, layers for the layered
// ones.
TEST_F(OpenStopTest, AnEnabledStopEndsEveryOpenAndPlaceWhateverStepItIsIn)
{
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(objects, nullptr);
    CImageTile32 rows;
    test::PaintNoise(rows, 150, 24);
    // The PSD reports each channel's rows.
    CImageTile32 band;
    test::PaintNoise(band, 150, 10);
    CImageTile32 tiles;
    test::PaintNoise(tiles, 300, 140);
    const auto layered = [&](const CImageTile32& picture, int32_t layers) {
        CImageTile32 first;
        first.Assign(picture);
        std::unique_ptr<CMangaEngine> doc
            = NewDocumentTakingImage(main->align, main->system, &first, nullptr, nullptr, 600);
        for (int32_t i = 1; doc && i < layers; ++i)
            doc->AddLayer32(nullptr)->pixels32.Assign(picture);
        return doc;
    };
    const auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        return true;
    };
    const struct {
        const char* file;
        bool place;
        std::function<bool(const std::string&)> write;
    } roads[] = {
        // Its layers decode on the worker threads, so the count of its
        // reports varies; NativeDocumentOpen_test clicks after the last.
        { "page.mdp", false,
            [&](const std::string& path) {
                std::unique_ptr<CMangaEngine> doc = layered(rows, 4);
                return doc && SaveNativeDocument(*doc, path, nullptr);
            } },
        { "layers.psd", false,
            [&](const std::string& path) {
                std::unique_ptr<CMangaEngine> doc = layered(band, 1);
                return doc && WritePsdDocument(path, *doc, band, TPsdSaveOptions {}, nullptr);
            } },
        { "rows.png", false, [&](const std::string& path) { return WritePngImage(path, rows, 600, nullptr); } },
        { "rows.bmp", false, [&](const std::string& path) { return WriteBmpImage(path, rows, 600, nullptr); } },
        { "rows.jpg", false, [&](const std::string& path) { return WriteJpegImage(path, rows, 90, 600, nullptr); } },
        { "rows.tga", false, [&](const std::string& path) { return WriteTgaImage(path, rows, nullptr); } },
        { "rows.tif", false, [&](const std::string& path) { return WriteTiffImage(path, rows, 600, nullptr); } },
        // The head and the first 24 of the 257 empty layers of a test page.
        { "layers.cfx", false,
            [&](const std::string& path) {
                const std::string many
                    = test::ScratchFolder::Slurp(std::string(PW_TEST_DATA) + "/fileio/cfx/many_layers.cfx");
                return many.size() > 316 + 24 * 324 && write(path, many.substr(0, 316 + 24 * 324));
            } },
        { "tiles.cf2", false, [&](const std::string& path) { return write(path, test::OlderComicPage(tiles)); } },
        { "placed.jpg", true, [&](const std::string& path) { return WriteJpegImage(path, rows, 90, 600, nullptr); } },
        { "placed.tif", true, [&](const std::string& path) { return WriteTiffImage(path, rows, 600, nullptr); } },
    };

    // The page the pictures are placed on: a vector layer, active.
    ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 300, 2, -1));
    TMDIChild* page = ActiveDocumentWindow(*main);
    ASSERT_NE(page, nullptr);
    int32_t vectorIndex = 0;
    CMangaLayer* vectorLayer = page->engine->AddVectorLayer(&vectorIndex);
    ASSERT_NE(vectorLayer, nullptr);
    page->engine->SetActiveLayer(vectorIndex);
    page->engine->modified = false;

    for (const auto& road : roads) {
        const std::string path = scratch / road.file;
        ASSERT_TRUE(road.write(path)) << road.file;
        int stops = 0, opens = 0;
        bool sawGrey = false;
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(road.file) + ", Stop at moment " + std::to_string(k));
            boxes.asked.clear();
            const int windows = WindowCount();
            const int32_t placed = vectorLayer->vectors.objects.GetCount();
            const int steps = page->undo.GetCount();
            bool opened = false;
            const THand hand = RunPressingAt(k, [&] {
                if (road.place)
                    objects->AddImageObject(path);
                else
                    opened = OpenDocumentFile(*main, path, true, false);
            });
            sawGrey = sawGrey || hand.sawGrey;
            EXPECT_EQ(boxes.asked, std::vector<std::string> {});
            if (road.place) {
                opened = vectorLayer->vectors.objects.GetCount() != placed;
                EXPECT_EQ(vectorLayer->vectors.objects.GetCount(), placed + (hand.clicked ? 0 : 1));
                EXPECT_EQ(page->undo.GetCount(), steps + (hand.clicked ? 0 : 1));
                EXPECT_EQ(page->engine->modified, !hand.clicked);
                page->engine->modified = false;
            } else {
                EXPECT_EQ(opened, !hand.clicked);
                EXPECT_EQ(WindowCount(), windows + (hand.clicked ? 0 : 1));
                EXPECT_EQ(FindOpenDocument(*main, path), !hand.clicked);
                if (opened && WindowCount() > windows) {
                    ActiveDocumentWindow(*main)->close();
                    QApplication::processEvents();
                }
            }
            stops += hand.clicked ? 1 : 0;
            opens += opened ? 1 : 0;
            ASSERT_EQ(ActiveDocumentWindow(*main), page);
            // The hand came after the road's last moment: it ran whole.
            if (hand.moments < k)
                break;
        }
        SCOPED_TRACE(road.file);
        EXPECT_GT(stops, 2) << "the road showed an enabled Stop";
        EXPECT_GT(opens, 0);
        EXPECT_TRUE(sawGrey) << "Stop is grey while the page is made";
    }
}

} // namespace
} // namespace kiln
