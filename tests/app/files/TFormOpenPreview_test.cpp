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

#include "app/FileDialogAnswer.h"
#include "app/ScreenShown.h"
#include "fileio/JpegFixture.h"
#include "fileio/PngFixture.h"
#include "image/AllocationLimit.h"
#include "support/AnsweringBoxes.h"
#include "support/BigPictureFiles.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include "fileio/ImageReduced.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QSignalSpy>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <mutex>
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

// A 3000 x 2000 JPEG, its left half left, its right half right.
std::string WriteJpeg(const test::ScratchFolder& scratch, const std::string& name, uint32_t left, uint32_t right)
{
    CImageTile32 picture;
    picture.Resize(3000, 2000);
    for (int32_t y = 0; y < 2000; ++y)
        for (int32_t x = 0; x < 3000; ++x)
            picture.SetPixel(x, y, x < 1500 ? left : right);
    const std::string path = scratch / name;
    return WriteJpegImage(path, picture, 90, 72, nullptr) ? path : std::string();
}

// Waits for the preview of the selection to be shown (a picture file's
// arrives from the worker).
bool WaitShown(TFormOpenPreview& dialog)
{
    QSignalSpy shown(&dialog, &TFormOpenPreview::PreviewShown);
    return !dialog.PreviewReading() || shown.wait(test::kEventWaitMs);
}

class OpenPreviewTest : public test::QtTestSuite {
protected:
    // Selects path and waits for its preview.
    void Select(const std::string& path)
    {
        dialog.DoSelectionChange(QString::fromStdString(path));
        ASSERT_TRUE(WaitShown(dialog)) << path;
    }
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
        Select(path);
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
    Select(scratch / "page.mdp");
    ASSERT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 640 * 480 pixel");
    EXPECT_EQ(At(75, 75), 0xFFFF0000u);

    // The older format's stored 3 x 2 thumbnail, its page 200 x 150.
    Select(std::string(PW_TEST_DATA) + "/fileio/cf2/page.cf2");
    ASSERT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 200 * 150 pixel");
    EXPECT_EQ(At(10, 40), 0xFF0000FFu);

    // A PSD file: from its thumbnail, or its merged image without one.
    Select(std::string(PW_TEST_DATA) + "/fileio/psd/python_layers.psd");
    EXPECT_TRUE(dialog.PreviewLoaded);
}

TEST_F(OpenPreviewTest, WhatCannotBePreviewedShowsTheCheckerboard)
{
    const std::string png = WritePng(scratch, "a.png", 30, 20);
    // Before the first picture nothing is painted at all.
    Select(scratch / "missing.png");
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_FALSE(dialog.PreviewPainted);
    EXPECT_FALSE(dialog.PaintBoxPreview->isVisibleTo(&dialog));

    Select(png);
    ASSERT_TRUE(dialog.PreviewPainted);
    EXPECT_TRUE(dialog.PaintBoxPreview->isVisibleTo(&dialog));

    // A ".mdibin" previews its ".mdi", and nothing when that is missing; a
    // folder and a file no reader takes show the checkerboard.
    const std::string cases[] = { scratch.Put("lone.mdibin", "x"), scratch.Path(), scratch.Put("notes.txt", "abc") };
    for (const std::string& path : cases) {
        Select(path);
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

    const std::string real = WriteJpeg(scratch, "real.jpg", 0xFF2040C0u, 0xFFC08020u);
    ASSERT_FALSE(real.empty());

    const int32_t refusals = ImportRefusalCount();
    const size_t share = size_t { 16 } << 20;
    const CImportBudgetScope budget(int64_t(share), false);
    const AllocationLimit limit(share);
    Select(path);
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_TRUE(ShowsChecker());
    // What the header states is still told.
    EXPECT_EQ(SizeText(), "图像大小 : 16384 * 16384 pixel");

    Select(real);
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
        Select(path);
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
    ASSERT_TRUE(WaitShown(dialog));
    ASSERT_TRUE(dialog.PreviewLoaded);

    dialog.CheckBoxPreview->click();
    EXPECT_FALSE(dialog.IsPreviewChecked());
    EXPECT_FALSE(dialog.PreviewEnabled);
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : ");
    EXPECT_TRUE(ShowsChecker());

    // On again: the same selection is read again.
    dialog.SetPreviewChecked(true);
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_TRUE(dialog.PreviewEnabled);
    EXPECT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 300 * 100 pixel");
}

// Each selection's picture reaches the screen, not only the first one's.
TEST_F(OpenPreviewTest, EachSelectionsPictureIsOnTheScreen)
{
    dialog.resize(900, 520);
    dialog.show();
    QApplication::processEvents();
    for (const auto& [width, height] : { std::pair { 300, 100 }, std::pair { 60, 200 } }) {
        const std::string path
            = WritePng(scratch, std::to_string(width) + "x" + std::to_string(height) + ".png", width, height);
        Select(path);
        ASSERT_TRUE(dialog.PreviewLoaded) << path;
        EXPECT_TRUE(test::ShownAsPainted(dialog.PaintBoxPreview)) << path;
    }
    dialog.hide();
}

// The preview has a column of its own right of the file list: the picture,
// under it the check box, the size and the bar, none over the list.
TEST_F(OpenPreviewTest, ThePreviewColumnStandsRightOfTheFileList)
{
    dialog.resize(900, 520);
    dialog.show();
    QApplication::processEvents();
    const auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const auto place = [this](const QWidget* w) { return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()); };
    const QRect files = place(list);
    const QRect panel = place(dialog.PanelPreview);
    EXPECT_GE(panel.left(), files.right());
    EXPECT_GT(panel.width(), 0);
    // The sunken frame closes round the picture, with no gap on any side.
    const auto* sunken = qobject_cast<const QFrame*>(dialog.PanelPreview);
    ASSERT_NE(sunken, nullptr);
    const int frame = sunken->frameWidth();
    ASSERT_GT(frame, 0);
    EXPECT_EQ(dialog.PanelPreview->size(), dialog.PaintBoxPreview->size() + QSize(2 * frame, 2 * frame));
    EXPECT_EQ(dialog.PaintBoxPreview->pos(), QPoint(frame, frame));
    int32_t below = panel.bottom();
    for (const QWidget* part :
        { static_cast<const QWidget*>(dialog.CheckBoxPreview), static_cast<const QWidget*>(dialog.StaticTextSize),
            static_cast<const QWidget*>(dialog.ProgressBarPreview) }) {
        const QRect r = place(part);
        EXPECT_GE(r.left(), files.right()) << part->objectName().toStdString();
        EXPECT_GT(r.top(), below) << part->objectName().toStdString();
        below = r.bottom();
    }
    dialog.hide();
}

// Two pictures of different sizes: picked in the list, one of them is the
// list's current item; a name typed in 文件名称 selects the other without
// moving the current item. The preview and its size follow the file 打开
// would open: the typed one, nothing for a name that names no file, and
// the picked one again once the list is used.
TEST_F(OpenPreviewTest, ATypedNameIsPreviewedNotTheListsCurrentItem)
{
    const std::string wide = WritePng(scratch, "wide.png", 300, 100);
    const std::string tall = WritePng(scratch, "tall.png", 60, 200);
    dialog.setDirectory(QString::fromStdString(scratch.Path()));
    dialog.resize(900, 520);
    dialog.show();
    const auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // What the preview shows: its size, and whether (75, 20), above a wide
    // picture and inside a tall one, is the picture.
    const auto shown = [this] { return SizeText() + (At(75, 20) == 0xFF2040C0u ? " picture" : " board"); };
    const std::string wideShown = "图像大小 : 300 * 100 pixel board";
    const std::string tallShown = "图像大小 : 60 * 200 pixel picture";

    ASSERT_TRUE(test::ClickListedFile(dialog, QStringLiteral("wide.png")));
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_EQ(shown(), wideShown);

    ASSERT_TRUE(test::TypeFileName(dialog, QStringLiteral("tall.png")));
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("wide.png"));
    EXPECT_EQ(dialog.selectedFiles(), QStringList { QString::fromStdString(tall) });
    EXPECT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(shown(), tallShown);

    ASSERT_TRUE(test::TypeFileName(dialog, QStringLiteral("tal")));
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_FALSE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : ");
    EXPECT_TRUE(ShowsChecker());

    // The whole path typed names the file as well.
    ASSERT_TRUE(test::TypeFileName(dialog, QString::fromStdString(tall)));
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_EQ(shown(), tallShown);

    ASSERT_TRUE(test::ClickListedFile(dialog, QStringLiteral("wide.png")));
    ASSERT_TRUE(WaitShown(dialog));
    EXPECT_EQ(dialog.selectedFiles(), QStringList { QString::fromStdString(wide) });
    EXPECT_EQ(shown(), wideShown);
    dialog.hide();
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

// Where the worker's picture reads wait: a read of the held path stops at
// the gate until the test opens it or the dialog asks the read to stop,
// then reads as the dialog does. What each read saw is noted.
struct TReadGate {
    std::mutex mutex;
    std::condition_variable changed;
    std::string held;
    bool open = false;
    std::vector<std::string> entered;
    std::vector<std::string> stopped;
    std::vector<std::pair<std::string, bool>> ended;

    bool Entered(const std::string& path)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(test::kEventWaitMs),
            [&] { return std::find(entered.begin(), entered.end(), path) != entered.end(); });
    }
    void Open()
    {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

class GatedPreview : public TFormOpenPreviewGFX {
public:
    explicit GatedPreview(std::shared_ptr<TReadGate> gate)
        : TFormOpenPreviewGFX(
            nullptr, [gate](const std::string& path, const std::string& extension, TReducedPicture& picture) {
                {
                    std::unique_lock lock(gate->mutex);
                    gate->entered.push_back(path);
                    gate->changed.notify_all();
                    // The stop is a flag, not a notice: looked at now and then.
                    while (path == gate->held && !gate->open && !CPictureReducer::Stopped())
                        gate->changed.wait_for(lock, std::chrono::milliseconds(1));
                    if (CPictureReducer::Stopped())
                        gate->stopped.push_back(path);
                }
                const bool ok = ReadPictureFile(path, extension, picture);
                const std::lock_guard lock(gate->mutex);
                gate->ended.emplace_back(path, ok);
                return ok;
            })
    {
    }
};

class OpenPreviewReadTest : public OpenPreviewTest {
protected:
    std::shared_ptr<TReadGate> gate = std::make_shared<TReadGate>();
    GatedPreview gated { gate };
};

// A read held at the gate: the selection returns at once, the dialog shows
// its empty state with the panel's busy cursor and answers its check box;
// the picture comes when the read ends.
TEST_F(OpenPreviewReadTest, TheDialogAnswersWhileAPictureIsRead)
{
    const std::string big = scratch.Put("big.tif", test::BigGreyTiff(16384, false));
    gate->held = big;
    gated.DoSelectionChange(QString::fromStdString(big));
    ASSERT_TRUE(gate->Entered(big));
    EXPECT_TRUE(gated.PreviewReading());
    EXPECT_FALSE(gated.PreviewLoaded);
    EXPECT_EQ(gated.StaticTextSize->text().toStdString(), "图像大小 : ");
    EXPECT_EQ(gated.PanelPreview->cursor().shape(), Qt::BusyCursor);
    QApplication::processEvents();
    EXPECT_TRUE(gated.IsPreviewChecked());
    {
        const std::lock_guard lock(gate->mutex);
        EXPECT_TRUE(gate->ended.empty());
    }

    QSignalSpy shown(&gated, &TFormOpenPreview::PreviewShown);
    gate->Open();
    ASSERT_TRUE(shown.wait(test::kEventWaitMs));
    EXPECT_TRUE(gated.PreviewLoaded);
    EXPECT_FALSE(gated.PreviewReading());
    EXPECT_EQ(gated.StaticTextSize->text().toStdString(), "图像大小 : 16384 * 16384 pixel");
    EXPECT_NE(gated.PanelPreview->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(gate->stopped.empty());
}

// Each type's read held, then another file selected: the held read is
// asked to stop, its own road gives up on it, and only the newer file's
// picture is shown, once.
TEST_F(OpenPreviewReadTest, ANewerSelectionWinsOverAnOlderSlowerRead)
{
    const std::string files[] = {
        scratch.Put("slow.tif", test::BigGreyTiff(16384, false)),
        scratch.Put("slow.psd", test::BigGreyPsd(16384)),
        scratch.Put("slow.tga", test::BigGreyTga(16384)),
        WritePng(scratch, "slow.png", 2000, 1500),
        WriteJpeg(scratch, "slow.jpg", 0xFF2040C0u, 0xFF2040C0u),
    };
    const std::string newer = WritePng(scratch, "newer.png", 300, 100);
    for (const std::string& slow : files) {
        SCOPED_TRACE(slow);
        gate->held = slow;
        gated.DoSelectionChange(QString::fromStdString(slow));
        ASSERT_TRUE(gate->Entered(slow));
        QSignalSpy shown(&gated, &TFormOpenPreview::PreviewShown);
        gated.DoSelectionChange(QString::fromStdString(newer));
        ASSERT_TRUE(shown.wait(test::kEventWaitMs));
        // Anything the older read could still hand over would come now.
        QApplication::processEvents();
        EXPECT_EQ(shown.count(), 1);
        EXPECT_TRUE(gated.PreviewLoaded);
        EXPECT_EQ(gated.StaticTextSize->text().toStdString(), "图像大小 : 300 * 100 pixel");
        EXPECT_EQ(gated.PreviewImage->GetPixel(75, 75), 0xFF2040C0u);
        const std::lock_guard lock(gate->mutex);
        EXPECT_NE(std::find(gate->stopped.begin(), gate->stopped.end(), slow), gate->stopped.end());
        EXPECT_NE(std::find(gate->ended.begin(), gate->ended.end(), std::make_pair(slow, false)), gate->ended.end());
    }
}

// Closing the dialog while a read is held stops the read and waits for
// it: nothing is handed to the dialog that has gone.
TEST_F(OpenPreviewReadTest, ClosingTheDialogDuringAReadIsSafe)
{
    const std::string big = scratch.Put("big.psd", test::BigGreyPsd(16384));
    auto closing = std::make_unique<GatedPreview>(gate);
    int shown = 0;
    QObject::connect(closing.get(), &TFormOpenPreview::PreviewShown, [&shown] { ++shown; });
    gate->held = big;
    closing->DoSelectionChange(QString::fromStdString(big));
    ASSERT_TRUE(gate->Entered(big));
    closing.reset();
    QApplication::processEvents();
    EXPECT_EQ(shown, 0);
    const std::lock_guard lock(gate->mutex);
    EXPECT_EQ(gate->stopped, std::vector<std::string> { big });
    ASSERT_EQ(gate->ended.size(), 1u);
    EXPECT_FALSE(gate->ended[0].second);
}

// A file that states its size but cannot be shown (cut short, or no more
// than a header) shows the checkerboard with the size it states.
TEST_F(OpenPreviewTest, AFileThatCannotBeShownTellsTheSizeItStates)
{
    const std::string png = WritePng(scratch, "cut.png", 3000, 2000);
    std::string bytes;
    {
        std::ifstream in(png, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(200);
    std::string bmp = "BM";
    test::big_picture::Le32(bmp, 54);
    test::big_picture::Le32(bmp, 0);
    test::big_picture::Le32(bmp, 54);
    test::big_picture::Le32(bmp, 40);
    test::big_picture::Le32(bmp, 20000);
    test::big_picture::Le32(bmp, 12000);
    test::big_picture::Le16(bmp, 1);
    test::big_picture::Le16(bmp, 24);
    bmp.resize(54, '\0');
    std::string tga(12, '\0');
    tga[2] = 2;
    test::big_picture::Le16(tga, 7000);
    test::big_picture::Le16(tga, 5000);
    tga += std::string { 24, 0 };
    const struct {
        std::string path, size;
    } cases[] = {
        { scratch.Put("cut.png", bytes), "3000 * 2000" },
        { scratch.Put("header.bmp", bmp), "20000 * 12000" },
        { scratch.Put("header.tga", tga), "7000 * 5000" },
    };
    for (const auto& c : cases) {
        Select(c.path);
        EXPECT_FALSE(dialog.PreviewLoaded) << c.path;
        EXPECT_TRUE(ShowsChecker()) << c.path;
        EXPECT_EQ(SizeText(), "图像大小 : " + c.size + " pixel") << c.path;
    }
}

// A grey PSD is previewed by what the preview holds: under a budget of
// 512 MB, which its 256 MB of grey fits and its 1 GB as colour does not,
// it still shows.
TEST_F(OpenPreviewTest, AGreyPsdIsJudgedByWhatThePreviewHolds)
{
    const std::string big = scratch.Put("grey.psd", test::BigGreyPsd(16384));
    const CImportBudgetScope budget(int64_t { 512 } << 20, true);
    Select(big);
    EXPECT_TRUE(dialog.PreviewLoaded);
    EXPECT_EQ(SizeText(), "图像大小 : 16384 * 16384 pixel");
}

} // namespace
} // namespace kiln
