// The brush control panel driven through its own window: the sliders write
// into the brush the tool draws with and follow it back, the parameter
// rows, the size preview, the status texts, the reset by a press on the
// preview, the circle on the page, and its place and visible flag.
#include "app/panels/brushes/TFormBrushControl.h"

#include "app/document/TMDIChild.h"
#include "app/document/TextWriters.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/shell/ShellSteps.h"
#include "brush/CBrushInfo.h"
#include "engine/RefreshFlags.h"
#include "input/CMangaEvent.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// The sliders' left edge, width and rows (size, minimum size, opacity).
constexpr int kBarX = 83;
constexpr int kBarWidth = 120;
constexpr int kSizeY = 10;
constexpr int kAlphaY = 50;

int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

class FormBrushControlTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        ticks = 5000;
        SetTickSource(&Ticks);
        main = test::MakeScratchMainForm(scratch, services);
        main->setGeometry(100, 80, 900, 600);
        main->show();
        test::CreateForms(*main, { "FormBrush", "FormBrushControl" });
        brushes = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        form = qobject_cast<TFormBrushControl*>(main->FindForm("FormBrushControl"));
        ASSERT_NE(brushes, nullptr);
        ASSERT_NE(form, nullptr);
        // The start applies the group's first brush, the 15 pixel pen.
        RunShellStep(*main, TShellStep::ApplySelectedBrush);
        ASSERT_EQ(Brush().name, "钢笔");
        QObject::connect(&services.notices, &DocumentNotifier::brushListsChanged, [this] { ++brushLayouts; });
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }

    static uint32_t Ticks() { return ticks; }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, p, form->mapToGlobal(p), button, held, {});
        QApplication::sendEvent(form, &event);
    }
    void Press(QPoint p) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void Move(QPoint p, bool held = true)
    {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    }
    void Release(QPoint p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // A press, moves through the rest of the path and the release at its end.
    void Drag(const std::vector<QPoint>& path)
    {
        Press(path.front());
        for (size_t i = 1; i < path.size(); ++i)
            Move(path[i]);
        Release(path.back());
    }
    // The x of a size slider value.
    static int SizeX(double size) { return kBarX + static_cast<int>(size * kBarWidth / 100.0); }
    CBrushInfo& Brush() { return *services.control->stroke.GetBrushInfo(); }
    std::string Status() const { return form->StatusBar->currentMessage().toStdString(); }
    TMDIChild* NewPage(int dpi)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 1200, 900, dpi, 2, -1));
        return ActiveDocumentWindow(*main);
    }

    static inline uint32_t ticks = 5000;
    TFormBrush* brushes = nullptr;
    TFormBrushControl* form = nullptr;
    int brushLayouts = 0;
};

// Space held while either brush panel has the keyboard moves the page by
// hand, as over the page itself, and letting it go ends that.
TEST_F(FormBrushControlTest, SpaceHeldOverEitherBrushPanelMovesThePage)
{
    TMDIChild* window = NewPage(600);
    ASSERT_NE(window, nullptr);
    for (QWidget* panel : { static_cast<QWidget*>(brushes), static_cast<QWidget*>(form) }) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(panel, &press);
        EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyHandMove) << panel->objectName().toStdString();
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(panel, &release);
        EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyNone) << panel->objectName().toStdString();
    }
}

// The size, rate and opacity bars each stand in the panel as they paint
// themselves.
TEST_F(FormBrushControlTest, EachOfTheThreeBarsStandsInThePanel)
{
    CMangaBrushControlView& view = form->view;
    for (CMultiTrackBar* bar : { &view.sizeBar, &view.rateBar, &view.alphaBar }) {
        CImage32 alone(view.panel.width, view.panel.height);
        alone.Fill(0);
        bar->PaintTo(alone);
        int painted = 0, differ = 0;
        for (int32_t y = 0; y < alone.height; ++y)
            for (int32_t x = 0; x < alone.width; ++x)
                if (const uint32_t p = alone.GetPixel(x, y); p != 0) {
                    ++painted;
                    differ += view.panel.GetPixel(x, y) != p;
                }
        EXPECT_GT(painted, 100);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(FormBrushControlTest, DraggingTheSizeThumbSetsTheWorkingSizeAndASizeChangedElsewhereMovesIt)
{
    CBrushInfo& pen = Brush();
    EXPECT_DOUBLE_EQ(form->view.sizeBar.GetValue(0), 15.0);

    Drag({ { SizeX(30), kSizeY }, { SizeX(60), kSizeY + 3 } });
    EXPECT_NEAR(pen.size, 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(pen.R, 15.0); // the stored size stays
    EXPECT_EQ(Status(), "直径: 60.0 [pixel]");
    EXPECT_EQ(brushLayouts, 1); // the brush window shows the new size

    // Past the left end the brush's least size; past the right end up to
    // 500, although the scale ends at 100.
    Press({ SizeX(30), kSizeY });
    Move({ 5, kSizeY });
    EXPECT_DOUBLE_EQ(pen.size, 1.0);
    Move({ SizeX(420), 40 });
    EXPECT_NEAR(pen.size, 420.0, 1e-9);
    Move({ SizeX(900), kSizeY });
    EXPECT_DOUBLE_EQ(pen.size, 500.0);
    Release({ SizeX(900), kSizeY });
    EXPECT_EQ(Status(), "直径: 500.0 [pixel]");

    // The key drag on the page changes the size and says so: the thumb
    // and the text follow.
    pen.SetRadius(33.0);
    UpdatePanels(*main, RefreshBrushControl);
    EXPECT_DOUBLE_EQ(form->view.sizeBar.GetValue(0), 33.0);
    EXPECT_EQ(Status(), "直径: 33.0 [pixel]");

    // The round pen cannot go below 20.
    services.control->SetBrushInfo(&brushes->brushGroups[0][5]);
    emit services.notices.brushChanged();
    ASSERT_EQ(Brush().name, "圆笔");
    Drag({ { SizeX(50), kSizeY }, { 0, kSizeY } });
    EXPECT_DOUBLE_EQ(Brush().size, 20.0);
    EXPECT_NEAR(pen.size, 33.0, 1e-9);
}

// Each bar takes the value of the brush chosen, back and forth between
// two brushes whose values all differ.
TEST_F(FormBrushControlTest, EachBarShowsTheChosenBrushsValue)
{
    CBrushInfo& first = brushes->brushGroups[0][0];
    CBrushInfo& second = brushes->brushGroups[0][1];
    first.SetRadius(17.0);
    first.minR = 0.35;
    first.alpha = 0.6;
    second.SetRadius(41.0);
    second.minR = 0.7;
    second.alpha = 0.2;
    for (CBrushInfo* chosen : { &second, &first, &second }) {
        SCOPED_TRACE(chosen->name);
        services.control->SetBrushInfo(chosen);
        emit services.notices.brushChanged();
        EXPECT_DOUBLE_EQ(form->view.sizeBar.GetValue(0), chosen->size);
        EXPECT_DOUBLE_EQ(form->view.rateBar.GetValue(0), chosen->minR);
        EXPECT_DOUBLE_EQ(form->view.alphaBar.GetValue(0), chosen->alpha);
    }
    EXPECT_NE(first.size, second.size);
}

TEST_F(FormBrushControlTest, TheEraserAndTheStampEditTheirOwnBrushes)
{
    CMangaControl& control = *services.control;
    CBrushInfo& pen = brushes->brushGroups[0][0];
    const struct {
        int32_t brushMode;
        CBrushInfo* edited;
    } cases[] = {
        { kEraserSub, &control.eraserBrush },
        { kStampSub, &control.stampBrush },
        { 0, &pen },
    };
    for (const auto& c : cases) {
        for (CBrushInfo* b : { &control.eraserBrush, &control.stampBrush, &pen })
            b->alpha = 0.25;
        services.toolMode.kind = TMangaToolMode::kBrush;
        services.toolMode.brushMode = c.brushMode;
        emit services.notices.brushChanged();
        EXPECT_EQ(control.stroke.GetBrushInfo(), c.edited);
        EXPECT_DOUBLE_EQ(form->view.alphaBar.GetValue(0), 0.25);
        // Three quarters along the opacity slider.
        Drag({ { kBarX + 10, kAlphaY }, { kBarX + 90, kAlphaY + 2 } });
        for (CBrushInfo* b : { &control.eraserBrush, &control.stampBrush, &pen })
            EXPECT_NEAR(b->alpha, b == c.edited ? 0.75 : 0.25, 1e-9) << c.brushMode;
        EXPECT_EQ(Status(), "不透明度: 75 [%]");
    }
}

TEST_F(FormBrushControlTest, ParameterRowsSizeThePanelAndFollowThePointer)
{
    const int status = TFormBrushControl::kStatusHeight;
    EXPECT_EQ(form->height(), status + 64);
    CBrushProperty& p = Brush().property;
    const struct {
        const char* name;
        int32_t min, max, value;
    } params[] = { { "宽度", 0, 100, 30 }, { "开关", 0, 1, 0 }, { "浓度", -5, 40, 12 } };
    for (int i = 0; i < 3; ++i) {
        p.names[i] = params[i].name;
        p.mins[i] = params[i].min;
        p.maxs[i] = params[i].max;
        p.values[i] = params[i].value;
    }
    p.count = 2;
    emit services.notices.brushChanged();
    EXPECT_EQ(form->height(), status + 97);
    p.count = 3;
    emit services.notices.brushChanged();
    EXPECT_EQ(form->height(), status + 113);

    // Rows at 64, 80 and 96: bars framed there, the switch as its picture.
    const CImage32& panel = form->view.panel;
    for (int y : { 64, 96 })
        EXPECT_LT(Channel(panel.GetPixel(100, y), 16), 0x40) << y;
    EXPECT_EQ(panel.GetPixel(70, 88), form->uncheckedImage.GetPixel(5, 7));
    EXPECT_EQ(panel.GetPixel(1 + 61, 66), 0xFFF0F0F0u); // the name label's edge
    // One pixel per unit: the first bar is tinted up to 30, marked at 30.
    EXPECT_LT(Channel(panel.GetPixel(65 + 10, 70), 8), 0xF0);
    EXPECT_EQ(panel.GetPixel(65 + 50, 70), 0xFFFFFFFFu);
    EXPECT_LT(Channel(panel.GetPixel(64 + 30, 70), 8), 0x60);

    // A drag follows the pointer, held to the range beyond the bar.
    Press({ 65 + 57, 70 });
    EXPECT_EQ(p.values[0], 57);
    Move({ 400, 200 });
    EXPECT_EQ(p.values[0], 100);
    Move({ 10, 66 });
    EXPECT_EQ(p.values[0], 0);
    Move({ 65 + 37, 75 });
    Release({ 65 + 37, 75 });
    EXPECT_EQ(p.values[0], 37);
    Press({ 65 + 60, 100 });
    Release({ 65 + 60, 100 });
    EXPECT_EQ(p.values[2], 40);
    EXPECT_EQ(p.values[0], 37);

    // The switch flips on each press in its picture; any other value off.
    const std::vector<int32_t> expected = { 1, 0 };
    for (int32_t want : expected) {
        Press({ 70, 85 });
        Release({ 70, 85 });
        EXPECT_EQ(p.values[1], want);
    }
    // The switch's picture is 15 high: a press on the next row's bar, just
    // below it, sets that bar and leaves the switch alone.
    Press({ 70, 100 });
    Release({ 70, 100 });
    EXPECT_EQ(p.values[1], 0);
    EXPECT_EQ(p.values[2], 5);
    // Its picture's foot, at 95, still flips it.
    for (int32_t want : expected) {
        Press({ 70, 95 });
        Release({ 70, 95 });
        EXPECT_EQ(p.values[1], want);
    }
    EXPECT_EQ(panel.GetPixel(70, 88), form->uncheckedImage.GetPixel(5, 7));
    p.values[1] = 1;
    form->Redraw();
    EXPECT_EQ(panel.GetPixel(75, 88), form->checkedImage.GetPixel(10, 7));
    p.values[1] = 5;
    Press({ 70, 85 });
    Release({ 70, 85 });
    EXPECT_EQ(p.values[1], 0);
}

TEST_F(FormBrushControlTest, ThePreviewShowsTheSizeAtThePagesZoomAndMarksAChangedSize)
{
    TTextWriters writers(services);
    CBrushInfo& b = Brush();
    CImageView& preview = form->view.preview;

    // 200 pixels at zoom 1 cover the whole preview: all of it tinted at
    // the brush's opacity, a minimum size of 0 adds nothing.
    b.size = 200.0;
    b.alpha = 0.5;
    b.minR = 0.0;
    form->view.Compose(1.0);
    for (QPoint p : { QPoint(3, 60), QPoint(32, 32), QPoint(60, 5) })
        EXPECT_NEAR(Channel(preview.GetPixel(p.x(), p.y()), 0), 0xBF, 2) << p.x() << "," << p.y();

    // 40 on a page zoomed to 50 %: a grey disc of radius 10 round a black
    // one of 5, redrawn by the zoom change itself.
    b.size = 40.0;
    b.alpha = 1.0;
    b.minR = 0.5;
    TMDIChild* window = NewPage(600);
    ASSERT_NE(window, nullptr);
    window->ZoomTo(0.5);
    ASSERT_DOUBLE_EQ(window->view.Info().Zoom(), 0.5);
    const struct {
        int x, y;
        uint32_t pixel;
    } spots[] = { { 32 + 3, 32, 0xFF000000u }, { 32, 32 - 7, 0xFF808080u }, { 32 + 8, 32, 0xFF808080u },
        { 32 - 12, 32, 0xFFFFFFFFu }, { 32, 32 + 12, 0xFFFFFFFFu } };
    for (const auto& s : spots)
        EXPECT_EQ(preview.GetPixel(s.x, s.y), s.pixel) << s.x << "," << s.y;

    // The working size differs from the stored one: "*" at the top left,
    // gone when they are equal again.
    const auto inkInCorner = [&preview] {
        int dark = 0;
        for (int y = 2; y < 16; ++y)
            for (int x = 3; x < 12; ++x)
                dark += Channel(preview.GetPixel(x, y), 0) < 0xA0;
        return dark;
    };
    b.R = 15.0;
    form->Redraw();
    EXPECT_GT(inkInCorner(), 2);
    b.size = 15.0;
    form->Redraw();
    EXPECT_EQ(inkInCorner(), 0);
}

TEST_F(FormBrushControlTest, StatusTextsOfTheSliders)
{
    CBrushInfo& b = Brush();
    b.minR = 0.372;
    b.alpha = 0.456;
    EXPECT_EQ(form->ValueText(TFormBrushControl::kSizeText).toStdString(), "直径: 15.0 [pixel]");
    EXPECT_EQ(form->ValueText(TFormBrushControl::kMinSizeText).toStdString(), "最小径: 37 [%]");
    EXPECT_EQ(form->ValueText(TFormBrushControl::kOpacityText).toStdString(), "不透明度: 46 [%]");
    // With a page its millimetres at its resolution.
    ASSERT_NE(NewPage(600), nullptr);
    EXPECT_EQ(form->ValueText(TFormBrushControl::kSizeText).toStdString(), "直径: 15.0 [pixel] / 0.64 [mm]");
    b.size = 47.25;
    ASSERT_NE(NewPage(350), nullptr);
    EXPECT_EQ(form->ValueText(TFormBrushControl::kSizeText).toStdString(), "直径: 47.3 [pixel] / 3.43 [mm]");

    // The minimum-size slider's drag shows its text, and later refreshes
    // show that one.
    Drag({ { kBarX + 30, 30 }, { kBarX + 54, 30 } });
    EXPECT_NEAR(b.minR, 0.45, 1e-9);
    EXPECT_EQ(Status(), "最小径: 45 [%]");
    EXPECT_EQ(form->valueKind, TFormBrushControl::kMinSizeText);
    b.minR = 0.5;
    form->RefreshValueText();
    EXPECT_EQ(Status(), "最小径: 50 [%]");
}

TEST_F(FormBrushControlTest, APressOnThePreviewRestoresTheStoredSize)
{
    Drag({ { SizeX(50), kSizeY }, { SizeX(75), kSizeY } });
    ASSERT_NEAR(Brush().size, 75.0, 1e-9);
    brushLayouts = 0;

    Press({ 30, 40 });
    EXPECT_DOUBLE_EQ(Brush().size, 15.0);
    EXPECT_DOUBLE_EQ(form->view.sizeBar.GetValue(0), 15.0);
    EXPECT_EQ(Status(), "画笔直径已复位");
    EXPECT_EQ(brushLayouts, 1);
    ticks += 200;
    Release({ 30, 40 });
    // On the preview the message stays for 500 ms, then the hint.
    ticks += 250;
    Move({ 31, 41 }, false);
    EXPECT_EQ(Status(), "画笔直径已复位");
    ticks += 100;
    Move({ 33, 41 }, false);
    EXPECT_EQ(Status(), "单击预览以复位画笔直径");
    // The preview is framed in red while the pointer is on it.
    EXPECT_EQ(Channel(form->view.panel.GetPixel(1, 30), 16), 0xFF);
    Move({ 150, 41 }, false);
    EXPECT_EQ(Status(), "直径: 15.0 [pixel]");
}

TEST_F(FormBrushControlTest, HoverMarkGoesWhenThePointerHasLeft)
{
    const QPoint onPreview(20, 20);
    QCursor::setPos(form->mapToGlobal(onPreview));
    Move(onPreview, false);
    emit services.requests.pointerLeaveCheck();
    EXPECT_TRUE(form->mouseInside);
    EXPECT_EQ(form->view.hoverX, 20);
    const uint32_t framed = form->view.panel.GetPixel(1, 30);

    QCursor::setPos(form->mapToGlobal(QPoint(-40, 20)));
    emit services.requests.pointerLeaveCheck();
    EXPECT_FALSE(form->mouseInside);
    EXPECT_EQ(form->view.hoverX, -1);
    EXPECT_NE(form->view.panel.GetPixel(1, 30), framed);
    EXPECT_EQ(Status(), "直径: 15.0 [pixel]");
    // Without the pointer the preview keeps its half-opaque black frame.
    for (const int shift : { 16, 8, 0 }) {
        EXPECT_NEAR(Channel(form->view.panel.GetPixel(0, 30), shift), 0x80, 2) << shift;
        EXPECT_NEAR(Channel(form->view.panel.GetPixel(63, 30), shift), 0x80, 2) << shift;
    }
    EXPECT_EQ(form->view.panel.GetPixel(2, 30), 0xFFFFFFFFu);
}

TEST_F(FormBrushControlTest, TheSizeDragShowsACircleOnThePageUntilRelease)
{
    TMDIChild* window = NewPage(600);
    ASSERT_NE(window, nullptr);
    window->ZoomTo(0.25);
    QApplication::processEvents();
    const QImage before = test::ShownCanvas(*window);

    // Far right: the slider says 800, the brush and the circle 500.
    Press({ SizeX(40), kSizeY });
    Move({ SizeX(800), kSizeY });
    EXPECT_DOUBLE_EQ(Brush().size, 500.0);
    const QImage during = test::ShownCanvas(*window);
    int left = during.width(), right = -1;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x)
            if (during.pixel(x, y) != before.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    EXPECT_NEAR(right - left + 1, 500 * 0.25, 4);
    Release({ SizeX(800), kSizeY });
    EXPECT_EQ(test::ShownCanvas(*window), before);
}

TEST_F(FormBrushControlTest, PlaceAndVisibleFlagLastAcrossARestart)
{
    // No settings: directly above the brush window, shown, 212 wide.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_EQ(form->width(), 212);
    EXPECT_EQ(form->x(), brushes->x());
    EXPECT_EQ(form->y() + form->frameGeometry().height(), brushes->y());

    // The Window menu's item hides it and keeps that.
    QMenu* windowMenu = main->mainMenu->Submenu("WindowItem");
    QAction* item = main->mainMenu->Item("WindowBrushControlItem");
    emit windowMenu->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->visibleFlag);

    form->move(345, 123);
    RunShellStep(*main, TShellStep::SavePanelSettings);
    int32_t number = 0;
    bool visible = true;
    EXPECT_TRUE(main->config.GetInt("BrushControlWindow", "Left", number));
    EXPECT_EQ(number, 345);
    EXPECT_TRUE(main->config.GetInt("BrushControlWindow", "ClientHeight", number));
    EXPECT_EQ(number, TFormBrushControl::kStatusHeight + 64);
    EXPECT_TRUE(main->config.GetBool("BrushControlWindow", "Visible", visible));
    EXPECT_FALSE(visible);
    TFormBrushControl next(*main);
    next.FormCreate();
    EXPECT_FALSE(next.isVisible());
    EXPECT_EQ(next.pos(), QPoint(345, 123));

    // The panel reset brings it back above the brush window.
    brushes->move(600, 400);
    form->ResetPosition();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_EQ(form->pos(), QPoint(600, 400 - form->frameGeometry().height()));
    // Where that would put its caption above the screen, it stays on it.
    const int screenTop = brushes->screen()->availableGeometry().top();
    brushes->move(600, screenTop + 30);
    form->ResetPosition();
    EXPECT_EQ(form->pos(), QPoint(600, screenTop));

    // Tab hides it when it is marked, and brings it back as the user left
    // it: shown, or closed.
    main->settings.hidePanel.fill(false);
    main->settings.hidePanel[4] = true;
    for (bool closed : { false, true }) {
        if (closed)
            form->close();
        for (bool shownAfter : { false, true }) {
            ticks += 1000; // past the key's repeat guard
            main->TogglePanels();
            EXPECT_EQ(form->isVisible(), shownAfter && !closed) << closed;
        }
        EXPECT_EQ(form->visibleFlag, !closed);
    }
}

} // namespace
} // namespace kiln
