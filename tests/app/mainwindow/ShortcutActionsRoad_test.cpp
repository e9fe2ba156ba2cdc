// The held-key actions as a user meets them through the main window with a
// page open: each key's action reaches the record the program draws with,
// and the panels that show it (the snap panel's status and button, the
// tool options' redraw level, the brush list) show it at once.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/brushes/TFormTextureProperty.h"
#include "app/panels/colour/TFormColor.h"
#include "app/panels/tools/TFormAlign.h"
#include "app/panels/tools/TFormControl.h"
#include "app/panels/tools/TFormToolbar.h"

#include "engine/CMangaAlign.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "lists/CMangaBrushListView.h"
#include "platform/KeyState.h"
#include "shortcuts/TShortcutKeys.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/PatternPageSuite.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>

namespace kiln {
namespace {

class ShortcutActionsRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        ResetShortcutKeys();
        StartMainWindow({ "FormNew", "FormToolbar", "FormControl", "FormAlign", "FormBrush", "FormColor" });
        toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
        options = qobject_cast<TFormControl*>(main->FindForm("FormControl"));
        snap = qobject_cast<TFormAlign*>(main->FindForm("FormAlign"));
        brushes = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        ASSERT_NE(toolbar, nullptr);
        ASSERT_NE(options, nullptr);
        ASSERT_NE(snap, nullptr);
        ASSERT_NE(brushes, nullptr);
    }
    void TearDown() override
    {
        test::MenuRoadSuite::TearDown();
        ResetShortcutKeys();
        ClearKeyState();
    }
    // The keys held while the main window runs the actions, then let go.
    void Hold(std::initializer_list<int> keys)
    {
        ClearKeyState();
        for (int k : keys)
            SetKeyDown(k, true);
        main->ProcessShortcutActions();
        ClearKeyState();
        QApplication::processEvents();
    }
    CMangaAlign& Align() { return *services.align; }

    TFormToolbar* toolbar = nullptr;
    TFormControl* options = nullptr;
    TFormAlign* snap = nullptr;
    TFormBrush* brushes = nullptr;
};

TEST_F(ShortcutActionsRoadTest, EachKeysActionReachesTheRecordAndThePanelsThatShowIt)
{
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
    ASSERT_NE(window, nullptr);
    toolbar->SelectTool(0, false);
    QApplication::processEvents();

    // "C": the redraw level one on, named beside its track bar and drawn with.
    const char* levels[] = { "[弱]", "[中]", "[强]", "[无]" };
    for (int i = 0; i < 4; ++i) {
        Hold({ 'C' });
        EXPECT_EQ(options->TrackBarBrushRedraw->value(), (i + 1) % 4);
        EXPECT_EQ(options->LabelRedrawValue->text().toStdString(), levels[i]);
        options->ApplyToToolSettings();
        EXPECT_EQ(services.control->brushCorrection, (i + 1) % 4);
    }

    // "2": the parallel guide starts at the pointer, rounded to a pixel,
    // and waits for its direction.
    window->input.cursorDoc = { 71.6, 40.2 };
    Hold({ '2' });
    EXPECT_EQ(Align().GetSnapMode(), kSnapParallel);
    EXPECT_EQ(Align().parallelMarkX, 72);
    EXPECT_EQ(Align().parallelMarkY, 40);
    EXPECT_TRUE(snap->StatusText().startsWith(QStringLiteral("画笔: 平行线"))) << snap->StatusText().toStdString();
    // "5" while the direction is picked: the picking stops, the radial
    // guide is in force and the panel can restart it.
    Align().placing = true;
    Hold({ '5' });
    EXPECT_EQ(Align().GetSnapMode(), kSnapRadial);
    EXPECT_FALSE(Align().placing);
    EXPECT_TRUE(snap->StatusText().startsWith(QStringLiteral("画笔: 放射线"))) << snap->StatusText().toStdString();
    EXPECT_TRUE(snap->SpeedButtonBrush->isEnabled());
    // "Q": the radial guide waits to be placed again.
    Hold({ 'Q' });
    EXPECT_TRUE(Align().placing);
    EXPECT_FALSE(snap->SpeedButtonBrush->isEnabled());
    // "1": snapping off, and nothing left to place.
    Hold({ '1' });
    EXPECT_EQ(Align().GetSnapMode(), kSnapNone);
    EXPECT_FALSE(Align().placing);
    EXPECT_TRUE(snap->StatusText().startsWith(QStringLiteral("画笔: off"))) << snap->StatusText().toStdString();
    EXPECT_FALSE(snap->SpeedButtonBrush->isEnabled());
}

// "]" and "[" step through the brush list: the list's choice, and the
// brush the program draws with.
TEST_F(ShortcutActionsRoadTest, BracketsStepThroughTheBrushList)
{
    ASSERT_NE(test::NewPageOfSize(*main, "300", "200", 2), nullptr);
    toolbar->SelectTool(0, false);
    QApplication::processEvents();
    ASSERT_NE(brushes->brushList, nullptr);
    brushes->brushList->Select(0);
    brushes->ApplySelectedBrush();
    const CBrushInfo* first = services.control->GetBrushInfo();
    Hold({ 221 });
    ASSERT_EQ(brushes->brushList->selected, 1) << "a list of one brush cannot show the step";
    const CBrushInfo* second = services.control->GetBrushInfo();
    EXPECT_NE(second, first);
    Hold({ 221 });
    EXPECT_EQ(brushes->brushList->selected, 2);
    Hold({ 219 });
    Hold({ 219 });
    EXPECT_EQ(brushes->brushList->selected, 0);
    EXPECT_EQ(services.control->GetBrushInfo(), first);
}

// "X" swaps the colours and "D" resets them: the colours drawn with, and
// the colour panel's read-outs, which follow at once.
TEST_F(ShortcutActionsRoadTest, ColourKeysSwapAndResetTheColoursThePanelShows)
{
    ASSERT_NE(test::NewPageOfSize(*main, "300", "200", 2), nullptr);
    auto* colours = qobject_cast<TFormColor*>(main->FindForm("FormColor"));
    ASSERT_NE(colours, nullptr);
    CMangaControl& control = *services.control;
    control.SetForeColor(0x2468AC);
    Hold({ 'X' });
    EXPECT_EQ(control.GetForeColor(), 0xFFFFFFFFu);
    EXPECT_EQ(control.GetBackColor(), 0xFF2468ACu);
    EXPECT_EQ(colours->LabelRGB->text().toStdString(), "#FFFFFF");
    Hold({ 'X' });
    EXPECT_EQ(control.GetForeColor(), 0xFF2468ACu);
    EXPECT_EQ(control.GetBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(colours->LabelRGB->text().toStdString(), "#2468AC");
    EXPECT_EQ(colours->LabelR->text().toStdString(), "R : 36");
    EXPECT_EQ(colours->LabelB->text().toStdString(), "B : 172");
    control.SetForeColor(0x2468AC);
    Hold({ 'D' });
    EXPECT_EQ(control.GetForeColor(), 0xFF000000u);
    EXPECT_EQ(control.GetBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(colours->LabelRGB->text().toStdString(), "#000000");
    EXPECT_EQ(colours->LabelDensity->text().toStdString(), "[ 100 % ]");
}

// The held paste-pattern key: with a page open and a pattern chosen in the
// brush window, the paste dialog comes up, at most once in 150 ms however
// often the key repeats; without a page it never comes.
class PasteKeyRoadTest : public test::PatternPageSuite { };

TEST_F(PasteKeyRoadTest, TheHeldPasteKeyOpensThePasteDialogAtMostEvery150Ms)
{
    Start([](const std::string& folder) {
        CImageTile32 dots;
        dots.Resize(16, 16);
        dots.Fill(0xFF000000u);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(WritePngImage(folder + "dots.png", dots, 72, nullptr));
    });
    if (HasFatalFailure())
        return;

    int shown = 0;
    const auto key = [&] {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (dialog->isVisible()) {
                ++shown;
                dialog->reject();
            }
        });
        timer.start(0);
        main->KeyPastePattern();
        QApplication::processEvents();
    };
    key();
    EXPECT_EQ(shown, 0) << "no page";
    ASSERT_NE(test::NewPageOfSize(*main, "300", "200", 2), nullptr);
    ticks += 1000;
    key();
    EXPECT_EQ(shown, 1);
    ticks += 149;
    key();
    EXPECT_EQ(shown, 1) << "a repeat within 150 ms";
    ticks += 150;
    key();
    EXPECT_EQ(shown, 2);
}

} // namespace
} // namespace kiln
