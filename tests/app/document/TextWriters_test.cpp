// Text on the screen as a user sees it: a new page at 100% shows a figure
// at every centimetre of its rulers, the origin's 0 bold.
#include "app/document/TextWriters.h"

#include "app/document/TMDIChild.h"
#include "app/files/OpenDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/ShellSteps.h"
#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "image/CImage32.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/NRECT.h"
#include "view/CMangaView.h"

#include "app/MainFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

class TextOnScreenTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        test::CreateForms(*main, { "FormNew" });
        main->resize(1600, 1000);
        main->show();
        QApplication::processEvents();
    }
    void Pick(const char* name, const char* menuName)
    {
        if (QMenu* menu = main->mainMenu->Submenu(menuName))
            emit menu->aboutToShow();
        QAction* action = main->mainMenu->Item(name);
        if (!action)
            action = main->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
};

// Dark pixels in columns [x, x + w) of rows [y, y + h).
int Ink(const CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int count = 0;
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i)
            count += (image.GetPixel(i, j) & 255) < 128;
    return count;
}

// The top kRulerSide rows of the window as an image.
CImage32 Across(const QImage& shown)
{
    CImage32 image(shown.width(), CMangaView::kRulerSide);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            image.SetPixel(x, y, shown.pixel(x, y));
    return image;
}

// A figure drawn alone on white by the writer the rulers use.
int FigureInk(CRulerFigureText& figures, int32_t value, bool bold)
{
    CImage32 image(30, 20);
    image.Fill(0xFFFFFFFFu);
    figures.Draw(image, 2, 1, value, bold, 0xFF000000u);
    return Ink(image, 0, 0, 30, 20);
}

TEST_F(TextOnScreenTest, NewPageAtFullSizeShowsRulerFiguresWithABoldOrigin)
{
    TTextWriters writers(services);
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
        auto* type = form->findChild<QComboBox*>(QStringLiteral("ComboBoxType"));
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(9);
        emit type->activated(9);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    Pick("FileNewItem", "FileItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    QApplication::processEvents();
    Pick("ViewZoom100Item", "ViewItem");
    // Home on both scroll bars, then right along the margin until the
    // page's left edge is in view.
    window->ScrollBarX->triggerAction(QAbstractSlider::SliderToMinimum);
    window->ScrollBarY->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    for (int step = 0; step < 500 && window->view.DocToScreen(0, 0).x > 300; ++step) {
        window->ScrollBarX->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QApplication::processEvents();
    }
    const QImage shown = window->Canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        shown.save(QString::fromUtf8(shots) + "/rulers.png");
    const CImage32 across = Across(shown);

    // Centimetre marks are the ticks dark from row 4 to the bottom; each
    // figure stands 4 pixels right of its mark, the origin's first.
    std::vector<int32_t> marks;
    for (int32_t x = CMangaView::kRulerSide; x < across.width; ++x)
        if (Ink(across, x, 4, 1, 16) == 16 && (marks.empty() || x > marks.back() + 1))
            marks.push_back(x);
    ASSERT_GE(marks.size(), 4u);
    EXPECT_NEAR(marks[1] - marks[0], 600 / 2.54, 1.0);
    CRulerFigureText figures(writers.Output());
    // The page's margin shows first: figures count the centimetres away
    // from the origin on either side, and the origin's 0 is the bold one.
    std::vector<int> inks;
    for (const int32_t at : marks)
        inks.push_back(at + 16 <= across.width ? Ink(across, at + 3, 0, 13, 14) : -1);
    const auto origin = std::find(inks.begin(), inks.end(), FigureInk(figures, 0, true)) - inks.begin();
    ASSERT_LT(origin + 1, static_cast<std::ptrdiff_t>(inks.size()));
    ASSERT_GT(origin, 0);
    for (size_t i = 0; i < inks.size(); ++i) {
        if (inks[i] < 0)
            continue;
        const auto away = std::abs(static_cast<std::ptrdiff_t>(i) - origin);
        EXPECT_EQ(inks[i], FigureInk(figures, static_cast<int32_t>(away), away == 0)) << i;
    }
    EXPECT_NE(FigureInk(figures, 0, true), FigureInk(figures, 0, false));
    // Between two marks, no figure.
    EXPECT_EQ(Ink(across, marks[0] + 60, 0, 12, 3), 0);
}

TEST_F(TextOnScreenTest, PanelCaptionsAreInTheirColourAtTheRowsHeightAndPlace)
{
    TTextWriters writers(services);
    CPanelCaptionText captions(writers.Output());
    const auto draw = [&](bool bold, NRECT& box, uint32_t colour = 0xFF000000u) {
        CImage32 row(200, 40);
        row.Fill(0xFFC0D0E0u);
        captions.Draw(row, 68, 5, "Filler 漫", 10, bold, colour);
        int ink = 0;
        for (int32_t y = 0; y < row.height; ++y)
            for (int32_t x = 0; x < row.width; ++x)
                if (const uint32_t p = row.GetPixel(x, y); p != 0xFFC0D0E0u) {
                    EXPECT_EQ(p, colour);
                    box.Union(NRECT(x, y, 1, 1));
                    ++ink;
                }
        return ink;
    };
    NRECT plain, heavy;
    const int regular = draw(false, plain), bold = draw(true, heavy);
    EXPECT_GT(bold, regular);
    EXPECT_GE(plain.x, 68);
    EXPECT_GE(plain.y, 5);
    EXPECT_LE(plain.y + plain.height, 15);
    EXPECT_GT(plain.width, 20);
    // A changed brush size is written in red.
    NRECT red;
    EXPECT_EQ(draw(false, red, 0xFFFF0000u), regular);
}

TEST_F(TextOnScreenTest, FontListIsFilledAtStartAndFindsInstalledFaces)
{
    RunDefaultShellStep(*main, TShellStep::EnumerateFonts);
    ASSERT_GT(main->fonts.Count(), 0);
    int32_t index = -1;
    EXPECT_TRUE(main->fonts.Find(main->fonts.GetName(0), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(main->fonts.GetCharSet(main->fonts.GetName(0)), 128);
}

} // namespace
} // namespace kiln
