/*
 * Checks the DS2 decoder on files assembled from a header and a list of grey and bitmap layers.
 * Grey layers are asked for by id; bitmap layers by exact resolution or by the nearest one the
 * decoder accepts. A decode walks the layers from the top, so the order in which a test lists them
 * matters: good layers are put behind bad ones to show that a failing walk does not reach them.
 * Bit pictures are striped by a formula, so a helper can check them without a stored copy.
 */
#include "patterns/CToneDecoder.h"

#include <gtest/gtest.h>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "platform/MessageBox.h"
#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"
#include "support/ToneFileWriter.h"

namespace kiln {
namespace {

using tone_writer::Bytes;
using tone_writer::Ds2Bitmap;
using tone_writer::Ds2File;
using tone_writer::Ds2Gray;
using tone_writer::Ds2Layer;

// Rows of a w x h bitmap whose bit (x, y) is set where (x + 2y) % 5 == 0.
Bytes StripedRows(int32_t w, int32_t h)
{
    // 13 pixels take two bytes a row, the lowest bit leftmost; pixel 10 of row 0 is bit 2 of the
    // second byte. The spare bits stay 0.
    const int32_t rowBytes = (w + 7) / 8;
    Bytes rows(static_cast<size_t>(rowBytes) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x + 2 * y) % 5 == 0)
                rows[y * rowBytes + x / 8] |= static_cast<uint8_t>(1 << (x % 8));
    return rows;
}

// Recomputes the stripes of StripedRows. They move by two pixels from row to row, so rows that are
// swapped or read at a wrong stride do not match. A failed ASSERT leaves this helper only; the
// calling test goes on.
void ExpectStriped(const CImageTile1& image, int32_t w, int32_t h)
{
    ASSERT_EQ(image.Width(), w);
    ASSERT_EQ(image.Height(), h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_EQ(image.GetPixel(x, y), (x + 2 * y) % 5 == 0 ? 1 : 0) << x << "," << y;
}

TEST(CToneDecoder, NearestResolutionPicksTheLowerOnATie)
{
    // 300 dpi is 13 x 7, 600 dpi 21 x 11, so the decoded size tells which.
    const Bytes file = Ds2File("dots", 0,
        { Ds2Gray(1, 2, 2, 1, { 1, 2, 3, 4 }), Ds2Bitmap(300, 13, 7, StripedRows(13, 7)),
            Ds2Bitmap(600, 21, 11, StripedRows(21, 11)) });
    // 450 is 150 away from both and goes to 300; 451 is 151 from 300 but 149 from 600. Requests
    // outside the stored range take the end nearer to them.
    const struct {
        int32_t wanted, chosen, width;
    } cases[] = { { 450, 300, 13 }, { 451, 600, 21 }, { 0, 300, 13 }, { 5000, 600, 21 } };
    CToneDecoder decoder(true);
    decoder.OpenData(file.data(), file.size());
    for (const auto& c : cases) {
        CImageTile1 image;
        // Starts at a value no layer has, so it is seen to be written.
        int32_t chosen = -1;
        EXPECT_TRUE(decoder.DecodeNearestDpi(c.wanted, image, chosen)) << c.wanted;
        EXPECT_EQ(chosen, c.chosen) << c.wanted;
        ExpectStriped(image, c.width, c.width == 13 ? 7 : 11);
    }
}

TEST(CToneDecoder, OtherResolutionsAreNeverChosen)
{
    // A layer stored for 0 dpi is not taken for "none chosen" either.
    const Bytes file
        = Ds2File("", 0, { Ds2Bitmap(400, 8, 2, StripedRows(8, 2)), Ds2Bitmap(0, 8, 2, StripedRows(8, 2)) });
    // 400 is asked for exactly and is in the file, yet the nearest search passes it over and
    // leaves both outputs untouched. The exact lookup at the end does find it, so the limit lies
    // in the search and not in the layer.
    CToneDecoder decoder(true);
    decoder.OpenData(file.data(), file.size());
    CImageTile1 image;
    int32_t chosen = 77;
    EXPECT_FALSE(decoder.DecodeNearestDpi(400, image, chosen));
    EXPECT_EQ(chosen, 77);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_TRUE(decoder.DecodeBitmap(400, image));
}

TEST(CToneDecoder, RowOfWidthNineTakesTwoBytes)
{
    // Row bytes 0x01 0x01 then 0x02 0xFE: pixel 8 of row 0 comes from the
    // second byte, and row 1 starts at the third.
    Ds2Layer layer = Ds2Bitmap(600, 9, 2, { 0x01, 0x01, 0x02, 0xFE });
    const Bytes file = Ds2File("", 0, { layer });
    CToneDecoder decoder(true);
    decoder.OpenData(file.data(), file.size());
    CImageTile1 image;
    ASSERT_TRUE(decoder.DecodeBitmap(600, image));
    // The last byte, 0xFE, has bit 0 clear and the seven spare bits set: pixel 8 of row 1 must be
    // 0 and the spare bits must not show anywhere.
    for (int32_t x = 0; x < 9; ++x) {
        EXPECT_EQ(image.GetPixel(x, 0), x == 0 || x == 8 ? 1 : 0) << x;
        EXPECT_EQ(image.GetPixel(x, 1), x == 1 ? 1 : 0) << x;
    }
}

TEST(CToneDecoder, GreyLayersByIdAndFormat)
{
    // Format 3 of the wanted id is passed over like a foreign layer; of
    // format 2 only the first byte counts, inverted.
    const Bytes file = Ds2File("name", 0,
        { Ds2Gray(1, 2, 1, 3, { 9, 9 }), Ds2Gray(2, 3, 1, 1, { 10, 20, 30 }),
            Ds2Gray(1, 3, 2, 2,
                { 0x00, 1, 2, 3, 0xFF, 0, 0, 0, 0x40, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0 }) });
    CToneDecoder decoder(true);
    decoder.OpenData(file.data(), file.size());
    CImage8 grey;
    std::string name;
    ASSERT_TRUE(decoder.DecodeGray(grey, 1, name));
    EXPECT_EQ(name, "name");
    ASSERT_EQ(grey.width, 3);
    ASSERT_EQ(grey.height, 2);
    // Format 2 takes four bytes a pixel, and the first is subtracted from 255: 0x40 gives 0xBF and
    // 5 gives 250.
    const uint8_t expected[] = { 255, 0, 0xBF, 250, 249, 248 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grey.GetPixel(i % 3, i / 3), expected[i]) << i;
    // Layer 2 stands before the one just decoded, so the search must begin at the top again. Its
    // format 1 bytes are taken as they are, not inverted.
    ASSERT_TRUE(decoder.DecodeGray(grey, 2, name));
    EXPECT_EQ(grey.width, 3);
    EXPECT_EQ(grey.GetPixel(2, 0), 30);
}

TEST(CToneDecoder, NameIsSetWithoutAMatchingLayer)
{
    // "トーン" in CP932 becomes UTF-8; UTF-8 stays as it is.
    const struct {
        std::string stored, read;
    } cases[] = { { "\x83\x67\x81\x5B\x83\x93", "トーン" }, { "网点 60", "网点 60" }, { "", "" } };
    // The files have no layers, so the decode fails while the name, which belongs to the header,
    // is still delivered. Starting from "old" shows that an empty stored name overwrites the
    // caller's string as well.
    for (const auto& c : cases) {
        const Bytes file = Ds2File(c.stored, 0, {});
        CToneDecoder decoder(true);
        decoder.OpenData(file.data(), file.size());
        CImage8 grey;
        std::string name = "old";
        EXPECT_FALSE(decoder.DecodeGray(grey, 1, name));
        EXPECT_EQ(name, c.read);
    }
}

TEST(CToneDecoder, KindFlagRefusesOneKind)
{
    // With the flag set kind 1 is refused, without it kind 2.
    const struct {
        bool flag;
        int32_t kind;
        bool accepted;
    } cases[] = { { true, 1, false }, { true, 0, true }, { true, 2, true }, { false, 2, false }, { false, 1, true } };
    for (const auto& c : cases) {
        // Both a grey and a bitmap layer are present, so a refusal can only come from the kind,
        // and the header check and the three decodes must agree on it.
        const Bytes file = Ds2File("", c.kind, { Ds2Gray(1, 1, 1, 1, { 7 }), Ds2Bitmap(300, 8, 1, { 0x81 }) });
        CToneDecoder decoder(c.flag);
        decoder.OpenData(file.data(), file.size());
        EXPECT_EQ(decoder.IsValidHeader(file.data()), c.accepted);
        CImage8 grey;
        CImageTile1 bits;
        std::string name;
        int32_t chosen = 0;
        EXPECT_EQ(decoder.DecodeGray(grey, 1, name), c.accepted) << c.kind;
        EXPECT_EQ(decoder.DecodeNearestDpi(300, bits, chosen), c.accepted) << c.kind;
        EXPECT_EQ(decoder.DecodeBitmap(300, bits), c.accepted) << c.kind;
    }
}

TEST(CToneDecoder, ShortHeaderFailsEveryDecode)
{
    // A file without layers is just the 352-byte header, and one byte less must be refused. Unlike
    // a whole header without a matching layer, a short one leaves the caller's name as it was.
    Bytes file = Ds2File("", 0, {});
    file.pop_back();
    ASSERT_EQ(file.size(), 351u);
    CToneDecoder decoder(true);
    decoder.OpenData(file.data(), file.size());
    CImage8 grey;
    CImageTile1 bits;
    std::string name = "kept";
    int32_t chosen = 5;
    EXPECT_FALSE(decoder.DecodeGray(grey, 1, name));
    EXPECT_EQ(name, "kept");
    EXPECT_FALSE(decoder.DecodeNearestDpi(600, bits, chosen));
    EXPECT_FALSE(decoder.DecodeBitmap(600, bits));
}

TEST(CToneDecoder, ReadsFromDisk)
{
    const Bytes file = Ds2File("disk", 0, { Ds2Bitmap(1200, 13, 7, StripedRows(13, 7)) });
    test::ScratchFolder folder;
    const std::string path = folder.Put("a.ds2", std::string(file.begin(), file.end()));
    CToneDecoder decoder(true);
    // A failed Open must not spoil the decoder for the next one.
    EXPECT_FALSE(decoder.Open(folder / "missing.ds2"));
    ASSERT_TRUE(decoder.Open(path));
    CImageTile1 image;
    int32_t chosen = 0;
    ASSERT_TRUE(decoder.DecodeNearestDpi(600, image, chosen));
    // 1200 is the only resolution stored, so it is the nearest to 600 however far off.
    EXPECT_EQ(chosen, 1200);
    ExpectStriped(image, 13, 7);
    // Decodes start again from the top each time.
    ASSERT_TRUE(decoder.DecodeBitmap(1200, image));
    ExpectStriped(image, 13, 7);
}

TEST(CToneDecoder, OutOfMemoryForTheGreyLayerIsReported)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    // The layer needs 20 x 10 = 200 one-byte pixels, above the limit of 100, so sizing the grey
    // image fails although the file is sound.
    CImageBase::SetAllocationLimit(100);
    const Bytes file = Ds2File("", 0, { Ds2Gray(1, 20, 10, 1, Bytes(200, 3)) });
    CToneDecoder decoder(true);
    decoder.OpenData(file.data(), file.size());
    CImage8 grey;
    std::string name;
    EXPECT_FALSE(decoder.DecodeGray(grey, 1, name));
    // The limit and the message box backend outlive the test, and boxes is a local. Both are put
    // back before the first ASSERT, which would leave the function early on a failure.
    CImageBase::SetAllocationLimit(0);
    SetMessageBoxBackend(nullptr);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "可用内存不足。");
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
}

// Layers that state more than the file holds, or lengths that would walk
// backwards: each decode fails, the grey image keeps its old size (nothing
// is sized from a bad record) and the walk ends.
TEST(CToneDecoder, MalformedLayersFail)
{
    const Bytes rows = StripedRows(16, 4);
    // Both builders start from a sound layer and apply one change. The bitmap has 2 x 4 = 8 bytes
    // of rows, so an unpacked length of 7 is one short and 9 one more than the stream gives.
    const auto bitmap = [&](auto change) {
        Ds2Layer layer = Ds2Bitmap(600, 16, 4, rows);
        change(layer);
        return layer;
    };
    // 4 x 2 pixels of format 2 take 32 bytes. Among the changes, sides of -2 and -4 have a
    // positive product and 32761 x 0 has none, so checking the product alone would miss them.
    const auto grey = [](auto change) {
        Ds2Layer layer = Ds2Gray(1, 4, 2, 2, Bytes(32, 1));
        change(layer);
        return layer;
    };
    Ds2Layer cut = Ds2Bitmap(600, 16, 4, rows);
    cut.data.resize(cut.data.size() - 3);
    Ds2Layer longer = Ds2Bitmap(600, 16, 4, rows);
    longer.storedLength = static_cast<int32_t>(longer.data.size()) + 1000;
    // Two bytes more than the eight stated; the stream is valid in itself but inflates too far.
    Bytes moreRows = rows;
    moreRows.resize(rows.size() + 2, 0);
    // Each bad layer comes first, with good layers of both kinds after it,
    // which the failing decode must not reach.
    const struct {
        const char* what;
        Ds2Layer layer;
    } cases[] = {
        { "grey layer larger than the file", grey([](Ds2Layer& l) { l.width = 32760, l.height = 32760; }) },
        { "grey width 0", grey([](Ds2Layer& l) { l.width = 0; }) },
        { "grey sides negative", grey([](Ds2Layer& l) { l.width = -2, l.height = -4; }) },
        { "grey width above the limit", grey([](Ds2Layer& l) { l.width = 32761, l.height = 0; }) },
        { "negative stored length before the grey layer", grey([](Ds2Layer& l) { l.id = 9, l.storedLength = -60; }) },
        { "stored length past the end", longer },
        { "stream cut short", cut },
        { "unpacked length below the rows", bitmap([&](Ds2Layer& l) { l.unpackedLength = 7; }) },
        { "unpacked length above the stream",
            bitmap([&](Ds2Layer& l) { l.unpackedLength = static_cast<int32_t>(rows.size()) + 1; }) },
        { "stream longer than the unpacked length",
            bitmap([&](Ds2Layer& l) { l.data = tone_writer::Zlib(moreRows); }) },
        { "bitmap width 0", bitmap([](Ds2Layer& l) { l.width = 0; }) },
        { "bitmap height above the limit", bitmap([](Ds2Layer& l) { l.height = 40000; }) },
        { "empty stream", bitmap([](Ds2Layer& l) { l.data.clear(); }) },
        { "not a layer record", bitmap([](Ds2Layer& l) { l.magic = "DSLE"; }) },
    };
    for (const auto& c : cases) {
        const Bytes file = Ds2File("", 0, { c.layer, Ds2Gray(1, 1, 1, 1, { 1 }), Ds2Bitmap(600, 8, 1, { 1 }) });
        CToneDecoder decoder(true);
        decoder.OpenData(file.data(), file.size());
        // The grey decode is tried where the bad layer is grey or is no layer record at all. The
        // last case has type 1 and a wrong magic, so it runs through both branches.
        if (c.layer.type == 0 || c.layer.magic != "DSLD") {
            CImage8 image(5, 3);
            std::string name;
            EXPECT_FALSE(decoder.DecodeGray(image, 1, name)) << c.what;
            EXPECT_EQ(image.width, 5) << c.what;
        }
        if (c.layer.type == 1) {
            CImageTile1 bits;
            int32_t chosen = 0;
            // The good 600 dpi layer further on has the same resolution, so this fails only if the
            // first match decides and the decoder does not look for a second.
            EXPECT_FALSE(decoder.DecodeBitmap(600, bits)) << c.what;
            // What counts here is that no tiles are left behind; the size of the bit image is not
            // checked.
            EXPECT_EQ(bits.CountTiles(), 0) << c.what;
            EXPECT_FALSE(decoder.DecodeNearestDpi(600, bits, chosen)) << c.what;
        }
    }
}

TEST(CToneDecoder, WalksEndAtLengthsThatGoBackwards)
{
    // A foreign layer whose total length is below its header length, or whose
    // header length is negative, would make the skip go backwards.
    for (int32_t headerLength : { 60, -8 }) {
        // For the first pair the rest to skip is 20 - 60 = -40.
        Ds2Layer foreign = Ds2Bitmap(150, 8, 1, { 1 });
        foreign.totalLength = headerLength == 60 ? 20 : 4;
        foreign.headerLength = headerLength;
        const Bytes file = Ds2File("", 0, { foreign, Ds2Bitmap(600, 8, 1, { 3 }) });
        CToneDecoder decoder(true);
        decoder.OpenData(file.data(), file.size());
        CImageTile1 bits;
        int32_t chosen = 0;
        // Finding 600 means stepping over the foreign layer, which cannot be done. The nearest
        // search ends at the same place but keeps the candidate it has already met, so it returns
        // 150 although 600 was asked for.
        EXPECT_FALSE(decoder.DecodeBitmap(600, bits)) << headerLength;
        EXPECT_TRUE(decoder.DecodeNearestDpi(600, bits, chosen)) << headerLength;
        EXPECT_EQ(chosen, 150);
    }
}

} // namespace
} // namespace kiln
