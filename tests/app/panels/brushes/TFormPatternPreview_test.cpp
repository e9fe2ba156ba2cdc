// The large preview of a tone in the brush window's pattern list: which
// patterns and places count as resting on a tone, when the window opens and
// closes on its timer, where it goes beside the brush window and what it
// shows.
#include "app/panels/brushes/TFormPatternPreview.h"

#include "app/panels/brushes/TFormBrush.h"
#include "lists/CMangaTextureView.h"
#include "patterns/CTextureInfo.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "app/ScreenShown.h"

#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <utility>

namespace kiln {
namespace {

constexpr uint32_t kLoopColour = 0xFF40C080;

CTextureInfo Pattern(const char* name, int32_t toneW, int32_t toneH)
{
    CTextureInfo entry;
    entry.fileName = name;
    entry.filePath = std::string("/patterns/") + name;
    entry.toneImage.Resize(toneW, toneH);
    entry.toneImage.Fill(0);
    // A black square at (10, 10) in the grey sample.
    for (int32_t y = 10; y < 20 && y < toneH; ++y)
        for (int32_t x = 10; x < 20 && x < toneW; ++x)
            entry.toneImage.SetPixel(x, y, 255);
    entry.loopImage.Resize(256, 128);
    entry.loopImage.Fill(kLoopColour);
    return entry;
}

// The brush window on its pattern page with a .png, a 300 x 200 .ds2 and a
// .ds3 of the same grey size, the preview's own timer stopped.
class PatternPreviewTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormBrush", "FormTextureProperty", "FormPatternPreview" });
        brush = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        preview = qobject_cast<TFormPatternPreview*>(main->FindForm("FormPatternPreview"));
        ASSERT_NE(brush, nullptr);
        ASSERT_NE(preview, nullptr);
        preview->Timer->stop();
        services.toolMode.kind = TMangaToolMode::kSelect;
        services.toolMode.selectMode = kSelectRectSub;
        brush->SelectPageForTool();
        ASSERT_EQ(brush->page, 1);
        brush->patterns = { Pattern("dots.png", 1, 1), Pattern("grey.DS2", 300, 200), Pattern("set.ds3", 300, 200) };
        brush->textureView->Select(0);
        brush->move(100, 50);
        brush->resize(260, 300);
        brush->show();
        brush->FormResize();
        QApplication::processEvents();
    }
    QWidget* Client() const { return brush->findChild<QWidget*>(QStringLiteral("ClientArea")); }
    // A client point over list entry i, as the list's last paint placed it.
    QPoint Over(int32_t i) const
    {
        for (int y = brush->PanelTexture->height(); y < Client()->height(); ++y)
            for (int x = brush->treeWidth; x < Client()->width(); ++x)
                if (brush->textureView->HitTest(x, y) == i)
                    return { x + 3, y + 3 };
        ADD_FAILURE() << "no entry " << i;
        return {};
    }
    void Move(const QPoint& at)
    {
        Send(Client(), QMouseEvent(QEvent::MouseMove, at, Client()->mapToGlobal(at), Qt::NoButton, {}, {}));
    }
    bool HoveredAt(const QPoint& at) const { return brush->IsPatternHoveredAt(Client()->mapToGlobal(at)); }
    // The pointer onto entry i, then the timer's ticks 200 ms apart until
    // the window opens (at most five).
    void RestOn(int32_t i)
    {
        const QPoint at = Over(i);
        QCursor::setPos(Client()->mapToGlobal(at));
        Move(at);
        for (int tick = 0; tick < 5 && preview->isHidden(); ++tick) {
            ticks += 200;
            preview->TimerTimer();
        }
        Move(at);
    }
    int32_t ScreenRight() const
    {
        const QRect desk = brush->screen()->availableGeometry();
        return desk.x() + desk.width();
    }

    TFormBrush* brush = nullptr;
    TFormPatternPreview* preview = nullptr;
};

TEST_F(PatternPreviewTest, OnlyATonesImageInTheUncoveredListCounts)
{
    const QPoint png = Over(0), ds2 = Over(1), ds3 = Over(2);
    Move(png);
    EXPECT_FALSE(HoveredAt(png)) << "a .png has no tone image";
    Move(ds2);
    EXPECT_TRUE(HoveredAt(ds2));
    Move(ds3);
    EXPECT_TRUE(HoveredAt(ds3));
    // Over the panel above the list the entry is still marked, but the
    // pointer is not on the list.
    EXPECT_FALSE(HoveredAt(QPoint(ds3.x(), 5)));
    EXPECT_FALSE(HoveredAt(QPoint(3, ds3.y()))) << "over the tree";

    brush->ComboBoxTexture->showPopup();
    EXPECT_FALSE(HoveredAt(ds3)) << "the group list dropped down";
    brush->ComboBoxTexture->hidePopup();
    EXPECT_TRUE(HoveredAt(ds3));

    // Over the list below its last entry no entry is hovered.
    QPoint below;
    for (int y = Client()->height() - 1; y > ds3.y() && below.isNull(); --y)
        if (brush->textureView->HitTest(ds3.x(), y) == -1)
            below = QPoint(ds3.x(), y);
    ASSERT_FALSE(below.isNull());
    Move(below);
    ASSERT_EQ(brush->textureView->hovered, -1);
    EXPECT_FALSE(HoveredAt(below)) << "below the entries";
    Move(ds3);

    // A grey sample one pixel across either way is no picture to show.
    CImage8& tone = brush->patterns[2].toneImage;
    const CImage8 kept = tone;
    for (const auto& [w, h] : { std::pair { 1, 9 }, std::pair { 9, 1 } }) {
        tone.Resize(w, h);
        EXPECT_FALSE(HoveredAt(ds3)) << w << " x " << h;
    }
    tone.Resize(2, 2);
    EXPECT_TRUE(HoveredAt(ds3)) << "two pixels each way are a picture";
    tone = kept;
    EXPECT_TRUE(HoveredAt(ds3));
    // A tone first in the list counts as much as the others.
    brush->patterns[0] = Pattern("first.DS2", 300, 200);
    Move(png);
    EXPECT_TRUE(HoveredAt(png)) << "a tone at the list's head";
    Move(ds3);

    QWidget* paste = main->FindForm("FormTextureProperty");
    ASSERT_NE(paste, nullptr);
    paste->show();
    EXPECT_FALSE(HoveredAt(ds3)) << "the paste dialog";
    paste->hide();

    services.toolMode.kind = TMangaToolMode::kBrush;
    services.toolMode.brushMode = 0;
    brush->SelectPageForTool();
    EXPECT_FALSE(HoveredAt(ds3)) << "the brush page";
}

// The tree of groups beside the list is a plain list of names: no header,
// no branch marks, no editing in place. Its right edge, three pixels wide,
// shows the split arrows; the brush page, which has no tree, never does.
TEST_F(PatternPreviewTest, TheGroupTreeIsPlainAndOnlyItsEdgeShowsTheSplitArrows)
{
    ASSERT_TRUE(brush->TreeView->isVisible());
    EXPECT_TRUE(brush->TreeView->isHeaderHidden());
    EXPECT_FALSE(brush->TreeView->rootIsDecorated());
    EXPECT_EQ(brush->TreeView->editTriggers(), QAbstractItemView::NoEditTriggers);

    const int32_t edge = brush->treeWidth;
    const int y = Over(1).y();
    const struct {
        int x;
        Qt::CursorShape shape;
    } cases[] = { { edge - 1, Qt::ArrowCursor }, { edge, Qt::SplitHCursor }, { edge + 2, Qt::SplitHCursor },
        { edge + 3, Qt::ArrowCursor }, { edge + 1, Qt::SplitHCursor } };
    for (const auto& c : cases) {
        Move(QPoint(c.x, y));
        EXPECT_EQ(Client()->cursor().shape(), c.shape) << c.x - edge;
    }
    services.toolMode.kind = TMangaToolMode::kBrush;
    services.toolMode.brushMode = 0;
    brush->SelectPageForTool();
    ASSERT_EQ(brush->page, 0);
    Move(QPoint(edge + 1, y));
    EXPECT_EQ(Client()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PatternPreviewTest, OpensAfterARestOfOver300MsAndClosesOver500MsAway)
{
    struct Step {
        uint32_t at;
        bool hovering, shown;
    };
    // Tones passed in under 300 ms open nothing; a rest opens the window
    // on its third tick; leaving closes it only after 500 ms.
    const Step steps[] = {
        { 1000, true, false },
        { 1200, true, false },
        { 1300, false, false },
        { 1400, true, false },
        { 1700, true, false }, // 300 ms: not yet
        { 1701, true, true },
        { 1900, false, true },
        { 2201, false, true }, // 500 ms after the last rest
        { 2202, false, false },
        { 2400, true, false },
        { 2600, true, false },
        { 2800, true, true },
    };
    for (const Step& s : steps) {
        ticks = s.at;
        preview->Tick(s.hovering);
        EXPECT_EQ(preview->isVisible(), s.shown) << s.at;
    }
    // The clock wraps round between two ticks: differences still count.
    preview->hide();
    preview->wasHovering = false;
    ticks = 0xFFFFFF00u;
    preview->Tick(true);
    ticks = 0x00000100u;
    preview->Tick(true);
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(PatternPreviewTest, TheTimerOpensTheToneAtItsSizeBesideTheBrushWindow)
{
    RestOn(0);
    EXPECT_TRUE(preview->isHidden()) << "a .png never opens";

    RestOn(1);
    ASSERT_TRUE(preview->isVisible());
    const QRect frame = brush->frameGeometry();
    EXPECT_EQ(preview->size(), QSize(300, 200));
    EXPECT_EQ(preview->pos(), QPoint(frame.x() + frame.width() + 1, frame.y()));
    EXPECT_TRUE(preview->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(preview->windowFlags() & Qt::WindowStaysOnTopHint);
    const QImage shown = preview->grab().toImage();
    EXPECT_EQ(shown.pixel(12, 17) | 0xFF000000u, 0xFF000000u) << "the tone's ink";
    EXPECT_EQ(shown.pixel(25, 17) | 0xFF000000u, 0xFFFFFFFFu) << "white paper";

    // Near the screen's right edge it opens left of the window.
    brush->move(ScreenRight() - brush->frameGeometry().width() - 20, 40);
    QApplication::processEvents();
    Move(Over(1));
    EXPECT_EQ(preview->pos(), QPoint(brush->frameGeometry().x() - 300 - 1, brush->frameGeometry().y()));
    // With just room for it on the right, up to the screen's last pixel,
    // it opens there.
    brush->move(ScreenRight() - brush->frameGeometry().width() - 1 - 300, 40);
    QApplication::processEvents();
    Move(Over(1));
    EXPECT_EQ(preview->pos(),
        QPoint(brush->frameGeometry().x() + brush->frameGeometry().width() + 1, brush->frameGeometry().y()));

    // Away from the tones for over 500 ms it closes.
    QCursor::setPos(Client()->mapToGlobal(QPoint(Over(1).x(), 5)));
    for (int tick = 0; tick < 3; ++tick) {
        ticks += 200;
        preview->TimerTimer();
    }
    EXPECT_TRUE(preview->isHidden());
}

// From one tone to another of the same size the open window stays where
// it is, and the screen shows the new tone at once.
TEST_F(PatternPreviewTest, TheNextToneOfTheSameSizeIsOnTheScreenAtOnce)
{
    CTextureInfo grey = Pattern("half.DS2", 300, 200);
    grey.toneImage.Fill(128);
    brush->patterns.push_back(std::move(grey));
    brush->FormResize();
    QApplication::processEvents();
    RestOn(1);
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(test::ShownAsPainted(preview));
    const QPoint at = preview->pos();
    Move(Over(3));
    ASSERT_EQ(preview->pos(), at);
    ASSERT_NE(preview->picture.GetPixel(40, 40), 0xFFFFFFFFu) << "the grey tone, not white paper";
    EXPECT_TRUE(test::ShownAsPainted(preview));
}

TEST_F(PatternPreviewTest, ADs3ShowsItsLoopPictureFramedBelowTheGreySample)
{
    RestOn(2);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->size(), QSize(300, 328));
    const CImage32& p = preview->picture;
    ASSERT_EQ(p.width, 300);
    ASSERT_EQ(p.height, 328);
    EXPECT_EQ(p.GetPixel(15, 15), 0xFF000000u);
    EXPECT_EQ(p.GetPixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(p.GetPixel(100, 250), kLoopColour) << "the loop picture, copied";
    // The frame: half-opaque black over the loop's edge pixels, 300 wide;
    // right of the 256-pixel loop picture only white lies under it.
    const uint32_t frame = p.GetPixel(100, 200);
    EXPECT_NE(frame, kLoopColour);
    EXPECT_NEAR(int(frame >> 8 & 0xFF), 0xC0 / 2, 2);
    EXPECT_NEAR(int(p.GetPixel(0, 260) >> 8 & 0xFF), 0xC0 / 2, 2);
    EXPECT_NEAR(int(p.GetPixel(299, 260) & 0xFF), 0xFF / 2, 2);
    EXPECT_EQ(p.GetPixel(280, 260), 0xFFFFFFFFu);
    const QImage shown = preview->grab().toImage();
    EXPECT_EQ(shown.pixel(100, 250) | 0xFF000000u, kLoopColour);

    // Hovering the .ds2 next resizes it to the grey sample alone.
    Move(Over(1));
    EXPECT_EQ(preview->size(), QSize(300, 200));
}

} // namespace
} // namespace kiln
