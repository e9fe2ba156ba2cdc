/*
 * Checks the readers that take a thumbnail or the main numbers of a page from a native document
 * without opening it in an engine. The first tests go through whole container files, intact and
 * damaged; the next ones pass the XML and binary parts from memory, and the last reads the two
 * parts as separate files. Results land in objects the caller supplies, so several tests fill
 * these with marker values first, to see what a failed read leaves alone or resets.
 */
#include "fileio/NativeDocument.h"

#include <gtest/gtest.h>
#include <string>

#include "fileio/DocumentFixture.h"
#include "fileio/DocumentPreview.h"
#include "image/CImage32.h"
#include "platform/MessageBox.h"
#include "support/ScratchFolder.h"

namespace kiln {
namespace {

using test::Container;
using test::FixtureBin;
using test::FixtureContainer;
using test::FixtureXml;
using test::ScratchFolder;

// Stands in for the message boxes as long as it lives: the constructor registers the object and
// the destructor unregisters it, even when an assertion leaves the test early. Each box is noted
// and answered with OK, so no test waits for a click.
class RecordingBoxes : public MessageBoxBackend {
public:
    RecordingBoxes() { SetMessageBoxBackend(this); }
    ~RecordingBoxes() override { SetMessageBoxBackend(nullptr); }
    MessageResult Show(void*, const std::string&, const std::string& text, MessageIcon icon, MessageButtons) override
    {
        texts.push_back(text);
        icons.push_back(icon);
        return kResultOk;
    }
    std::vector<std::string> texts;
    std::vector<MessageIcon> icons;
};

TEST(NativeDocument, ThumbnailAndPageInfoOfAHandWrittenPage)
{
    ScratchFolder dir;
    const std::string path = dir.Put("page.mdp", FixtureContainer());
    CImage32 thumb;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadNativeDocumentThumbnail(thumb, path, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    ASSERT_EQ(thumb.width, 2);
    ASSERT_EQ(thumb.height, 1);
    EXPECT_EQ(thumb.GetPixel(0, 0), 0xFF030201u);
    EXPECT_EQ(thumb.GetPixel(1, 0), 0x80060504u);

    TDocumentPageInfo info;
    ASSERT_TRUE(ReadNativeDocumentPageInfo(path, info));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 200);
    EXPECT_EQ(info.dpi, 350);
    EXPECT_EQ(info.layerCount, 3);
    EXPECT_EQ(info.comicGuideCount, 0);
    EXPECT_EQ(dir.CountEntries(), 1u); // nothing left beside it
}

TEST(NativeDocument, EveryReaderRefusesABadHeader)
{
    ScratchFolder dir;
    std::string eighth = FixtureContainer();
    eighth[7] = 'x';
    std::string reserved = FixtureContainer();
    reserved[8] = 1;
    std::string past = FixtureContainer();
    past.pop_back();
    // The last element is spelled out as std::string because a braced list in a range-based for
    // needs a single element type.
    for (const std::string& file : { eighth, reserved, past, std::string("mdipack") }) {
        const std::string path = dir.Put("bad.mdp", file);
        CImage32 thumb;
        int32_t w = -1, h = -1;
        EXPECT_FALSE(ReadNativeDocumentThumbnail(thumb, path, w, h));
        EXPECT_EQ(w, -1);
        TDocumentPageInfo info;
        // The two readers differ on failure: the thumbnail reader leaves w at -1, while this one
        // resets the record, so the 99 gives way to 1.
        info.width = 99;
        EXPECT_FALSE(ReadNativeDocumentPageInfo(path, info));
        EXPECT_EQ(info.width, 1);
    }
    CImage32 thumb;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(ReadNativeDocumentThumbnail(thumb, dir / "missing.mdp", w, h));
}

TEST(DocumentPreview, ThumbnailEdgeCases)
{
    const std::string bin = FixtureBin();
    // parts.bin points into b and copies nothing, so b must live until the call returns.
    const auto read = [&](const std::string& xml, const std::string& b, CImage32& thumb, int32_t& w, int32_t& h) {
        TDocumentParts parts;
        parts.xml = xml;
        parts.bin = reinterpret_cast<const uint8_t*>(b.data());
        parts.binSize = int64_t(b.size());
        return ReadDocumentThumbnail(thumb, parts, w, h);
    };
    const auto withThumb
        = [](const std::string& thumb) { return "<Vostel width=\"30\" height=\"20\">" + thumb + "</Vostel>"; };
    CImage32 thumb(5, 5);
    int32_t w = 0, h = 0;
    // No Thumb element: false, but the canvas size is set.
    EXPECT_FALSE(read(withThumb(""), bin, thumb, w, h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    // More pixels than the record holds, a record that is not there, sizes
    // that are no numbers, 0, negative or over 32760, an empty record (even
    // for the largest size, which would hand out a gigabyte never written):
    // refused before the image is sized.
    const std::string empty = test::PackerRecord("thumb", "", true);
    // A record long enough for a side over the limit: the side alone refuses it.
    const std::string wide = test::PackerRecord("thumb", std::string(40000 * 4, '\x7f'), true);
    // Several cases are built so that one check alone can refuse them. -2 x -1 multiplies to 2,
    // the very number of pixels the record holds, so the sign of each side has to be looked at.
    // 40000 x 1 needs 160000 bytes, exactly what wide holds, so only the limit on a side is left.
    // bin is a reference, which spares copying the records; they are locals that outlive the
    // table.
    const struct {
        const char* thumb;
        const std::string& bin;
    } refused[] = {
        { R"(<Thumb width="3" height="1" bin="thumb"/>)", bin },
        { R"(<Thumb width="2" height="1" bin="nope"/>)", bin },
        { R"(<Thumb width="2" height="one" bin="thumb"/>)", bin },
        { R"(<Thumb width="-2" height="-1" bin="thumb"/>)", bin },
        { R"(<Thumb width="0" height="1" bin="thumb"/>)", bin },
        { R"(<Thumb width="1" height="0" bin="thumb"/>)", bin },
        { R"(<Thumb width="30000" height="30000" bin="thumb"/>)", bin },
        { R"(<Thumb width="32761" height="1" bin="thumb"/>)", bin },
        { R"(<Thumb width="40000" height="1" bin="thumb"/>)", wide },
        { R"(<Thumb width="1" height="40000" bin="thumb"/>)", wide },
        { R"(<Thumb width="2" height="1" bin="thumb"/>)", empty },
        { R"(<Thumb width="32760" height="32760" bin="thumb"/>)", empty },
    };
    for (const auto& c : refused) {
        // Sized afresh for each case, so that a width other than 5 points to the case that changed
        // it.
        thumb.Resize(5, 5);
        EXPECT_FALSE(read(withThumb(c.thumb), c.bin, thumb, w, h)) << c.thumb;
        EXPECT_EQ(thumb.width, 5) << c.thumb;
    }
    ASSERT_TRUE(read(withThumb(R"(<Thumb width="2" height="1" bin="thumb"/>)"), bin, thumb, w, h));
    EXPECT_EQ(thumb.width, 2);
    EXPECT_EQ(thumb.Data()[1], 0x80060504u);
    EXPECT_FALSE(read("<Vostel width=\"x\"/>", bin, thumb, w, h));
    // The XML asks for a thumbnail, but an empty binary part has no record to take it from.
    EXPECT_FALSE(read(FixtureXml(), "", thumb, w, h));
}

TEST(DocumentPreview, PageInfoCountsLayersAndComicGuides)
{
    TDocumentPageInfo info;
    // Two guides: the count says 2 and the record holds the second one's
    // values (a list then counts the page as having none); a guide on a
    // raster layer is not read.
    ASSERT_TRUE(ReadDocumentPageInfo(info, std::string_view(R"(<Vostel width="10" height="20" dpi="72"><Layers>
        <Layer type="vector"><S type="comic" innerWidth="18" innerHeight="27" outerWidth="21" outerHeight="30"
            cutSize="0.3" open="true" openOffset="1.5"/><S type="box"/>
        <S type="comic" innerWidth="15.5" innerHeight="22.5" outerWidth="18.2" outerHeight="25.7" cutSize="0.5"/>
        </Layer><Layer type="32bpp"><S type="comic" innerWidth="99"/></Layer></Layers></Vostel>)")));
    EXPECT_EQ(info.layerCount, 2);
    // Two of the four shapes count: the box is no guide, and the third comic shape sits on a
    // 32-bit layer.
    EXPECT_EQ(info.comicGuideCount, 2);
    EXPECT_EQ(info.dpi, 72);
    EXPECT_DOUBLE_EQ(info.comicGuide.innerWidth, 15.5);
    EXPECT_DOUBLE_EQ(info.comicGuide.innerHeight, 22.5);
    EXPECT_DOUBLE_EQ(info.comicGuide.outerWidth, 18.2);
    EXPECT_DOUBLE_EQ(info.comicGuide.outerHeight, 25.7);
    EXPECT_DOUBLE_EQ(info.comicGuide.cutSize, 0.5);
    // The first guide was open with an offset of 1.5 and the second names neither, so nothing of
    // the first may linger in the record.
    EXPECT_FALSE(info.comicGuide.open);
    EXPECT_DOUBLE_EQ(info.comicGuide.openOffset, 0.0);

    // A page without guides keeps the record of the last one read.
    ASSERT_TRUE(ReadDocumentPageInfo(info, std::string_view(R"(<Vostel width="10" height="20"/>)")));
    EXPECT_EQ(info.layerCount, 0);
    EXPECT_EQ(info.comicGuideCount, 0);
    EXPECT_EQ(info.dpi, 0); // no default here, unlike the full read
    EXPECT_DOUBLE_EQ(info.comicGuide.outerHeight, 25.7);
    // Stricter than OpenNativeDocument, which accepts a root of another name and gives a page with
    // one empty layer.
    EXPECT_FALSE(ReadDocumentPageInfo(info, std::string_view(R"(<Page/>)")));
    // Digits followed by letters are no number: the value has to parse to its end.
    EXPECT_FALSE(ReadDocumentPageInfo(info, std::string_view(R"(<Vostel dpi="600dpi"/>)")));
    // A guide size that is no number refuses the page; an offset that is
    // none reads as 0.
    EXPECT_FALSE(ReadDocumentPageInfo(info, std::string_view(R"(<Vostel width="1" height="1" dpi="1"><Layers>
        <Layer type="vector"><S type="comic" innerWidth="18" cutSize="3mm"/></Layer></Layers></Vostel>)")));
    ASSERT_TRUE(ReadDocumentPageInfo(info, std::string_view(R"(<Vostel width="1" height="1" dpi="1"><Layers>
        <Layer type="vector"><S type="comic" open="true" openOffset="wide"/></Layer></Layers></Vostel>)")));
    EXPECT_TRUE(info.comicGuide.open);
    EXPECT_DOUBLE_EQ(info.comicGuide.openOffset, 0.0);
    // The 15.5 of the earlier page is gone: a guide that is found replaces the whole record, and a
    // size it does not name reads as 0.
    EXPECT_DOUBLE_EQ(info.comicGuide.innerWidth, 0.0);
}

TEST(DocumentPreview, LoosePartFilesAndTheMissingBinaryPartMessage)
{
    ScratchFolder dir;
    const std::string xml = dir.Put("page.mdi", FixtureXml());
    RecordingBoxes boxes;
    CImage32 thumb;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(ReadDocumentThumbnail(thumb, xml, w, h));
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The binary part is looked for under the XML file's own path with bin appended. In the
    // expected text / binds before +, so the path is complete before it joins the message.
    EXPECT_EQ(boxes.texts[0], "BINARY part not found! \n\n" + dir / "page.mdibin");
    EXPECT_EQ(boxes.icons[0], kIconWarning);

    dir.Put("page.mdibin", FixtureBin());
    EXPECT_TRUE(ReadDocumentThumbnail(thumb, xml, w, h));
    EXPECT_EQ(thumb.width, 2);
    TDocumentPageInfo info;
    EXPECT_TRUE(ReadDocumentPageInfo(info, xml));
    EXPECT_EQ(info.layerCount, 3);
    // Still the one message from the first attempt: reads that succeed add none.
    EXPECT_EQ(boxes.texts.size(), 1u);
}

} // namespace
} // namespace kiln
