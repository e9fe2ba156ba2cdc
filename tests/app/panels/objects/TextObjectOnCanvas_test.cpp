// A text object as the page shows it: the colours a new text takes from
// the colour panel, and the text dialog's live preview on the canvas while
// the dialog is open.
#include "app/panels/objects/TFormObject.h"
#include "app/panels/objects/TFormObjectText.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "toolstate/CMangaControl.h"
#include "vector/CTextBalloon.h"

#include "app/MenuRoad.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kFore = 0xFF2050C0u; // a blue no default has
constexpr uint32_t kBack = 0xFFE0A010u; // an orange

// Pixels of the image within 48 of the colour in every channel.
int Tinted(const QImage& image, uint32_t colour)
{
    int count = 0;
    for (int y = 20; y < image.height(); ++y)
        for (int x = 20; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - static_cast<int>((colour >> 16) & 0xFF)) < 48
                && std::abs(qGreen(p) - static_cast<int>((colour >> 8) & 0xFF)) < 48
                && std::abs(qBlue(p) - static_cast<int>(colour & 0xFF)) < 48;
        }
    return count;
}

class TextOnCanvasTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormLayer", "FormObject", "FormObjectText" });
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        dialog = qobject_cast<TFormObjectText*>(main->FindForm("FormObjectText"));
        ASSERT_TRUE(panel && dialog);
        window = test::NewPageFromDialog(*main, 9, 3); // A4, a vector layer
        ASSERT_NE(window, nullptr);
        layer = window->engine->GetActiveLayer();
        ASSERT_TRUE(layer && layer->IsVector());
        Pick("ViewZoom100Item", "ViewItem");
        main->TimerWatchTimer();
    }
    // The object menu's text item; while the dialog is open, act runs, then
    // the dialog closes by OK or Cancel.
    void AddText(const std::function<void()>& act, bool ok)
    {
        QTimer::singleShot(0, dialog, [this, act, ok] {
            act();
            if (ok)
                QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        emit panel->ObjectItem->aboutToShow();
        QAction* add = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAddNameItem"));
        ASSERT_NE(add, nullptr);
        add->trigger();
        QApplication::processEvents();
    }
    // Text as the input method hands it over, then the dialog's timer once
    // the preview's rest has passed.
    void Type(const char* text)
    {
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(dialog->Memo, &typed);
        ticks += 501;
        dialog->TimerTimer();
        QApplication::processEvents();
    }

    TFormObject* panel = nullptr;
    TFormObjectText* dialog = nullptr;
    TMDIChild* window = nullptr;
    CMangaLayer* layer = nullptr;
};

// A new text is written in the foreground colour with its edge in the
// background colour, and the page shows it so.
TEST_F(TextOnCanvasTest, ANewTextTakesTheForegroundAndItsEdgeTheBackground)
{
    CMangaControl& control = *services.control;
    control.SetForeColor(kBack);
    control.SwapColors();
    control.SetForeColor(kFore);
    ASSERT_EQ(control.GetBackColor(), kBack);
    const int before = Tinted(Shown(*window), kFore);
    AddText(
        [&] {
            dialog->UpDownEdge->setValue(3);
            dialog->CheckBoxEdge->setChecked(true);
            Type("漫画漫画");
        },
        true);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    const CMangaVector& text = *layer->vectors.objects.Get(0);
    EXPECT_EQ(text.prop.color, kFore);
    ASSERT_TRUE(text.balloon);
    EXPECT_EQ(text.balloon->edgeColor, kBack);
    const QImage shown = Shown(*window);
    SaveScreenshot(shown, "text-in-colours");
    EXPECT_GT(Tinted(shown, kFore), before + 20);
    EXPECT_GT(Tinted(shown, kBack), 20);
}

// While the dialog is open the page shows the text as typed so far, once
// the typing rests; Cancel takes the stand-in off the page again.
TEST_F(TextOnCanvasTest, TheDialogsPreviewShowsTheTextOnThePageWhileItIsOpen)
{
    const int blank = test::CountDark(Shown(*window));
    int standIn = 0, oneWord = 0, twoWords = 0;
    AddText(
        [&] {
            standIn = test::CountDark(Shown(*window));
            Type("漫画");
            oneWord = test::CountDark(Shown(*window));
            Type("漫画漫画漫画");
            twoWords = test::CountDark(Shown(*window));
        },
        false);
    EXPECT_GT(oneWord, blank + 20);
    EXPECT_NE(oneWord, standIn) << "the typed text, not the stand-in's caption";
    EXPECT_GT(twoWords, oneWord + 20);
    EXPECT_EQ(layer->vectors.objects.GetCount(), 0);
    EXPECT_EQ(test::CountDark(Shown(*window)), blank);
}

} // namespace
} // namespace kiln
