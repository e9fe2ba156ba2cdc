// The filter dialog frame: Execute's bracket around the modal dialog, the
// preview on the view with its scope, the settle rule on a stepped clock,
// and the paint box's checkerboard and compositing.
#include "app/filters/TFormFilter.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/filters/CFilterPaintBox.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"
#include "platform/Clock.h"
#include "view/TViewPreviewState.h"

#include "app/MainFormFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

// One kernel call as the probe saw it.
struct TProbeCall {
    double scale;
    NRECT area;
    const CImageTile8* mask;
    int32_t maskX, maskY;
    bool bits32;
};

// A filter for the frame's own checks: it logs each kernel call and marks
// the first pixel of the area inside the image with its value; it takes 32
// and 8 bits.
class ProbeFilter : public TFormFilter {
public:
    explicit ProbeFilter(TMainForm& main)
        : TFormFilter(main, "FormProbe", QStringLiteral("探针"), 200, 100)
    {
        Value = new QSpinBox(this);
        Value->setRange(0, 200);
        Value->setValue(40);
        AddPreviewBox(8, 40);
        AddButtons(30, 70);
        QObject::connect(Value, &QSpinBox::valueChanged, this, [this] { ParameterChanged(); });
    }
    QSpinBox* Value = nullptr;
    mutable std::vector<TProbeCall> calls;
    int prepared = 0;
    // Runs while the dialog is open.
    std::function<void()> whileOpen;

protected:
    TFilterRun Run(double scale) const override
    {
        TFilterRun run;
        run.caption = "Filter (Probe)";
        const int value = Value->value();
        run.run32 = [this, scale, value](TFilterScope& s, CImageTile32& p) {
            calls.push_back({ scale, s.area, s.mask, s.maskX, s.maskY, true });
            p.SetPixel(std::max(s.area.x, 0), std::max(s.area.y, 0), 0xff000000u | static_cast<uint32_t>(value));
        };
        run.run8 = [this, scale, value](TFilterScope& s, CImageTile8& p) {
            calls.push_back({ scale, s.area, s.mask, s.maskX, s.maskY, false });
            p.SetPixel(std::max(s.area.x, 0), std::max(s.area.y, 0), static_cast<uint8_t>(value));
        };
        return run;
    }
    void Prepare(TMDIChild&) override { ++prepared; }
    void FormShow() override
    {
        if (whileOpen)
            QTimer::singleShot(0, this, [this] { whileOpen(); });
    }
    CFilterSettle::Values PreviewValues() const override { return { Value->value(), 0 }; }
};

uint32_t g_ticks = 0;
uint32_t Ticks()
{
    return g_ticks;
}

class FilterFrameTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        g_ticks = 10000;
        SetTickSource(&Ticks);
        main = test::MakeScratchMainForm(scratch, services);
        main->setGeometry(50, 50, 900, 700);
        main->show();
        probe = new ProbeFilter(*main);
        // The test fires the ticks itself, on its own clock.
        probe->TimerUpdate->stop();
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }
    // A 300 x 200 page with one layer of the kind, its origin at (6, -4).
    TMDIChild* NewPage(TLayerKind kind)
    {
        if (!NewDocumentWithPresets(services, 300, 200, 600, static_cast<int32_t>(kind), -1))
            return nullptr;
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (window) {
            window->engine->GetActiveLayer()->prop.ofsx = 6;
            window->engine->GetActiveLayer()->prop.ofsy = -4;
        }
        return window;
    }
    // Steps the clock and fires the settle timer once; the previews so far.
    size_t Tick(uint32_t ms)
    {
        g_ticks += ms;
        probe->TimerUpdateTimer();
        return probe->calls.size();
    }
    ProbeFilter* probe = nullptr;
};

TEST_F(FilterFrameTest, WithoutADocumentNothingOpens)
{
    probe->whileOpen = [this] { probe->reject(); };
    probe->Execute();
    EXPECT_EQ(probe->prepared, 0);
    EXPECT_TRUE(probe->calls.empty());
}

// OK applies once at full size and records one step; Cancel changes no
// pixel and records nothing; both end the preview.
TEST_F(FilterFrameTest, OkAppliesAndCancelLeavesTheLayer)
{
    struct Case {
        TLayerKind kind;
        bool ok;
    };
    for (const Case c : { Case { TLayerKind::Bits32, true }, Case { TLayerKind::Bits8, true },
             Case { TLayerKind::Bits32, false }, Case { TLayerKind::Bits8, false } }) {
        TMDIChild* window = NewPage(c.kind);
        ASSERT_NE(window, nullptr);
        probe->calls.clear();
        int layerRefreshes = 0;
        const auto connection
            = QObject::connect(&services.notices, &DocumentNotifier::layerPixelsChanged, [&] { ++layerRefreshes; });
        bool previewing = false;
        probe->whileOpen = [&] {
            previewing = window->view.Preview().filterPreview;
            probe->Value->setValue(77);
            (c.ok ? probe->BitBtnOk : probe->BitBtnCancel)->click();
        };
        probe->Execute();
        QObject::disconnect(connection);
        EXPECT_TRUE(previewing) << "the bracket spans the dialog";
        EXPECT_FALSE(window->view.Preview().filterPreview);
        const CMangaLayer& layer = *window->engine->GetActiveLayer();
        const uint32_t first
            = c.kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(0, 0) : layer.pixels8.GetPixel(0, 0);
        if (c.ok) {
            ASSERT_EQ(probe->calls.size(), 1u);
            EXPECT_EQ(probe->calls[0].scale, 1.0);
            EXPECT_EQ(probe->calls[0].bits32, c.kind == TLayerKind::Bits32);
            EXPECT_EQ(probe->calls[0].area, NRECT(0, 0, 300, 200));
            EXPECT_EQ(probe->calls[0].mask, nullptr);
            EXPECT_EQ(probe->calls[0].maskX, 6);
            EXPECT_EQ(probe->calls[0].maskY, -4);
            EXPECT_EQ(first & 0xff, 77u);
            ASSERT_EQ(window->undo.GetCount(), 1);
            EXPECT_EQ(window->undo.PeekUndo()->caption, "Filter (Probe)");
            EXPECT_GT(layerRefreshes, 0);
        } else {
            EXPECT_TRUE(probe->calls.empty());
            EXPECT_EQ(first, 0u);
            EXPECT_EQ(window->undo.GetCount(), 0);
        }
        window->close();
        QApplication::processEvents();
    }
}

// The preview runs on the view's copy at the display level: lengths scaled
// by it, the mask the view's own at the layer's origin at that scale.
TEST_F(FilterFrameTest, PreviewRunsOnTheViewsCopyAtItsScale)
{
    TMDIChild* window = NewPage(TLayerKind::Bits8);
    ASSERT_NE(window, nullptr);
    window->ZoomTo(0.5);
    probe->whileOpen = [&] {
        probe->UpdatePreview();
        const TViewPreviewState& preview = window->view.Preview();
        ASSERT_EQ(probe->calls.size(), 1u);
        const TProbeCall& call = probe->calls[0];
        EXPECT_EQ(call.scale, preview.previewScale);
        EXPECT_EQ(call.scale, 0.5);
        EXPECT_FALSE(call.bits32);
        EXPECT_EQ(call.area, window->view.GetPreviewFilterRect());
        EXPECT_EQ(call.mask, nullptr) << "no selection";
        EXPECT_EQ(call.maskX, 3);
        EXPECT_EQ(call.maskY, -2);
        const int32_t x = std::max(call.area.x, 0), y = std::max(call.area.y, 0);
        EXPECT_EQ(preview.preview8.GetPixel(x, y), 40);
        EXPECT_EQ(window->engine->GetActiveLayer()->pixels8.GetPixel(x, y), 0) << "the layer waits";
        probe->reject();
    };
    probe->Execute();

    // A selection with a pixel: the view's mask and the area within it; an
    // empty one counts as none.
    window->ZoomTo(1.0);
    CMangaSelect* selection = window->engine->GetActiveSelection();
    ASSERT_NE(selection, nullptr);
    selection->mask.SetPixel(200, 150, 255);
    probe->calls.clear();
    probe->whileOpen = [&] {
        probe->UpdatePreview();
        ASSERT_EQ(probe->calls.size(), 1u);
        EXPECT_EQ(probe->calls[0].mask, window->view.Preview().previewSelection);
        EXPECT_NE(probe->calls[0].mask, nullptr);
        EXPECT_EQ(probe->calls[0].area, window->view.GetPreviewSelectionRect());
        EXPECT_EQ(probe->calls[0].maskX, 6);
        selection->mask.FreeTiles();
        probe->UpdatePreview();
        EXPECT_EQ(probe->calls.back().mask, nullptr);
        probe->reject();
    };
    probe->Execute();
}

// A value moved every 100 ms previews only once it has rested over 500 ms,
// and never again at the value last previewed.
TEST_F(FilterFrameTest, SettleTimerWaitsForTheValueToRest)
{
    TMDIChild* window = NewPage(TLayerKind::Bits32);
    ASSERT_NE(window, nullptr);
    std::vector<size_t> seen;
    probe->whileOpen = [&] {
        for (int i = 0; i < 30; ++i) {
            probe->Value->setValue(50 + i);
            seen.push_back(Tick(100));
        }
        // 500 ms of rest is not yet more than 500; 501 is.
        for (int i = 0; i < 4; ++i)
            seen.push_back(Tick(100));
        seen.push_back(Tick(1));
        seen.push_back(Tick(400));
        // Away and back to the previewed value: nothing new.
        probe->Value->setValue(12);
        probe->Value->setValue(79);
        seen.push_back(Tick(900));
        // With the box off nothing previews.
        probe->CheckBoxPreview->setChecked(false);
        probe->Value->setValue(13);
        seen.push_back(Tick(900));
        probe->CheckBoxPreview->setChecked(true);
        seen.push_back(Tick(100));
        probe->reject();
    };
    probe->Execute();
    ASSERT_EQ(seen.size(), 39u);
    for (size_t i = 0; i < 34; ++i)
        EXPECT_EQ(seen[i], 0u) << "tick " << i;
    EXPECT_EQ(seen[34], 1u) << "501 ms after the last change";
    EXPECT_EQ(seen[35], 1u);
    EXPECT_EQ(seen[36], 1u) << "the value of the last preview";
    EXPECT_EQ(seen[37], 1u) << "preview box off";
    EXPECT_EQ(seen[38], 2u) << "box on again: 13 differs";
    // A hidden dialog's ticks do nothing.
    probe->Value->setValue(99);
    EXPECT_EQ(Tick(900), 2u);
}

class FilterPaintBoxTest : public test::QtTestSuite { };

TEST_F(FilterPaintBoxTest, CheckerboardAndComposites)
{
    CFilterPaintBox box(nullptr, "PaintBoxPreview", 0, 0);
    EXPECT_EQ(box.width(), 150);
    EXPECT_EQ(box.image.width, 150);
    struct Cell {
        int32_t x, y;
        uint32_t colour;
    };
    // 4-pixel squares, white at the origin.
    for (const Cell& c : { Cell { 0, 0, 0xffffffffu }, Cell { 3, 3, 0xffffffffu }, Cell { 4, 0, 0xffe8e8e8u },
             Cell { 0, 7, 0xffe8e8e8u }, Cell { 5, 6, 0xffffffffu }, Cell { 149, 0, 0xffe8e8e8u } })
        EXPECT_EQ(box.image.GetPixel(c.x, c.y), c.colour) << c.x << ", " << c.y;

    // A 32-bit image placed at (5, 7); 8-bit coverage in black.
    CImageTile32 colour;
    colour.Resize(4, 3);
    colour.SetPixel(1, 2, 0xff336699u);
    box.Composite(colour, 5, 7);
    EXPECT_EQ(box.image.GetPixel(6, 9), 0xff336699u);
    EXPECT_EQ(box.image.GetPixel(8, 7), 0xffe8e8e8u) << "clear pixels leave the board";
    CImageTile8 cover;
    cover.Resize(3, 3);
    cover.SetPixel(2, 1, 255);
    cover.SetPixel(0, 0, 128);
    box.Composite(cover, 20, 30);
    EXPECT_EQ(box.image.GetPixel(22, 31), 0xff000000u);
    const uint32_t half = box.image.GetPixel(20, 30);
    EXPECT_NEAR(static_cast<int>(half & 0xff), 127, 2) << "half black over white";
    CImageTile1 bits;
    bits.Resize(2, 2);
    bits.SetPixel(1, 0, 1);
    box.Composite(bits, 40, 10);
    EXPECT_EQ(box.image.GetPixel(41, 10), 0xff000000u);
    EXPECT_EQ(box.image.GetPixel(40, 10), 0xffffffffu);

    box.Frame();
    EXPECT_NEAR(static_cast<int>(box.image.GetPixel(0, 75) & 0xff), 127, 2);
    EXPECT_NEAR(static_cast<int>(box.image.GetPixel(0, 4) & 0xff), 0xe8 / 2, 2);
    EXPECT_EQ(box.image.GetPixel(1, 75), box.image.GetPixel(1, 74 + 8)) << "inside untouched";
}

} // namespace
} // namespace kiln
