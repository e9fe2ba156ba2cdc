/*
 * Tests copy, cut, combined copy and paste against a fake clipboard, from layer pixels through the
 * clipboard image and back to a new layer or vector object. A copy stores the image and also
 * records its canvas origin and the source document's serial in the page's system state. A paste
 * uses that record to put the image back in place, or at the origin in another document. Message
 * boxes go to a scripted backend that answers and logs what it is asked.
 */
#include "commands/EditClipboard.h"
#include "support/ChangeText.h"

#include "SelectCommandPage.h"
#include "commands/EditPasteImage.h"
#include "fileio/ClipboardImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/PixelBufferCounts.h"
#include "image/TBltInfo8.h"
#include "platform/MessageBox.h"
#include "support/AnsweringBoxes.h"
#include "support/FakeClipboard.h"
#include "util/FirstRefusal.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::AnsweringBoxes;
using test::FakeClipboard;

struct ClipPage : SelectCommandPage {
    explicit ClipPage(TLayerKind kind, int32_t w = 400, int32_t h = 330)
        : SelectCommandPage(w, h, kind)
    {
    }
};

const auto Put = PutLayerPixel;

// What the clipboard holds, at its depth, as numbers by pixel.
struct Pasted {
    // Read sets the depth and the accessors pick the image by it. A depth other than 32 or 8 means
    // the 1-bit image, which is also what they use before a read.
    int32_t depth = 0;
    CImage32 image32;
    CImage8 image8;
    CImage1 image1;
    // All three images are offered, since the depth is not known until the clipboard has been
    // read. Check the result before using the accessors.
    bool Read() { return PasteImageFromClipboard(&image32, &image8, &image1, depth); }
    int32_t Width() const { return depth == 32 ? image32.width : depth == 8 ? image8.width : image1.width; }
    int32_t Height() const { return depth == 32 ? image32.height : depth == 8 ? image8.height : image1.height; }
    uint32_t At(int32_t x, int32_t y) const
    {
        return depth == 32 ? *image32.PixelPtr(x, y) : depth == 8 ? *image8.PixelPtr(x, y) : image1.GetPixel(x, y);
    }
    // What shows of a pixel: its alpha at 32 bits (an erased pixel keeps
    // its colour bits), its value otherwise.
    uint32_t Shown(int32_t x, int32_t y) const { return depth == 32 ? At(x, y) >> 24 : At(x, y); }
};

// A soft selection over a full layer: the copy is exactly the mask's used
// rectangle, weighted by the mask at each depth, and empty outside it.
TEST(EditCopy, TheSelectionWeighsTheCopyAtEachDepth)
{
    // At 32 bits the mask scales alpha alone: 255 becomes 128 (0x80) or 100 (0x64) and the colour
    // bits stay. At 8 bits the result is lower than in plain proportion: 200 under mask 128 gives
    // 73, not 100. At 1 bit a pixel is kept under 128 and dropped under 100.
    struct Case {
        TLayerKind kind;
        uint32_t value;
        uint32_t full, half, low; // under masks 255, 128 and 100
    } const cases[] = {
        { TLayerKind::Bits32, 0xff204060u, 0xff204060u, 0x80204060u, 0x64204060u },
        { TLayerKind::Bits8, 200, 200, 73, 45 },
        { TLayerKind::Bits1, 1, 1, 1, 0 },
    };
    for (const Case& c : cases) {
        FakeClipboard clipboard;
        ClipPage page(c.kind);
        for (int32_t y = 0; y < 330; y += 1)
            for (int32_t x = 290; x < 320; ++x)
                Put(page.Layer(), x, y, c.value);
        // The three rectangles add up to x 300 to 307 and y 200 to 203, so the copy is 8 by 4. Row
        // 202 is in none of them, which gives a pixel with mask 0 inside the bounds.
        page.SelectRect(NRECT(300, 200, 6, 2), 255);
        page.SelectRect(NRECT(306, 200, 2, 2), 128);
        page.SelectRect(NRECT(300, 203, 2, 1), 100);
        EditCopy(page.context, nullptr);
        Pasted got;
        ASSERT_TRUE(got.Read()) << int(c.kind);
        EXPECT_EQ(got.Width(), 8) << int(c.kind);
        EXPECT_EQ(got.Height(), 4) << int(c.kind);
        EXPECT_EQ(got.At(0, 0), c.full) << int(c.kind);
        // Copy pixel (6, 1) is canvas (306, 201), under mask 128; (1, 3) below is canvas (301,
        // 203), under mask 100.
        EXPECT_EQ(got.At(6, 1), c.half) << int(c.kind);
        EXPECT_EQ(got.At(1, 3), c.low) << int(c.kind);
        EXPECT_EQ(got.Shown(5, 2), 0u) << int(c.kind); // mask 0 inside the rectangle
        // The record holds the top-left corner of the mask's used rectangle in canvas coordinates,
        // so that a paste can find the place again.
        EXPECT_EQ(page.system.copyX, 300);
        EXPECT_EQ(page.system.copyY, 200);
        EXPECT_EQ(page.system.copySource, page.doc.GetSerial());
        EXPECT_TRUE(IsClipboardImageOurs());
    }
}

// Two blobs two tile rows apart: the rows between them have no mask tile,
// and still come out empty.
TEST(EditCopy, RowsWithoutMaskTilesComeOutEmpty)
{
    for (TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        FakeClipboard clipboard;
        ClipPage page(kind);
        // Ink covers x 8 to 11 and the selection x 10 to 12, so copy columns 0 and 1 carry ink and
        // column 2 is blank.
        for (int32_t y = 0; y < 330; ++y)
            for (int32_t x = 8; x < 12; ++x)
                Put(page.Layer(), x, y, 0xff0000ffu);
        page.SelectRect(NRECT(10, 5, 3, 3));
        page.SelectRect(NRECT(10, 300, 3, 3));
        EditCopy(page.context, nullptr);
        Pasted got;
        ASSERT_TRUE(got.Read());
        // Rows 5 to 302 make 298. Copy rows 150 and 200 are canvas rows 155 and 205, where the
        // layer has ink but the mask is 0.
        ASSERT_EQ(got.Height(), 298);
        EXPECT_NE(got.Shown(0, 0), 0u) << int(kind);
        EXPECT_NE(got.Shown(1, 297), 0u) << int(kind);
        EXPECT_EQ(got.Shown(0, 150), 0u) << int(kind);
        EXPECT_EQ(got.Shown(1, 200), 0u) << int(kind);
    }
}

TEST(EditCopy, WithoutASelectionTheLayerGoesFromItsContent)
{
    FakeClipboard clipboard;
    ClipPage page(TLayerKind::Bits8, 300, 200);
    // An older record, so the zeros checked below must have been written by this copy.
    page.system.RecordCopy(page.doc, 40, 50);
    Put(page.Layer(), 210, 60, 90);
    EditCopy(page.context, nullptr);
    Pasted whole;
    ASSERT_TRUE(whole.Read());
    EXPECT_EQ(whole.Width(), 300);
    EXPECT_EQ(whole.Height(), 200);
    EXPECT_EQ(whole.At(210, 60), 90u);
    EXPECT_EQ(page.system.copyX, 0);
    EXPECT_EQ(page.system.copyY, 0);

    // A layer moved left starts at its content's top-left corner; right
    // and bottom are not trimmed. The origin is that corner's place on the
    // canvas.
    page.Layer().prop.ofsx = -128;
    // A negative offset on one axis trims both: the content corner is layer (210, 60), so 90 by
    // 140 pixels remain although ofsy is still 0. The origin's x is 210 - 128 = 82.
    EditCopy(page.context, nullptr);
    Pasted moved;
    ASSERT_TRUE(moved.Read());
    EXPECT_EQ(moved.Width(), 300 - 210);
    EXPECT_EQ(moved.Height(), 200 - 60);
    EXPECT_EQ(moved.At(0, 0), 90u);
    EXPECT_EQ(page.system.copyX, 210 - 128);
    EXPECT_EQ(page.system.copyY, 60);

    // A layer moved right and down goes whole, from its own place.
    page.Layer().prop.ofsx = 7;
    page.Layer().prop.ofsy = 11;
    EditCopy(page.context, nullptr);
    EXPECT_EQ(page.system.copyX, 7);
    EXPECT_EQ(page.system.copyY, 11);

    // A transparent pixel with colour counts as content at 32 bits.
    ClipPage colour(TLayerKind::Bits32, 300, 200);
    colour.Layer().prop.ofsy = -5;
    Put(colour.Layer(), 30, 70, 0x00ff0000u);
    Put(colour.Layer(), 40, 90, 0xff00ff00u);
    // Content starts at the clear pixel (30, 70), so 300 by 200 shrinks to 270 by 130 and the
    // second pixel moves to (40 - 30, 90 - 70) = (10, 20). Without the clear pixel the corner
    // would be (40, 90).
    EditCopy(colour.context, nullptr);
    Pasted got;
    ASSERT_TRUE(got.Read());
    EXPECT_EQ(got.Width(), 270);
    EXPECT_EQ(got.Height(), 130);
    EXPECT_EQ(got.At(0, 0), 0x00ff0000u);
    EXPECT_EQ(got.At(10, 20), 0xff00ff00u);
    EXPECT_EQ(colour.system.copyX, 30);
    EXPECT_EQ(colour.system.copyY, 70 - 5);
}

// Copied without a selection from a layer moved up and left, or right and
// down, the paste into the same page shows each pixel where it was shown.
TEST(EditPaste, AWholeLayerCopyOfAMovedLayerLandsWhereItWasShown)
{
    struct Case {
        int32_t ofsx, ofsy;
    } const cases[] = { { -40, -25 }, { -40, 13 }, { 17, 9 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ofsx << ", " << c.ofsy);
        FakeClipboard clipboard;
        ClipPage page(TLayerKind::Bits8, 300, 200);
        page.Layer().prop.ofsx = c.ofsx;
        page.Layer().prop.ofsy = c.ofsy;
        Put(page.Layer(), 120, 70, 77);
        Put(page.Layer(), 150, 90, 33);
        EditCopy(page.context, nullptr);
        ASSERT_EQ(ChangeText(EditPaste(page.context, nullptr)), "layers 1 redraw");
        ASSERT_EQ(page.doc.GetLayerCount(), 2);
        const CMangaLayer& pasted = page.Layer();
        ASSERT_EQ(pasted.prop.ofsx, 0);
        ASSERT_EQ(pasted.prop.ofsy, 0);
        // The pasted layer has no offset, so its pixels are canvas pixels. With the offset -40, 13
        // the value from layer (120, 70) must be found at (80, 83).
        EXPECT_EQ(pasted.pixels8.GetPixel(120 + c.ofsx, 70 + c.ofsy), 77);
        EXPECT_EQ(pasted.pixels8.GetPixel(150 + c.ofsx, 90 + c.ofsy), 33);
    }
}

TEST(EditCopy, AVectorLayerCopiesNothingButBecomesTheSource)
{
    FakeClipboard clipboard;
    ClipPage page(TLayerKind::Vector, 100, 80);
    EditCopy(page.context, nullptr);
    EXPECT_FALSE(IsClipboardImageAvailable());
    // The record's source is set even though the clipboard stays empty, so a matching serial does
    // not prove that an image was copied.
    EXPECT_EQ(page.system.copySource, page.doc.GetSerial());
}

TEST(EditPaste, ACopyLandsInPlaceInItsPageAndAtTheOriginElsewhere)
{
    FakeClipboard clipboard;
    AnsweringBoxes boxes(kResultYes);
    // The backend is passed by address and the boxes are local, so it is set back to nullptr
    // before they go away.
    SetMessageBoxBackend(&boxes);
    ClipPage source(TLayerKind::Bits8);
    Put(source.Layer(), 301, 202, 77);
    source.SelectRect(NRECT(300, 200, 5, 4));
    // The marked pixel is (1, 2) in the copy: 301 - 300 and 202 - 200. In this page the record
    // puts it back at (301, 202). The other document's serial does not match the record's source,
    // so there it lands at (1, 2).
    EditCopy(source.context, nullptr);

    EXPECT_EQ(ChangeText(EditPaste(source.context, nullptr)), "layers 1 redraw");
    ASSERT_EQ(source.doc.GetLayerCount(), 2);
    EXPECT_EQ(source.doc.GetActiveLayerIndex(), 1);
    EXPECT_EQ(source.Layer().kind, TLayerKind::Bits8);
    EXPECT_EQ(source.Layer().pixels8.GetPixel(301, 202), 77);
    EXPECT_EQ(source.Last()->caption, "Paste (8bpp)");

    ClipPage other(TLayerKind::Bits8);
    EXPECT_EQ(ChangeText(EditPaste(other.context, nullptr)), "layers 1 redraw");
    EXPECT_EQ(other.Layer().pixels8.GetPixel(1, 2), 77);
    EXPECT_EQ(other.Layer().pixels8.GetPixel(301, 202), 0);
    EXPECT_TRUE(boxes.asked.empty());
    SetMessageBoxBackend(nullptr);
}

TEST(EditPasteImage, ThePastedLayerGrowsToHoldTheImageAndOneUndoRemovesIt)
{
    ClipPage page(TLayerKind::Bits8, 1000, 1000);
    // The recorded origin (800, 700) plus the 500 by 400 image reaches 1300 by 1100, past the 1000
    // by 1000 page. The layer grows rather than cutting the image, and image pixel (499, 399)
    // lands at (1299, 1099).
    page.system.RecordCopy(page.doc, 800, 700);
    CImage32 image;
    image.Resize(500, 400);
    image.Operate(0, 0);
    *image.PixelPtr(499, 399) = 0x80123456u;
    EditPasteImage32(page.context, image, "Paste (32bpp)");
    ASSERT_EQ(page.doc.GetLayerCount(), 2);
    CMangaLayer& pasted = page.Layer();
    EXPECT_EQ(pasted.kind, TLayerKind::Bits32);
    EXPECT_EQ(pasted.GetWidth(), 1300);
    EXPECT_EQ(pasted.GetHeight(), 1100);
    EXPECT_EQ(pasted.prop.ofsx, 0);
    EXPECT_EQ(pasted.pixels32.GetPixel(1299, 1099), 0x80123456u);
    ASSERT_EQ(page.undo.GetCount(), 1);
    // One entry holds the whole paste, so one undo both drops the layer and makes the 8-bit layer
    // active again.
    page.Undo();
    EXPECT_EQ(page.doc.GetLayerCount(), 1);
    EXPECT_EQ(page.Layer().kind, TLayerKind::Bits8);
}

TEST(EditPasteImage, AFullPageTakesNothingAndRecordsNothing)
{
    ClipPage page(TLayerKind::Bits1, 64, 48);
    int32_t index = 0;
    // The assertion ends the test if a layer is refused before the limit; without it the count
    // would stop growing and the loop would not end.
    while (page.doc.GetLayerCount() < CMangaEngine::kMaxLayers)
        ASSERT_NE(page.doc.AddLayer1(&index), nullptr);
    CImage1 image;
    image.Resize(3, 3);
    EditPasteImage1(page.context, image, "Paste (1bpp)");
    EXPECT_EQ(page.doc.GetLayerCount(), CMangaEngine::kMaxLayers);
    // A refused paste must not leave an entry, or there would be an undo step with nothing to take
    // back.
    EXPECT_EQ(page.undo.GetCount(), 0);
}

// Another program's 32-bit image asks about its alpha; the program's own
// copies ask nothing and come back at their depth.
TEST(EditPaste, OnlyForeignAlphaIsQuestioned)
{
    // Yes keeps the alpha 0x40. No makes the pixel opaque, 0xff, and leaves the colour bits
    // 0xa0b0c0 as they are.
    struct Case {
        const char* name;
        MessageResult answer;
        uint32_t pixel;
    } const cases[] = { { "Yes", kResultYes, 0x40a0b0c0u }, { "No", kResultNo, 0xffa0b0c0u } };
    for (const Case& c : cases) {
        FakeClipboard clipboard;
        AnsweringBoxes boxes(c.answer);
        SetMessageBoxBackend(&boxes);
        CImageTile32 foreign;
        foreign.Resize(2, 1);
        foreign.SetPixel(0, 0, 0x40a0b0c0u);
        ASSERT_TRUE(CopyImage32ToClipboard(foreign));
        // The program's own copy function writes a record next to the image. Without that record
        // the same image counts as foreign, which is what makes the paste ask.
        clipboard.contents.erase(kClipboardRecordType);
        ClipPage page(TLayerKind::Bits8, 50, 40);
        EXPECT_EQ(ChangeText(EditPaste(page.context, nullptr)), "layers 1 redraw") << c.name;
        ASSERT_EQ(boxes.asked.size(), 1u) << c.name;
        EXPECT_EQ(boxes.asked[0], "要保持不透明度吗？");
        EXPECT_EQ(boxes.lastButtons, kButtonsYesNo);
        EXPECT_EQ(page.Layer().pixels32.GetPixel(0, 0), c.pixel) << c.name;
        EXPECT_EQ(page.Last()->caption, "Paste (32bpp)");
        SetMessageBoxBackend(nullptr);
    }
    FakeClipboard clipboard;
    // The scripted answer is No, so if the question came up, the pixel would come back with alpha
    // 0xff instead of 0x40.
    AnsweringBoxes boxes(kResultNo);
    SetMessageBoxBackend(&boxes);
    ClipPage page(TLayerKind::Bits32, 50, 40);
    Put(page.Layer(), 3, 4, 0x40a0b0c0u);
    EditCopy(page.context, nullptr);
    EditPaste(page.context, nullptr);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(page.Layer().pixels32.GetPixel(3, 4), 0x40a0b0c0u);
    SetMessageBoxBackend(nullptr);
}

// A copy memory refused a tile of (at its first buffer, and part way
// through the copy) never reaches the clipboard: it holds what it held,
// and the copy record stays, so the paste that follows brings back the
// earlier copy in its place, or, over an empty clipboard, says there is
// nothing to paste rather than blaming the colour mode. The refusal is
// left noted for the road's scope, which says memory.
TEST(EditCopy, ACopyMemoryRefusedLeavesTheClipboardAndTheRecordAsTheyWere)
{
    struct Case {
        const char* name;
        bool earlierCopy;
        // Buffers allowed before the next one is refused: 0 refuses the first, 2 the third.
        int64_t buffers;
    } const cases[] = {
        { "over an earlier copy, the first buffer refused", true, 0 },
        { "over an earlier copy, the third buffer refused", true, 2 },
        { "over an empty clipboard", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClipboard clipboard;
        AnsweringBoxes boxes(kResultOk);
        SetMessageBoxBackend(&boxes);
        ClipPage page(TLayerKind::Bits32, 420, 300);
        Put(page.Layer(), 37, 21, 0xc0102030u);
        if (c.earlierCopy) {
            // This selection holds the pixel (37, 21), so the earlier copy has something to show
            // when it is pasted at the end.
            page.SelectRect(NRECT(30, 20, 9, 4));
            ASSERT_EQ(EditCopy(page.context, nullptr), TCopyOutcome::Copied);
        }
        // Taken after the earlier copy, if there is one, so the same comparison serves both a
        // filled and an empty clipboard.
        const auto held = clipboard.contents;
        const int32_t x = page.system.copyX, y = page.system.copyY;
        // Ink in every row of x 300 runs through the full height of the selection below, so the
        // copy needs several buffers and a limit of 2 stops it part way.
        for (int32_t py = 0; py < 300; ++py)
            Put(page.Layer(), 300, py, 0xff405060u);
        page.SelectRect(NRECT(150, 10, 200, 280));
        {
            // The scope must be open before the copy so that the refusal is noted in it, and it
            // must be asked before it closes.
            const CFirstRefusalScope event;
            SetPixelBufferCountLimit(c.buffers);
            EXPECT_EQ(EditCopy(page.context, nullptr), TCopyOutcome::Refused);
            // Passing -1 lifts the limit. This has to come before the paste below, which needs
            // buffers of its own.
            SetPixelBufferCountLimit(-1);
            EXPECT_TRUE(BufferRefusedInScope()) << "noted for the road to tell";
        }
        EXPECT_EQ(clipboard.contents, held);
        EXPECT_EQ(page.system.copyX, x);
        EXPECT_EQ(page.system.copyY, y);
        EXPECT_TRUE(boxes.asked.empty()) << "the command itself says nothing";

        page.doc.SetActiveLayer(0);
        // With an earlier copy, (37, 21) is filled again from its recorded origin. The pixel (300,
        // 40) lies in the refused selection and must stay blank in the pasted layer.
        EditPaste(page.context, nullptr);
        if (c.earlierCopy) {
            EXPECT_TRUE(boxes.asked.empty());
            ASSERT_EQ(page.doc.GetLayerCount(), 2);
            EXPECT_EQ(page.Layer().pixels32.GetPixel(37, 21), 0xc0102030u) << "the earlier copy, in its place";
            EXPECT_EQ(page.Layer().pixels32.GetPixel(300, 40), 0u);
        } else {
            EXPECT_EQ(boxes.asked, std::vector<std::string> { kNothingToPaste });
            EXPECT_EQ(page.doc.GetLayerCount(), 1);
        }
        SetMessageBoxBackend(nullptr);
    }
}

// A clipboard with nothing on it, one holding only text, and one another
// program keeps open give no picture: the paste says there is nothing to
// paste and adds no layer.
TEST(EditPaste, NothingToPasteIsToldAsSuch)
{
    struct Case {
        const char* name;
        // Null leaves the fake clipboard empty; otherwise four bytes are stored under this type.
        const char* type;
        bool held;
    } const cases[] = {
        { "empty", nullptr, false },
        { "text only", kClipboardTextType, false },
        { "held by another program", kClipboardBmpType, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClipboard clipboard;
        AnsweringBoxes boxes(kResultOk);
        SetMessageBoxBackend(&boxes);
        if (c.type)
            clipboard.contents[c.type] = { 'B', 'M', 1, 2 };
        // The held clipboard has the same type and bytes as the unreadable image in the next test.
        // Being held, it must give the message about nothing to paste and not the one about the
        // colour mode.
        clipboard.held = c.held;
        ClipPage page(TLayerKind::Bits8, 50, 40);
        EXPECT_TRUE(EditPaste(page.context, nullptr).Empty());
        EXPECT_EQ(boxes.asked, std::vector<std::string> { kNothingToPaste });
        EXPECT_EQ(page.doc.GetLayerCount(), 1);
        SetMessageBoxBackend(nullptr);
    }
}

TEST(EditPaste, AnUnreadableImageIsTold)
{
    FakeClipboard clipboard;
    AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    // A bitmap file starts with a 14-byte header, so four bytes cannot be decoded. As a picture
    // type is present, the message differs from the one for an empty clipboard.
    clipboard.contents[kClipboardBmpType] = { 'B', 'M', 1, 2 };
    ClipPage page(TLayerKind::Bits8, 50, 40);
    EXPECT_TRUE(EditPaste(page.context, nullptr).Empty());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "不支持的颜色模式");
    EXPECT_EQ(page.doc.GetLayerCount(), 1);
    SetMessageBoxBackend(nullptr);
}

// On a full page a picture pasted onto a raster layer is refused with the
// layer limit's message; onto a vector layer it still becomes an object,
// which needs no new layer.
TEST(EditPaste, AFullPageSaysSoOnARasterLayerOnly)
{
    FakeClipboard clipboard;
    AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    ClipPage page(TLayerKind::Bits8, 50, 40);
    Put(page.Layer(), 3, 4, 77);
    EditCopy(page.context, nullptr);
    int32_t index = 0;
    // Stops one short of the limit, so the vector layer added next takes the last free place.
    while (page.doc.GetLayerCount() < CMangaEngine::kMaxLayers - 1)
        ASSERT_NE(page.doc.AddLayer8(&index), nullptr);
    ASSERT_NE(page.doc.AddVectorLayer(&index), nullptr);
    const int32_t vector = page.doc.GetActiveLayerIndex();

    // The index before the vector layer belongs to a raster layer, so this paste needs a new layer
    // and meets the limit.
    page.doc.SetActiveLayer(vector - 1);
    EXPECT_TRUE(EditPaste(page.context, nullptr).Empty());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], kLayerLimitMessage);
    EXPECT_EQ(page.undo.GetCount(), 0);

    page.doc.SetActiveLayer(vector);
    EXPECT_EQ(ChangeText(EditPaste(page.context, nullptr)), "properties 255 pixels 255 whole objects 255 redraw");
    // The count is still 1 from the refusal above: the paste onto the vector layer brought no
    // second message.
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(page.doc.GetLayer(vector)->vectors.objects.GetCount(), 1);
    EXPECT_EQ(page.doc.GetLayerCount(), CMangaEngine::kMaxLayers);
    SetMessageBoxBackend(nullptr);
}

TEST(EditCut, OneEntryCopiesAndErasesTheSelection)
{
    FakeClipboard clipboard;
    ClipPage page(TLayerKind::Bits32);
    // Set beforehand so that the check below can show that a cut does not write the clipboard DPI.
    page.system.SetClipboardDPI(150);
    page.Layer().prop.ofsx = 10;
    // Layer pixel (290, 200) is canvas pixel (300, 200).
    Put(page.Layer(), 290, 200, 0xff112233u);
    Put(page.Layer(), 292, 200, 0xff445566u);
    // The selection is in canvas coordinates and covers x 300 and 301. Layer x 290 falls inside,
    // while layer x 292 is canvas x 302, just outside, and must survive.
    page.SelectRect(NRECT(300, 200, 2, 2));
    EXPECT_EQ(ChangeText(EditCut(page.context, nullptr)), "pixels 0 at 300,200 2x2 redraw");
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.Last()->caption, "Cut");
    EXPECT_EQ(page.Layer().pixels32.GetPixel(290, 200) >> 24, 0u);
    EXPECT_EQ(page.Layer().pixels32.GetPixel(292, 200), 0xff445566u);
    Pasted got;
    ASSERT_TRUE(got.Read());
    EXPECT_EQ(got.At(0, 0), 0xff112233u);
    EXPECT_EQ(page.system.copyDpi, 150); // left alone
    // The clipboard is not part of what is checked here: the undo has to bring back the erased
    // pixel with both colour and alpha.
    page.Undo();
    EXPECT_EQ(page.Layer().pixels32.GetPixel(290, 200), 0xff112233u);
}

TEST(EditCut, WithoutSelectionOrOnAVectorLayerNothingIsCut)
{
    FakeClipboard clipboard;
    ClipPage raster(TLayerKind::Bits8, 60, 50);
    Put(raster.Layer(), 5, 5, 9);
    EXPECT_TRUE(EditCut(raster.context, nullptr).Empty());
    EXPECT_EQ(raster.undo.GetCount(), 0);
    EXPECT_EQ(raster.Layer().pixels8.GetPixel(5, 5), 9);

    ClipPage vector(TLayerKind::Vector, 60, 50);
    vector.SelectRect(NRECT(1, 1, 5, 5));
    EXPECT_TRUE(EditCut(vector.context, nullptr).Empty());
    EXPECT_EQ(vector.undo.GetCount(), 0);
    // As with a copy, a cut on a vector layer still sets the record's source, although no undo
    // entry is made.
    EXPECT_EQ(vector.system.copySource, vector.doc.GetSerial());
}

TEST(EditCopyCombined, TheVisiblePageInTheSelection)
{
    FakeClipboard clipboard;
    ClipPage page(TLayerKind::Bits32, 200, 150);
    Put(page.Layer(), 50, 60, 0xff0000ffu);
    // The one inked pixel is the selection's top-left corner and so becomes copy pixel (0, 0); the
    // rest of the 4 by 3 copy is background.
    page.SelectRect(NRECT(50, 60, 4, 3));
    EditCopyCombined(page.context, nullptr);
    Pasted got;
    ASSERT_TRUE(got.Read());
    EXPECT_EQ(got.depth, 32);
    EXPECT_EQ(got.Width(), 4);
    EXPECT_EQ(got.At(0, 0), 0xff0000ffu);
    EXPECT_EQ(got.At(1, 1), 0u); // a transparent background
    EXPECT_EQ(page.system.copyX, 50);

    // A busy engine puts nothing there and keeps the record.
    ClearClipboard();
    // The clipboard is emptied and the record set to known values first; otherwise the image and
    // origin left by the copy above could hide a change made while busy.
    page.system.RecordCopy(page.doc, 7, 8);
    page.system.busy = true;
    EditCopyCombined(page.context, nullptr);
    page.system.busy = false;
    EXPECT_FALSE(IsClipboardImageAvailable());
    EXPECT_EQ(page.system.copyX, 7);
    EXPECT_EQ(page.system.copyY, 8);
}

} // namespace
} // namespace kiln
