#include <gtest/gtest.h>

#include <QScrollBar>

#include "image/CImage32.h"
#include "lists/PanelScrollBar.h"
#include "platform_qt/CImageView.h"
#include "support/QtTestSuite.h"
#include "view/CMangaViewBCB.h"
#include "view/CViewDocument.h"
#include "view/ViewImages.h"
#include "view/qt/QtViewImages.h"
#include "view/qt/QtViewScrollBar.h"

// The view's bars and screen images as the Qt widgets carry them.

namespace kiln {
namespace {

class QtView : public test::QtTestSuite { };

// Win32 counts the page inside the range; Qt does not.
TEST_F(QtView, BarRangeLeavesThePageOut)
{
    QScrollBar widget(Qt::Horizontal);
    QtViewScrollBar bar(&widget);
    bar.SetPage(800);
    bar.SetSteps(16, 32);
    bar.SetRange(0, 2600);
    bar.SetPosition(800);
    EXPECT_EQ(widget.minimum(), 0);
    EXPECT_EQ(widget.maximum(), 1801);
    EXPECT_EQ(widget.pageStep(), 800);
    EXPECT_EQ(widget.singleStep(), 16);
    EXPECT_EQ(bar.Position(), 800);
    // A page wider than the range leaves nothing to scroll.
    bar.SetPage(3000);
    EXPECT_EQ(widget.maximum(), 0);
    EXPECT_EQ(bar.Position(), 0);
}

TEST_F(QtView, ScreenImagesComeFromTheBackend)
{
    QtViewImages backend;
    CMangaViewBCB view(&backend);
    EXPECT_NE(dynamic_cast<CImageView*>(&view.WindowBuffer()), nullptr);
    EXPECT_NE(dynamic_cast<CImageView*>(&view.HorizontalRuler()), nullptr);
    EXPECT_EQ(dynamic_cast<CImageView*>(&view.CanvasBuffer()), nullptr);
    CMangaViewBCB plain;
    EXPECT_EQ(dynamic_cast<CImageView*>(&plain.WindowBuffer()), nullptr);
}

// The panels' list bars go through the same mapping and are switched off
// while their rows fit.
TEST_F(QtView, ListBarSetUpForRowsSwitchesOffWhenTheyFit)
{
    QScrollBar widget(Qt::Vertical);
    QtViewScrollBar bar(&widget);
    SetupScrollBar(bar, 10, 40, 100);
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_EQ(widget.maximum(), 400 - 101 + 1);
    EXPECT_EQ(bar.Maximum(), 400);
    EXPECT_EQ(bar.Page(), 101);
    widget.setValue(300);
    ClampScrollPosition(bar);
    EXPECT_EQ(widget.value(), 299);
    SetupScrollBar(bar, 2, 40, 100);
    EXPECT_FALSE(widget.isEnabled());
    EXPECT_FALSE(bar.IsEnabled());
    EXPECT_EQ(widget.value(), 0);
}

} // namespace
} // namespace kiln
