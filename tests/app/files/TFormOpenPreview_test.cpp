// The open dialog's preview: the picture of the selected file fitted into
// 150 x 150 over a checkerboard, its size, the check box and the bar.
#include "app/files/TFormOpenPreview.h"

#include "dialogs/TImageBox.h"
#include "engine/CMangaEngine.h"
#include "fileio/ImageWriters.h"
#include "fileio/NativeDocument.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "platform/MessageBox.h"
#include "platform_qt/CImageView.h"

#include "fileio/JpegFixture.h"
#include "fileio/PngFixture.h"
#include "image/AllocationLimit.h"
#include "support/AnsweringBoxes.h"
#include "support/BigPictureFiles.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFFE0E0E0u;

// An opaque picture of one colour.
std::string WritePng(const test::ScratchFolder& scratch, const std::string& name, int width, int height)
{
    test::PngFixture p;
    p.width = width;
    p.height = height;
    p.colourType = PNG_COLOR_TYPE_RGB;
    p.rows.assign(size_t(height), std::vector<png_byte>());
    for (auto& row : p.rows)
        for (int x = 0; x < width; ++x)
            row.insert(row.end(), { 0x20, 0x40, 0xC0 });
    const std::string path = scratch / name;
    return p.Write(path) ? path : std::string();
}

class OpenPreviewTest : public test::QtTestSuite {
protected:
    std::string SizeText() const { return dialog.StaticTextSize->text().toStdString(); }
    uint32_t At(int x, int y) const { return dialog.PreviewImage->GetPixel(x, y); }
    // Nothing but the checkerboard: its two colours at their places.
    bool ShowsChecker() const { return At(0, 0) == kWhite && At(4, 0) == kGrey && At(75, 75) == kWhite; }

    test::ScratchFolder scratch;
    TFormOpenPreviewGFX dialog { nullptr };
};

TEST_F(OpenPreviewTest, PicturesFitInto150AndTellTheirSize)
{
    const struct {
        int width, height;
        int x, y, w, h; // where the picture lands
    } cases[] = {
        { 300, 100, 0, 50, 150, 50 }, { 50, 50, 0, 0, 150, 150 }, // smaller pictures are enlarged
        { 100, 300, 50, 0, 50, 150 }, { 1, 1000, 75, 0, 1, 150 }, // at least a pixel across
    };
    for (const auto& c : cases) {
        const std::string path
            = WritePng(scratch, std::to_string(c.width) + "x" + std::to_string(c.height) + ".png", c.width, c.height);
        dialog.DoSelectionChange(QString::fromStdString(path));
        EXPECT_TRUE(dialog.PreviewLoaded) << path;
        EXPECT_EQ(SizeText(), "图像大小 : " + std::to_string(c.width) + " * " + std::to_string(c.height) + " pixel");
        // The outline is black at half strength over the picture's edge.
        const uint32_t edge = At(c.x, c.y + c.h / 2);
        EXPECT_LT(edge & 0xFF, 0xC0u) << path;
        EXPECT_GT(edge & 0xFF, 0x40u) << path;
        if (c.w > 2) {
            EXPECT_EQ(At(c.x + c.w / 2, c.y + c.h / 2), 0xFF2040C0u) << path;
        }
        if (c.y > 0) {
            EXPECT_EQ(At(75, c.y - 1) | 0x1F1F1F, kWhite | 0x1F1F1F) << "above the picture: the checkerboard";
        }
        EXPECT_EQ(dialog.ProgressBarPreview->value(), 100);
    }
}

TEST_F(OpenPreviewTest, StoredThumbnailsWithTheDocumentsSize)
{
    // A native page whose stored thumbnail is red.
    CMangaEngine doc(nullptr, nullptr);
    ASSERT_TRUE(doc.NewCanvas(640, 480, TLayerKind::Bits32));
    ASSERT_TRUE(SaveNativeDocument(
        doc, scratch / "page.mdp", nullptr, [](CMangaEngine&, CImage32& image) { image.Fill(0xFFFF0000u); }));
    dialog.DoSelectionChange(QString::fromStdString(scratch / "page.mdp"));
    ASSERT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 640 * 480 pixel");
    EXPECT_EQ(At(75, 75), 0xFFFF0000u);

    // The older format's stored 3 x 2 thumbnail, its page 200 x 150.
    dialog.DoSelectionChange(QString::fromStdString(std::string(PW_TEST_DATA) + "/fileio/cf2/page.cf2"));
    ASSERT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 200 * 150 pixel");
    EXPECT_EQ(At(10, 40), 0xFF0000FFu);

    // A PSD file: from its thumbnail, or its merged image without one.
    dialog.DoSelectionChange(QString::fromStdString(std::string(PW_TEST_DATA) + "/fileio/psd/python_layers.psd"));
    EXPECT_TRUE(dialog.PreviewLoaded);
}

TEST_F(OpenPreviewTest, WhatCannotBePreviewedShowsTheCheckerboard)
{
    const std::string png = WritePng(scratch, "a.png", 30, 20);
    // Before the first picture nothing is painted at all.
    dialog.DoSelectionChange(QString::fromStdString(scratch / "missing.png"));
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_FALSE(dialog.PreviewPainted);
    EXPECT_FALSE(dialog.PaintBoxPreview->isVisibleTo(&dialog));

    dialog.DoSelectionChange(QString::fromStdString(png));
    ASSERT_TRUE(dialog.PreviewPainted);
    EXPECT_TRUE(dialog.PaintBoxPreview->isVisibleTo(&dialog));

    // A ".mdibin" previews its ".mdi", and nothing when that is missing; a
    // folder and a file no reader takes show the checkerboard.
    const std::string cases[] = { scratch.Put("lone.mdibin", "x"), scratch.Path(), scratch.Put("notes.txt", "abc") };
    for (const std::string& path : cases) {
        dialog.DoSelectionChange(QString::fromStdString(path));
        EXPECT_FALSE(dialog.PreviewLoaded) << path;
        EXPECT_EQ(SizeText(), "图像大小 : ") << path;
        EXPECT_TRUE(ShowsChecker()) << path;
    }
}

// A 64 KB JPEG whose header states 16384 x 16384, a gigabyte of pixels:
// the preview reads it reduced, never asking for the picture. Under a
// budget of 16 MB and image buffers refused above it, any such ask would be
// refused with a message and counted; none is, and the scan, which ends at
// once, is refused quietly. A true picture of 24 MB still previews.
TEST_F(OpenPreviewTest, AJpegStatingAHugePictureAsksForNoLargeBlock)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    const std::vector<uint8_t> bomb = test::JpegClaiming(16384, 16384, 65536);
    ASSERT_LT(bomb.size(), 70000u);
    const std::string path = scratch.Put("bomb.jpg", std::string(bomb.begin(), bomb.end()));

    CImageTile32 picture;
    picture.Resize(3000, 2000);
    for (int32_t y = 0; y < 2000; ++y)
        for (int32_t x = 0; x < 3000; ++x)
            picture.SetPixel(x, y, x < 1500 ? 0xFF2040C0u : 0xFFC08020u);
    const std::string real = scratch / "real.jpg";
    ASSERT_TRUE(WriteJpegImage(real, picture, 90, 72, nullptr));

    const int32_t refusals = ImportRefusalCount();
    const size_t share = size_t { 16 } << 20;
    const CImportBudgetScope budget(int64_t(share), false);
    const AllocationLimit limit(share);
    dialog.DoSelectionChange(QString::fromStdString(path));
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_TRUE(ShowsChecker());

    dialog.DoSelectionChange(QString::fromStdString(real));
    EXPECT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 3000 * 2000 pixel");
    // 150 x 100 at (0, 25): the left half blue, the right half orange.
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 6)
                return false;
        return true;
    };
    EXPECT_TRUE(near(At(30, 75), 0xFF2040C0u)) << std::hex << At(30, 75);
    EXPECT_TRUE(near(At(120, 75), 0xFFC08020u)) << std::hex << At(120, 75);
    EXPECT_EQ(ImportRefusalCount(), refusals);
    EXPECT_TRUE(boxes.asked.empty());
    SetMessageBoxBackend(nullptr);
}

// Pictures of 16384 x 16384 (256 MB of grey, 1 GB as colour) preview from
// a few of their rows: a TIFF of Deflate strips, a PSD without a thumbnail
// resource, a run-length TGA. With image buffers refused above 16 MB, each
// shows with its size, its top rows' grey at the top of the picture and its
// bottom rows' at the bottom, and nothing is refused or said.
TEST_F(OpenPreviewTest, BigTiffPsdAndTgaPreviewFromAFewRows)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    const std::string files[] = {
        scratch.Put("big.tif", test::BigGreyTiff(16384, false)),
        scratch.Put("big.psd", test::BigGreyPsd(16384)),
        scratch.Put("big.tga", test::BigGreyTga(16384)),
    };
    // The PSD's stated size is still judged as a page (256 MB of grey); no
    // image buffer above 16 MB is had.
    const int32_t refusals = ImportRefusalCount();
    const CImportBudgetScope budget(int64_t { 1 } << 30, false);
    const AllocationLimit limit(size_t { 16 } << 20);
    // The grey of picture row y, and whether a shown pixel is that grey
    // within a step of the stripes (resampling blends neighbouring rows).
    const auto near = [](uint32_t shown, int32_t y) {
        const int grey = test::BigPictureGrey(y);
        return shown >> 24 == 0xFF && std::abs(int(shown & 0xFF) - grey) <= 8 && (shown & 0xFF) == (shown >> 8 & 0xFF);
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        dialog.DoSelectionChange(QString::fromStdString(path));
        EXPECT_TRUE(dialog.PreviewLoaded);
        EXPECT_EQ(SizeText(), "图像大小 : 16384 * 16384 pixel");
        // Shown rows 1 and 148 come from about picture rows 121 and 16237.
        EXPECT_TRUE(near(At(75, 1), 121)) << std::hex << At(75, 1);
        EXPECT_TRUE(near(At(75, 148), 16237)) << std::hex << At(75, 148);
    }
    EXPECT_EQ(ImportRefusalCount(), refusals);
    EXPECT_TRUE(boxes.asked.empty());
    SetMessageBoxBackend(nullptr);
}

TEST_F(OpenPreviewTest, TheCheckBoxTurnsThePreviewOffAndOn)
{
    const std::string png = WritePng(scratch, "b.png", 300, 100);
    emit dialog.currentChanged(QString::fromStdString(png));
    ASSERT_TRUE(dialog.PreviewLoaded);

    dialog.CheckBoxPreview->click();
    EXPECT_FALSE(dialog.IsPreviewChecked());
    EXPECT_FALSE(dialog.PreviewEnabled);
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : ");
    EXPECT_TRUE(ShowsChecker());

    // On again: the same selection is read again.
    dialog.SetPreviewChecked(true);
    EXPECT_TRUE(dialog.PreviewEnabled);
    EXPECT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 300 * 100 pixel");
}

TEST_F(OpenPreviewTest, TheBarFollowsTheRunningDialog)
{
    EXPECT_EQ(CurrentOpenPreview(), &dialog);
    TProgressInfo half;
    half.percent = 42.9;
    EXPECT_TRUE(PreviewProgressCallback(half));
    EXPECT_EQ(dialog.ProgressBarPreview->value(), 42);
    {
        TFormOpenPreview other(nullptr);
        EXPECT_EQ(CurrentOpenPreview(), &other);
    }
    // A dialog that has gone no longer takes reports.
    EXPECT_EQ(CurrentOpenPreview(), nullptr);
    EXPECT_FALSE(PreviewProgressCallback(half));
}

} // namespace
} // namespace kiln
