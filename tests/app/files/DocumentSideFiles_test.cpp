/*
 * Checks the two files a page can leave beside itself on disk: a small PNG picture and a text file
 * of its balloon lines. The fixture builds a main window on a scratch folder; a test then makes a
 * page, switches the side-file settings and calls the save or the text export. Results are read
 * back from the disk, the picture through its PNG header alone. The settings count at the time of
 * the call, so one page is written several times with different ones.
 */
#include "app/files/DocumentSideFiles.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "vector/CTextBalloon.h"

#include "app/MainFormFixture.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace kiln {
namespace {

// Width and height from a PNG file's header, and its colour type.
struct TPngHeader {
    uint32_t width = 0, height = 0;
    int colourType = -1;
};
// In a PNG the 8 signature bytes and the first chunk's 8 bytes of length and type come before the
// width at 16 and the height at 20. The colour type is byte 25, so 26 bytes must be there; shorter
// input gives 0 x 0 and -1.
TPngHeader ReadPngHeader(const std::string& path)
{
    const std::string bytes = test::ScratchFolder::Slurp(path);
    TPngHeader h;
    if (bytes.size() < 26)
        return h;
    // PNG numbers have their high byte first. The cast to uint8_t comes before the widening
    // because a plain char may be signed: 0xAA would otherwise spread its sign over the upper
    // bytes.
    const auto be = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
            | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    h.width = be(16);
    h.height = be(20);
    h.colourType = uint8_t(bytes[25]);
    return h;
}

class DocumentSideFilesTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->system->FitZoom = false;
    }
    TMDIChild* NewPage(int32_t width, int32_t height)
    {
        // ASSERT macros need a function that returns void, so a failure here does not end the
        // test; callers check the returned window for null.
        EXPECT_TRUE(NewDocumentWithPresets(services, width, height, 600, 2, -1));
        return ActiveDocumentWindow(*main);
    }
    static void AddText(CMangaEngine& doc, CMangaLayer* layer, const std::string& lines)
    {
        CMangaVector* object = doc.AddVectorObject(layer, layer->vectors.objects.GetCount());
        ASSERT_NE(object, nullptr);
        object->InitText(lines);
        // The lines, split at '|'.
        auto balloon = std::make_shared<CTextBalloon>();
        std::string rest = lines;
        // A pass takes one piece off with its bar, and what follows the last bar is added after
        // the loop: "A|B" makes two lines, "|" two empty ones.
        for (size_t at; (at = rest.find('|')) != std::string::npos; rest.erase(0, at + 1))
            balloon->AddLine(rest.substr(0, at));
        balloon->AddLine(rest);
        object->balloon = balloon;
    }
};

TEST_F(DocumentSideFilesTest, ThumbnailFitsTheLongerSideAndNeverEnlarges)
{
    // 256 * 2000 / 3000 is 170.67, cut to 170. For 30000 x 1 the short side would come to 0 and is
    // held at 1.
    const struct {
        int32_t size, w, h, outW, outH;
    } cases[] = {
        { 256, 3000, 2000, 256, 170 },
        { 256, 2000, 3000, 170, 256 },
        { 256, 200, 100, 200, 100 },
        { 256, 30000, 1, 256, 1 },
    };
    for (const auto& c : cases) {
        const NRECT box = ThumbnailBox(c.size, c.w, c.h);
        EXPECT_EQ(box.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.outH) << c.w << "x" << c.h;
    }
}

TEST_F(DocumentSideFilesTest, SaveWritesTheThumbnailWhereTheSettingsSay)
{
    TMDIChild* window = NewPage(3000, 2000);
    ASSERT_NE(window, nullptr);
    const std::string path = scratch / "pages/page01.mdp";
    std::filesystem::create_directories(scratch / "pages");
    bool cancelled = false;

    // Off: no file.
    ASSERT_TRUE(SaveDocument(*main, *window, path, ".mdp", false, cancelled));
    EXPECT_FALSE(std::filesystem::exists(scratch / "pages/_thumb_"));

    main->settings.sideFiles.thumbSave = true;
    ASSERT_TRUE(SaveDocument(*main, *window, path, ".mdp", false, cancelled));
    const TPngHeader inFolder = ReadPngHeader(scratch / "pages/_thumb_/page01.png");
    EXPECT_EQ(inFolder.width, 256u);
    EXPECT_EQ(inFolder.height, 170u);
    EXPECT_EQ(inFolder.colourType, 2);

    main->settings.sideFiles.thumbFolder = false;
    ASSERT_TRUE(SaveDocument(*main, *window, path, ".mdp", false, cancelled));
    EXPECT_EQ(ReadPngHeader(scratch / "pages/page01_t.png").width, 256u);
    EXPECT_EQ(SideFilePaths(main->settings.sideFiles, "/comic/page01.mdp").thumbnail, "/comic/page01_t.png");
    EXPECT_EQ(SideFilePaths(main->settings.sideFiles, "/comic/page01.mdp").thumbnailFolder, "");
    main->settings.sideFiles.thumbFolder = true;
    EXPECT_EQ(SideFilePaths(main->settings.sideFiles, "/comic/page01.mdp").thumbnail, "/comic/_thumb_/page01.png");
}

TEST_F(DocumentSideFilesTest, TextExportListsTheLinesOfEachTextObjectInLayerOrder)
{
    TMDIChild* window = NewPage(200, 100);
    ASSERT_NE(window, nullptr);
    CMangaEngine& doc = *window->engine;
    const std::string path = scratch / "page.mdp";
    main->settings.sideFiles.textSave = true;

    // Only empty lines: nothing written.
    CMangaLayer* lower = doc.AddVectorLayer(nullptr);
    ASSERT_NE(lower, nullptr);
    AddText(doc, lower, "|");
    EXPECT_TRUE(WriteTextExport(*main, *window, SideFilePaths(main->settings.sideFiles, path)));
    EXPECT_FALSE(std::filesystem::exists(scratch / "page_t.txt"));

    // A shape between them adds nothing; a hidden upper layer still counts.
    CMangaVector* shape = doc.AddVectorObject(lower, 1);
    shape->prop.kind = TMangaVectorKind::Rect;
    shape->prop.name = "not|text";
    AddText(doc, lower, "A|B");
    CMangaLayer* upper = doc.AddVectorLayer(nullptr);
    ASSERT_NE(upper, nullptr);
    upper->prop.visible = false;
    AddText(doc, upper, "C");
    EXPECT_TRUE(WriteTextExport(*main, *window, SideFilePaths(main->settings.sideFiles, path)));
    // The empty text adds just its closing blank line, "A|B" adds "A\nB\n" and a blank line, and
    // "C" does the same: empty lines are dropped, the gap after an object is not.
    EXPECT_EQ(test::ScratchFolder::Slurp(scratch / "page_t.txt"), "\nA\nB\n\nC\n\n");

    // Off: false, and the old file stays.
    main->settings.sideFiles.textSave = false;
    EXPECT_FALSE(WriteTextExport(*main, *window, SideFilePaths(main->settings.sideFiles, path)));
    EXPECT_EQ(test::ScratchFolder::Slurp(scratch / "page_t.txt"), "\nA\nB\n\nC\n\n");
}

} // namespace
} // namespace kiln
