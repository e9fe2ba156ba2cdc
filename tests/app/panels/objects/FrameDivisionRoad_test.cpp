// The panel-division dialog as a user meets it: a right click on a panel
// frame of a vector layer, "分割画格(&D)...", the rows, columns and
// gutters typed in, OK; what the frame becomes, and Edit > Undo.
#include "app/panels/objects/TFormKomaDiv.h"

#include "app/document/TMDIChild.h"
#include "app/files/SaveDocument.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform_qt/CImageView.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace kiln {
namespace {

// A spin box's text replaced by typing, as the user does.
void Type(QSpinBox* spin, const char* text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, QString::fromLatin1(text));
}

bool ByPlace(const NRECT& a, const NRECT& b)
{
    return std::tie(a.y, a.x) < std::tie(b.y, b.x);
}

class FrameDivisionRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        dialog = qobject_cast<TFormKomaDiv*>(main->FindForm("FormKomaDiv"));
        ASSERT_NE(dialog, nullptr);
        window = test::NewPageOfSize(*main, "1400", "900");
        ASSERT_NE(window, nullptr);
        int32_t index = 0;
        layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        services.toolMode.kind = TMangaToolMode::kMoveLayer;
        services.toolMode.SetSubMode(kMoveSub);
    }
    // A panel frame 1000 x 620 at (137, 90), lines 2 pixels wide, on top of
    // count - 1 line objects.
    void AddFrame(int32_t count = 1)
    {
        CMangaEngine& document = *window->engine;
        while (layer->vectors.objects.GetCount() < count - 1)
            document.AddVectorObject(layer, 0)->prop.kind = TMangaVectorKind::Line;
        CMangaVector* frame = document.AddVectorObject(layer, layer->vectors.objects.GetCount());
        frame->SetFrameRect(137, 90, 1000, 620, 2);
        frame->owner = &document;
    }
    void ClearLayer()
    {
        while (layer->vectors.objects.GetCount() > 0)
            layer->vectors.RemoveAt(0);
    }
    // The layer's frames, top row first, each row from the left.
    std::vector<NRECT> Frames() const
    {
        std::vector<NRECT> rects;
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
            if (layer->vectors.objects.Get(i)->prop.kind == TMangaVectorKind::FRect)
                rects.push_back(layer->vectors.objects.Get(i)->rect);
        std::sort(rects.begin(), rects.end(), ByPlace);
        return rects;
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held)
    {
        QWidget* canvas = window->Canvas;
        Send(canvas, QMouseEvent(type, at, canvas->mapToGlobal(at), button, held, {}));
    }
    // The pointer brought to the page point, a still right click there; the
    // menu it opened.
    QMenu* RightClick(double x, double y)
    {
        MoveTo(x, y);
        const QPoint at = OnWindow(*window, x, y);
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, at, Qt::RightButton);
        ticks += 50;
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, at, Qt::NoButton);
        return window->PopupMenuDiv->isVisible() ? window->PopupMenuDiv : nullptr;
    }
    // The pointer moved to the page point without a button.
    void MoveTo(double x, double y) { Mouse(QEvent::MouseMove, Qt::NoButton, OnWindow(*window, x, y), Qt::NoButton); }
    // "分割画格(&D)..." of the open menu; while the dialog is up, hand runs
    // on it, then OK (or Cancel).
    void Divide(QMenu* menu, std::function<void(TFormKomaDiv&)> hand, bool accept = true)
    {
        ASSERT_NE(menu, nullptr);
        QAction* item = menu->findChild<QAction*>(QStringLiteral("KomaDivItem3"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        TFormKomaDiv* form = dialog;
        bool shown = false;
        QTimer::singleShot(0, form, [form, hand, accept, &shown] {
            shown = form->isVisible();
            if (hand)
                hand(*form);
            if (accept)
                QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
            else
                form->reject();
        });
        menu->hide();
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown);
    }
    // Rows, columns, the two gutters and the unit typed and chosen.
    static void Answer(
        TFormKomaDiv& form, const char* rows, const char* columns, const char* x, const char* y, int unit)
    {
        Type(form.UpDownRow, rows);
        Type(form.UpDownColumn, columns);
        Type(form.UpDownFrameMarginX, x);
        Type(form.UpDownFrameMarginY, y);
        form.ComboBoxFrameMarginUnit->setCurrentIndex(unit);
    }

    TFormKomaDiv* dialog = nullptr;
    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
};

// "横向分割画格" and "纵向分割画格" of the menu cut the frame under the
// press in two, across and down.
TEST_F(FrameDivisionRoadTest, EachCutAtThePressMakesTwoFramesItsWay)
{
    const struct {
        const char* item;
        bool sideBySide;
    } cases[] = { { "RowDivItem3", false }, { "ColumnDivItem3", true } };
    for (const auto& c : cases) {
        ClearLayer();
        AddFrame();
        QMenu* menu = RightClick(500, 301);
        ASSERT_NE(menu, nullptr) << c.item;
        QAction* item = menu->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        menu->hide();
        item->trigger();
        QApplication::processEvents();
        const std::vector<NRECT> frames = Frames();
        ASSERT_EQ(frames.size(), 2u) << c.item;
        EXPECT_EQ(frames[0].y == frames[1].y, c.sideBySide) << c.item;
        EXPECT_EQ(frames[0].x == frames[1].x, !c.sideBySide) << c.item;
    }
}

TEST_F(FrameDivisionRoadTest, TheGuttersComeFromTheSettingsAtTheFirstOpeningAndOnInit)
{
    CMangaSystem& settings = *services.system;
    settings.FrameMarginX = 7;
    settings.FrameMarginY = 11;
    settings.FrameMarginUnit = 1;
    AddFrame();
    Divide(
        RightClick(650, 420),
        [](TFormKomaDiv& form) {
            EXPECT_EQ(form.windowTitle().toStdString(), "分割画格");
            EXPECT_EQ(form.EditRow->text().toStdString(), "2");
            EXPECT_EQ(form.EditColumn->text().toStdString(), "1");
            EXPECT_EQ(form.EditFrameMarginX->text().toStdString(), "7");
            EXPECT_EQ(form.EditFrameMarginY->text().toStdString(), "11");
            EXPECT_EQ(form.ComboBoxFrameMarginUnit->currentText().toStdString(), "pixel");
            Type(form.UpDownFrameMarginX, "4");
            Type(form.UpDownRow, "3");
        },
        false);
    EXPECT_EQ(window->undo.GetCount(), 0);
    EXPECT_EQ(Frames().size(), 1u);

    // The next opening keeps what was typed; "初始化" reads the settings,
    // which the dialog never writes.
    settings.FrameMarginX = 9;
    Divide(
        RightClick(650, 420),
        [&settings](TFormKomaDiv& form) {
            EXPECT_EQ(form.EditRow->text().toStdString(), "3");
            EXPECT_EQ(form.EditFrameMarginX->text().toStdString(), "4");
            QTest::mouseClick(form.ButtonInit, Qt::LeftButton);
            EXPECT_EQ(form.EditFrameMarginX->text().toStdString(), "9");
            EXPECT_EQ(form.EditFrameMarginY->text().toStdString(), "11");
            Type(form.UpDownFrameMarginX, "5");
            EXPECT_EQ(settings.FrameMarginX, 9);
        },
        false);
}

TEST_F(FrameDivisionRoadTest, OkWantsMoreThanOneCellAndThePreviewShowsTheGrid)
{
    AddFrame();
    Divide(
        RightClick(650, 420),
        [](TFormKomaDiv& form) {
            EXPECT_TRUE(form.BitBtnOk->isEnabled()) << "2 x 1";
            Type(form.UpDownRow, "1");
            EXPECT_FALSE(form.BitBtnOk->isEnabled()) << "1 x 1";
            Type(form.UpDownColumn, "2");
            EXPECT_TRUE(form.BitBtnOk->isEnabled()) << "1 x 2";

            // 3 rows, 2 columns in 75 x 80: a line down at 37, across at 26
            // and 53, the outline round it, no gutters.
            Type(form.UpDownRow, "3");
            const CImageView& preview = form.Preview();
            ASSERT_EQ(preview.width, 75);
            ASSERT_EQ(preview.height, 80);
            const struct {
                int x, y;
                bool ink;
            } points[] = {
                { 37, 10, true },
                { 36, 10, false },
                { 38, 10, false },
                { 37, 70, true },
                { 10, 26, true },
                { 10, 25, false },
                { 10, 27, false },
                { 60, 53, true },
                { 60, 54, false },
                { 0, 40, true },
                { 74, 40, true },
                { 20, 0, true },
                { 20, 79, true },
                { 1, 1, false },
            };
            for (const auto& p : points)
                EXPECT_EQ(preview.GetPixel(p.x, p.y), p.ink ? 0xFF000000u : 0xFFFFFFFFu) << p.x << ", " << p.y;
        },
        false);
}

TEST_F(FrameDivisionRoadTest, CellsOfWholePixelsWithTheGuttersBetween)
{
    const struct {
        const char* what;
        const char *rows, *columns, *x, *y;
        int unit;
        std::vector<NRECT> cells;
    } cases[] = {
        // 1000 / 3 is 333: the frame's last pixel column is left out.
        { "three columns, no gutter", "1", "3", "0", "40", 1,
            { NRECT(137, 90, 333, 620), NRECT(470, 90, 333, 620), NRECT(803, 90, 333, 620) } },
        // 3 mm at 600 dpi is 70 pixels (70.87 cut), 5 mm 118 (118.11).
        { "2 x 2, millimetre gutters", "2", "2", "3", "5", 0,
            { NRECT(137, 90, 465, 251), NRECT(672, 90, 465, 251), NRECT(137, 459, 465, 251),
                NRECT(672, 459, 465, 251) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddFrame();
        Divide(RightClick(700, 500), [&c](TFormKomaDiv& form) { Answer(form, c.rows, c.columns, c.x, c.y, c.unit); });
        EXPECT_EQ(Frames(), c.cells);
        EXPECT_EQ(window->undo.PeekUndo()->caption, "Div Frame");
        EXPECT_TRUE(window->engine->modified);
        // Undo brings the one frame back, and nothing else.
        Pick("EditUndoItem", "EditItem");
        layer = window->engine->GetActiveLayer(); // a whole-layer step makes it anew
        EXPECT_EQ(Frames(), std::vector<NRECT> { NRECT(137, 90, 1000, 620) });
        EXPECT_EQ(layer->vectors.objects.GetCount(), 1);
        ClearLayer();
    }
}

TEST_F(FrameDivisionRoadTest, AlmostFullLayerTakesOneCellAndNoFrameMeansNoStep)
{
    // 1022 lines and the frame: room for one more object.
    AddFrame(CMangaLayer::kMaxVectors - 1);
    Divide(RightClick(700, 500), [](TFormKomaDiv& form) { Answer(form, "2", "2", "10", "20", 1); });
    EXPECT_EQ(layer->vectors.objects.GetCount(), CMangaLayer::kMaxVectors);
    EXPECT_EQ(Frames(), (std::vector<NRECT> { NRECT(137, 90, 495, 300), NRECT(642, 90, 495, 300) }));
    EXPECT_EQ(window->undo.GetCount(), 1);

    // The menu opened on a frame, the pointer then off it: the division
    // finds nothing and records nothing.
    Pick("EditUndoItem", "EditItem");
    layer = window->engine->GetActiveLayer(); // a whole-layer step makes it anew
    QMenu* menu = RightClick(700, 500);
    MoveTo(1300, 850);
    const int32_t steps = window->undo.GetCount();
    Divide(menu, [](TFormKomaDiv& form) { Answer(form, "2", "2", "10", "20", 1); });
    EXPECT_EQ(Frames(), std::vector<NRECT> { NRECT(137, 90, 1000, 620) });
    EXPECT_EQ(window->undo.GetCount(), steps);
}

TEST_F(FrameDivisionRoadTest, AsAUserSeesItFourFramesAndUndoGivesOneBack)
{
    AddFrame();
    // The page as it stands, for a look at the same road in the real
    // program on a screen.
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR")) {
        bool cancelled = false;
        EXPECT_TRUE(
            SaveDocument(*main, *window, std::string(folder) + "/division_frame.mdp", ".mdp", false, cancelled));
    }
    Divide(RightClick(700, 500), [](TFormKomaDiv& form) { Type(form.UpDownColumn, "2"); });
    // The settings' gutters, 2 mm across (47 pixels) and 6 mm down (141).
    EXPECT_EQ(Frames(),
        (std::vector<NRECT> { NRECT(137, 90, 476, 239), NRECT(660, 90, 476, 239), NRECT(137, 470, 476, 239),
            NRECT(660, 470, 476, 239) }));
    SaveScreenshot(Shown(*window), "division_four_frames");
    Pick("EditUndoItem", "EditItem");
    layer = window->engine->GetActiveLayer(); // a whole-layer step makes it anew
    EXPECT_EQ(Frames(), std::vector<NRECT> { NRECT(137, 90, 1000, 620) });
    SaveScreenshot(Shown(*window), "division_undone");
}

} // namespace
} // namespace kiln
