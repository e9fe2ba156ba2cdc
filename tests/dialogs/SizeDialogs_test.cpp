// The small number dialogs: canvas size with its anchor picker and preview,
// image size, move and scale, as the user types into them.
#include "dialogs/TFormMove.h"
#include "dialogs/TFormResample.h"
#include "dialogs/TFormResize2.h"
#include "dialogs/TFormZoom.h"

#include "dialogs/TImageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"

#include "support/QtTestSuite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

class SizeDialogsTest : public test::QtTestSuite {
protected:
    // A page of width x height pixels at dpi.
    std::unique_ptr<CMangaEngine> Page(int32_t width, int32_t height, int32_t dpi = 600)
    {
        auto page = std::make_unique<CMangaEngine>(nullptr, &system);
        EXPECT_TRUE(page->NewCanvas(width, height, TLayerKind::Bits32));
        page->SetDPI(dpi);
        return page;
    }
    // Replaces an edit's text by typing, as the user does.
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
    // Runs hand once the modal dialog is up.
    static void WhenShown(std::function<void()> hand) { QTimer::singleShot(0, std::move(hand)); }

    CMangaSystem system;
};

// The canvas-size dialog opened on page, shown without its modal loop so
// that the test's events reach it.
struct OpenResize {
    explicit OpenResize(CMangaEngine& page)
    {
        form.document = &page;
        form.sizeEdit.SetSize(SizeUnitPixel, SizeUnitPixel, page.width, page.height, page.GetDPI());
        form.UpdatePreview();
        form.DrawPreviews();
        form.show();
    }
    TFormResize2 form { nullptr };
};

TEST_F(SizeDialogsTest, AnchorPickerCellsAndTheirOutline)
{
    auto page = Page(1000, 800);
    OpenResize open(*page);
    TFormResize2& form = open.form;
    EXPECT_EQ(form.windowTitle().toStdString(), "画布大小");
    EXPECT_EQ(form.anchor, 4);
    const struct {
        QPoint at;
        int32_t anchor;
    } clicks[] = { { { 45, 5 }, 2 }, { { 30, 30 }, 4 }, { { 5, 50 }, 6 }, { { 59, 25 }, 5 } };
    for (const auto& c : clicks) {
        QTest::mouseClick(form.PaintBox, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(form.anchor, c.anchor) << c.at.x() << "," << c.at.y();
    }
    // Anchor 5: the cell at (40, 20) outlined half red, the others white.
    EXPECT_NE(form.anchorView.GetPixel(40, 25), 0xFFFFFFFFu);
    EXPECT_EQ(form.anchorView.GetPixel(40, 25) & 0xFF0000u, 0xFF0000u);
    EXPECT_NE(form.anchorView.GetPixel(40, 25), kRed) << "drawn at opacity 128";
    EXPECT_EQ(form.anchorView.GetPixel(20, 5), 0xFFFFFFFFu);
}

TEST_F(SizeDialogsTest, ProportionsFollowTheTypedSideFromThePage)
{
    auto page = Page(2000, 1000);
    OpenResize open(*page);
    TFormResize2& form = open.form;
    // Unchecked at first: the height stays.
    Type(form.EditWidth, "1000");
    EXPECT_EQ(Text(form.EditHeight), "1000");
    form.CheckBoxAspect->setChecked(true);
    Type(form.EditWidth, "1000");
    EXPECT_EQ(Text(form.EditHeight), "500");
    EXPECT_DOUBLE_EQ(form.sizeEdit.height, 500.0);
    Type(form.EditHeight, "300");
    EXPECT_EQ(Text(form.EditWidth), "600");
    // A text that is no number keeps the old width, and the height follows
    // from it all the same.
    Type(form.EditHeight, "abc");
    EXPECT_DOUBLE_EQ(form.sizeEdit.height, 300.0);
    EXPECT_EQ(Text(form.EditWidth), "600");
}

TEST_F(SizeDialogsTest, PreviewOutlinesTheNewCanvasOverTheThumbnail)
{
    auto page = Page(1000, 1000);
    OpenResize open(*page);
    TFormResize2& form = open.form;
    // 1000 x 1000 fits the 125 x 137 preview at 125 x 125: scale 1/8, the
    // thumbnail at (0, 6).
    ASSERT_EQ(form.thumbnail.width, 125);
    ASSERT_EQ(form.thumbnail.height, 125);
    EXPECT_DOUBLE_EQ(form.scaleX, 0.125);
    // Unchanged size: the outline is the thumbnail's own edge.
    EXPECT_EQ(form.preview.GetPixel(0, 60), kRed);
    EXPECT_EQ(form.preview.GetPixel(124, 60), kRed);
    EXPECT_EQ(form.preview.GetPixel(60, 6), kRed);
    EXPECT_NE(form.preview.GetPixel(60, 3), kRed) << "above the thumbnail: grey";

    // 1200 wide about the centre: from 100 old pixels (12.5 preview pixels)
    // left of the thumbnail, 150 wide: both side edges lie outside, the top
    // and bottom edges run across.
    Type(form.EditWidth, "1200");
    EXPECT_NE(form.preview.GetPixel(0, 60), kRed);
    EXPECT_NE(form.preview.GetPixel(124, 60), kRed);
    EXPECT_EQ(form.preview.GetPixel(0, 6), kRed);
    EXPECT_EQ(form.preview.GetPixel(124, 130), kRed);
    // Anchored at the top-left corner the left edge is the thumbnail's.
    QTest::mouseClick(form.PaintBox, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.preview.GetPixel(0, 60), kRed);
    // Sizes no canvas can have are drawn held to what the preview's
    // arithmetic takes (a sanitizer run shows no overflow on the way).
    for (const char* text : { "1e12", "-1e12", "1e308" }) {
        Type(form.EditWidth, text);
        EXPECT_EQ(form.preview.GetPixel(0, 60), kRed) << text;
    }
}

TEST_F(SizeDialogsTest, CanvasSizeAnswersTheEditorsAndTheAnchor)
{
    auto page = Page(800, 600, 300);
    TFormResize2 form(nullptr);
    TCanvasSizeRequest request;
    WhenShown([&] {
        EXPECT_EQ(Text(form.EditWidth), "800");
        EXPECT_EQ(Text(form.EditHeight), "600");
        Choose(form.ComboBoxY, 1);
        EXPECT_EQ(Text(form.EditHeight), "5.08") << "cm at the page's 300 dpi";
        Type(form.EditWidth, "1600.4");
        QTest::mouseClick(form.PaintBox, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(*page, request));
    EXPECT_DOUBLE_EQ(request.newWidth, 1600.4);
    EXPECT_DOUBLE_EQ(request.newHeight, 600.0);
    EXPECT_EQ(request.anchor, 2);
    // The next use shows pixels again and keeps the anchor; Cancel answers
    // false.
    WhenShown([&] {
        EXPECT_EQ(form.ComboBoxY->currentIndex(), 0);
        EXPECT_EQ(form.anchor, 2);
        QTest::mouseClick(form.BitBtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form.Execute(*page, request));
}

TEST_F(SizeDialogsTest, ImageSizePercentAndProportions)
{
    auto page = Page(800, 600);
    TFormResample form(nullptr);
    form.Fill(*page, TFormResample::TargetDocument, 800, 600);
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "图像大小");
    EXPECT_TRUE(form.CheckBoxAspect->isChecked());
    EXPECT_EQ(Text(form.EditDpi), "600");
    Choose(form.ComboBoxX, 3);
    EXPECT_EQ(Text(form.EditWidth), "100");
    Type(form.EditWidth, "50");
    EXPECT_DOUBLE_EQ(form.sizeEdit.width, 400.0);
    EXPECT_EQ(Text(form.EditHeight), "300");

    // The active layer: its own size is the proportion, no resolution.
    form.Fill(*page, TFormResample::TargetLayer, 300, 100);
    EXPECT_EQ(form.windowTitle().toStdString(), "缩放图层");
    EXPECT_FALSE(form.EditDpi->isEnabled());
    EXPECT_EQ(form.ComboBoxX->currentIndex(), 0);
    Type(form.EditWidth, "150");
    EXPECT_EQ(Text(form.EditHeight), "50");
    Type(form.EditHeight, "200");
    EXPECT_EQ(Text(form.EditWidth), "600");
}

// With the proportions kept, the side that follows shows the size the
// command makes of it: one rounding, in both size dialogs and both
// directions.
TEST_F(SizeDialogsTest, TheFollowingSideShowsTheSizeThatIsMade)
{
    const struct {
        int32_t width, height;
        bool typeWidth;
        const char* typed;
        const char* shown; // the other side's box
    } cases[] = {
        { 4960, 7015, true, "2480", "3508" }, // 3507.5 high
        { 4960, 7015, false, "3508", "2480" }, // 2480.35 wide
        { 3, 5, false, "3", "2" }, // 1.8 wide
        { 3, 5, true, "2", "3" }, // 3.33 high
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.typeWidth ? " width " : " height ")
            + c.typed);
        auto page = Page(c.width, c.height);
        const auto check = [&](QLineEdit* width, QLineEdit* height, const TSizeRequest& request) {
            QLineEdit* other = c.typeWidth ? height : width;
            EXPECT_EQ(Text(other), c.shown);
            const double made = c.typeWidth ? request.newHeight : request.newWidth;
            EXPECT_EQ(std::to_string(CanvasSideFromDialog(made)), c.shown) << "made";
        };
        TFormResample resample(nullptr);
        TImageSizeRequest imageRequest;
        WhenShown([&] {
            ASSERT_TRUE(resample.CheckBoxAspect->isChecked());
            Type(c.typeWidth ? resample.EditWidth : resample.EditHeight, c.typed);
            QTest::mouseClick(resample.BitBtnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(resample.Execute(*page, imageRequest));
        check(resample.EditWidth, resample.EditHeight, imageRequest);

        TFormResize2 resize(nullptr);
        TCanvasSizeRequest canvasRequest;
        WhenShown([&] {
            resize.CheckBoxAspect->setChecked(true);
            Type(c.typeWidth ? resize.EditWidth : resize.EditHeight, c.typed);
            QTest::mouseClick(resize.BitBtnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(resize.Execute(*page, canvasRequest));
        check(resize.EditWidth, resize.EditHeight, canvasRequest);
    }
}

TEST_F(SizeDialogsTest, ResolutionBoxReadsAsADpiOf1OrMore)
{
    TFormResample form(nullptr);
    const struct {
        const char* text;
        int32_t dpi;
    } cases[]
        = { { "300", 300 }, { "1", 1 }, { "abc", 600 }, { "", 600 }, { "0", 600 }, { "-5", 600 }, { "72.5", 600 } };
    for (const auto& c : cases) {
        form.EditDpi->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(form.ReadDpi(), c.dpi) << c.text;
    }
    // The command reads the box through it.
    auto page = Page(800, 600);
    TImageSizeRequest request;
    WhenShown([&] {
        Type(form.EditDpi, "0");
        Type(form.EditWidth, "1000");
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(*page, request));
    EXPECT_EQ(request.dpiText, "600");
    EXPECT_DOUBLE_EQ(request.newWidth, 1000.0);
    EXPECT_DOUBLE_EQ(request.newHeight, 750.0);
}

TEST_F(SizeDialogsTest, MoveOffsetsAreUnroundedPixelsAtTheCommandsDpi)
{
    TFormMove form(nullptr);
    EXPECT_EQ(form.ComboBoxX->count(), 3) << "no percent";
    double dx = 0, dy = 0;
    WhenShown([&] {
        EXPECT_EQ(Text(form.EditX), "0");
        Choose(form.ComboBoxX, 1);
        Type(form.EditX, "1");
        Choose(form.ComboBoxY, 2);
        Type(form.EditY, "-0.5");
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(600, dx, dy));
    EXPECT_NEAR(dx, 236.2204724, 1e-6);
    EXPECT_DOUBLE_EQ(dy, -300.0);
    WhenShown([&] { QTest::mouseClick(form.BitBtn2, Qt::LeftButton); });
    EXPECT_FALSE(form.Execute(300, dx, dy));
    EXPECT_EQ(form.resolution, 300);
    EXPECT_EQ(Text(form.EditX), "0") << "each use starts from no move";
}

TEST_F(SizeDialogsTest, ScaleMatchesTheOtherBoxWhileTicked)
{
    TFormZoom form(nullptr);
    WhenShown([&] {
        EXPECT_EQ(form.windowTitle().toStdString(), "缩放 (固定位置)");
        Type(form.EditX, "150");
        EXPECT_EQ(Text(form.EditY), "150");
        form.CheckBox->setChecked(false);
        Type(form.EditY, "40");
        EXPECT_EQ(Text(form.EditX), "150");
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(true));
    EXPECT_DOUBLE_EQ(*form.FactorX(), 1.5);
    EXPECT_DOUBLE_EQ(*form.FactorY(), 0.4);
    WhenShown([&] {
        EXPECT_EQ(form.windowTitle().toStdString(), "缩放");
        EXPECT_EQ(Text(form.EditX), "100");
        Type(form.EditY, "nan");
        QTest::mouseClick(form.BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(form.Execute(false));
    EXPECT_FALSE(form.FactorY().has_value());
    EXPECT_DOUBLE_EQ(*form.FactorX(), 1.0);
}

} // namespace
} // namespace kiln
