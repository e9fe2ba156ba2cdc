// The text object dialog by name: faces and vertical columns, the size
// warning, the step arrows, typed numbers, the preview's timing and its
// target, loading an object, the recent fonts; and adding a text object
// through the object panel, OK and Cancel, at the insert place.
#include "app/TFormObjectText.h"

#include "app/NewDocument.h"
#include "app/RefreshDispatch.h"
#include "app/ShellSteps.h"
#include "app/TFormObject.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "util/CConfigFile.h"
#include "vector/CTextBalloon.h"

#include "MainFormFixture.h"
#include "MenuDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// The fake tick count, in milliseconds. It moves only when a test sets it, so no wait in the
// dialog runs out by itself, and it keeps its value from one test to the next.
uint32_t g_now = 1000;
uint32_t Now()
{
    return g_now;
}

const QString kWarning = QString::fromUtf8("超过了最大字体大小(512px)");

// Builds the dialog and the panel that runs it on a scratch form with three extra faces. layer
// stays null until NewVectorPage is called, and AddTexts and Names both go through it, so a test
// must make the page first.
class FormObjectTextTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetTickSource(Now);
        main = test::MakeScratchMainForm(scratch, services);
        main->fonts.AddFont("Alpha", TFontFace { "Alpha", 0 });
        main->fonts.AddFont("@Beta", TFontFace { "@Beta", 128 });
        main->fonts.AddFont("Gamma", TFontFace { "Gamma", 0 });
        main->show();
        test::CreateForms(*main, { "FormLayer", "FormObject", "FormObjectText" });
        dialog = qobject_cast<TFormObjectText*>(main->FindForm("FormObjectText"));
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(panel, nullptr);
        // Loaded after the three faces are added, so that the font box lists them and its rows
        // match the indices of main->fonts.
        dialog->LoadFonts();
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }
    // A 600 dpi page with an empty vector layer, active.
    TMDIChild* NewVectorPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
        TMDIChild* window = ActiveDocumentWindow(*main);
        int32_t index = 0;
        layer = window->engine->AddVectorLayer(&index);
        window->engine->SetActiveLayer(index);
        return window;
    }
    // n text objects named T0.. on the vector layer.
    void AddTexts(TMDIChild* window, int n)
    {
        for (int i = 0; i < n; ++i) {
            CMangaVector* object = window->engine->AddVectorObject(layer, i);
            object->InitText("T" + std::to_string(i));
            object->balloon = std::make_shared<CTextBalloon>();
        }
    }
    // The dialog run modally by the panel; while it is open, act runs and
    // then it is accepted (or rejected).
    void AddText(int32_t x, int32_t y, std::function<void()> act, bool accept = true)
    {
        // AddTextObject does not return until the dialog is answered, so the answer is queued
        // first and runs from the dialog's own event loop. What act captures by reference stays
        // valid, because the caller is still waiting in AddText.
        QTimer::singleShot(0, dialog, [this, act, accept] {
            act();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        panel->AddTextObject(x, y);
    }
    std::string Names() const
    {
        std::string out;
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i)
            out += layer->vectors.objects.Get(i)->prop.name + "|";
        return out;
    }

    // The face's place in the dialog's list (the installed faces first).
    int Face(const char* name) const
    {
        int32_t index = -1;
        EXPECT_TRUE(main->fonts.Find(name, index)) << name;
        return index;
    }

    TFormObjectText* dialog = nullptr;
    TFormObject* panel = nullptr;
    CMangaLayer* layer = nullptr;
};

TEST_F(FormObjectTextTest, AnAtFaceTicksVerticalColumns)
{
    ASSERT_EQ(dialog->ComboBoxFont->count(), main->fonts.Count());
    // The test faces come last, in this order.
    ASSERT_EQ(Face("Gamma"), main->fonts.Count() - 1);
    dialog->ComboBoxFont->setCurrentIndex(Face("Alpha"));
    // A negative step goes down the list and a positive one up. From Alpha, -1 reaches @Beta, the
    // next -1 Gamma, a third stays on Gamma because it is the last row, and 1 goes back to @Beta.
    // The column tick follows the leading @ at each stop, both on and off.
    for (const auto& [step, face, column] : { std::tuple { -1, "@Beta", true }, std::tuple { -1, "Gamma", false },
             std::tuple { -1, "Gamma", false }, std::tuple { 1, "@Beta", true } }) {
        dialog->StepFont(step);
        EXPECT_EQ(dialog->ComboBoxFont->currentText().toStdString(), face);
        EXPECT_EQ(dialog->CheckBoxColumn->isChecked(), column) << face;
    }
    EXPECT_EQ(dialog->lastFontIndex, Face("@Beta"));
    CConfigFile config;
    dialog->SaveSettings(config);
    int32_t index = -1;
    EXPECT_TRUE(config.GetInt("ObjectTextWindow", "LastFontIndex", index));
    EXPECT_EQ(index, Face("@Beta"));
}

TEST_F(FormObjectTextTest, SizeWarningAndStepArrows)
{
    // The page supplies the 600 dpi for the check. In unit 0 the 72 is points, and 72 * 600 / 72
    // gives 600 pixels, over the limit of 512; in unit 1 the same 72 stays within it and the
    // warning goes.
    NewVectorPage();
    dialog->ComboBoxUnit->setCurrentIndex(0);
    dialog->ComboBoxSize->setEditText(QStringLiteral("72"));
    dialog->CheckSize();
    EXPECT_EQ(dialog->StatusBar->currentMessage(), kWarning); // 600 pixels
    dialog->ComboBoxUnit->setCurrentIndex(1);
    dialog->CheckSize();
    EXPECT_TRUE(dialog->StatusBar->currentMessage().isEmpty());

    // Showing runs the check and then clears the line.
    dialog->ComboBoxUnit->setCurrentIndex(0);
    dialog->show();
    EXPECT_TRUE(dialog->StatusBar->currentMessage().isEmpty());
    // The step runs the size check itself: 72.5 points is about 604 pixels, so the warning comes
    // back without a call to CheckSize.
    dialog->StepSize(1);
    EXPECT_EQ(dialog->ComboBoxSize->currentText(), QStringLiteral("72.5"));
    EXPECT_EQ(dialog->StatusBar->currentMessage(), kWarning);
    dialog->hide();

    // Each step adds or takes 0.5 without snapping to a grid, so 1.25 becomes 1.75. The size stops
    // at 0.5, where 0.8 would fall to 0.3, while a margin may go below zero. Text that is no
    // number, the empty one included, is left as typed.
    const struct {
        QComboBox* box;
        void (TFormObjectText::*step)(int);
        const char* from;
        int steps;
        const char* to;
    } cases[] = {
        { dialog->ComboBoxSize, &TFormObjectText::StepSize, "0.8", -1, "0.5" },
        { dialog->ComboBoxSize, &TFormObjectText::StepSize, "0.5", -1, "0.5" },
        { dialog->ComboBoxSize, &TFormObjectText::StepSize, "10", 1, "10.5" },
        { dialog->ComboBoxSize, &TFormObjectText::StepSize, "abc", 1, "abc" },
        { dialog->ComboBoxCharMargin, &TFormObjectText::StepCharMargin, "0", -1, "-0.5" },
        { dialog->ComboBoxLineMargin, &TFormObjectText::StepLineMargin, "1.25", 1, "1.75" },
        { dialog->ComboBoxLineMargin, &TFormObjectText::StepLineMargin, "", 1, "" },
    };
    for (const auto& c : cases) {
        c.box->setEditText(QString::fromLatin1(c.from));
        (dialog->*c.step)(c.steps);
        EXPECT_EQ(c.box->currentText().toStdString(), c.to) << c.from;
    }
}

// The boxes count in the order size, character margin, line margin, and one that is no finite
// number also holds back those after it. So abc as size keeps all three old values although 3 and
// 4 are fine, while 20 with x sets the size and keeps both margins.
TEST_F(FormObjectTextTest, TypedNumbersThatAreNoNumberKeepTheirFields)
{
    CMangaVector object;
    object.InitText("x");
    auto balloon = std::make_shared<CTextBalloon>();
    balloon->size = 14;
    balloon->charMargin = 1.5;
    balloon->lineMargin = -2;
    object.balloon = balloon;
    dialog->Memo->setPlainText(QStringLiteral("one\ntwo"));
    const struct {
        const char *size, *chars, *lines;
        double expectSize, expectChars, expectLines;
    } cases[] = {
        { "abc", "3", "4", 14, 1.5, -2 },
        { "", "3", "4", 14, 1.5, -2 },
        { "inf", "3", "4", 14, 1.5, -2 },
        { "20", "x", "4", 20, 1.5, -2 },
        { "20", "3", "4", 20, 3, 4 },
    };
    for (const auto& c : cases) {
        object.balloon = balloon;
        dialog->ComboBoxSize->setEditText(QString::fromLatin1(c.size));
        dialog->ComboBoxCharMargin->setEditText(QString::fromLatin1(c.chars));
        dialog->ComboBoxLineMargin->setEditText(QString::fromLatin1(c.lines));
        dialog->ApplyToObject(object, true);
        EXPECT_EQ(object.balloon->size, c.expectSize) << c.size;
        EXPECT_EQ(object.balloon->charMargin, c.expectChars) << c.size;
        EXPECT_EQ(object.balloon->lineMargin, c.expectLines) << c.size;
    }
    EXPECT_EQ(object.prop.name, "one");
    EXPECT_EQ(object.balloon->GetLineCount(), 2);
    EXPECT_EQ(object.balloon->GetLine(1), "two");
    // Without text the lines stay.
    dialog->Memo->setPlainText(QStringLiteral("other"));
    dialog->ApplyToObject(object, false);
    EXPECT_EQ(object.prop.name, "one");
    EXPECT_EQ(object.balloon->GetLine(0), "one");
}

TEST_F(FormObjectTextTest, LoadingAnObject)
{
    CMangaVector object;
    object.InitText("a");
    auto balloon = std::make_shared<CTextBalloon>();
    balloon->AddLine("a");
    balloon->AddLine("b");
    balloon->rotation = 1.0;
    balloon->edgeWidth = 0;
    balloon->size = 12.5;
    balloon->italic = true;
    balloon->SetFont("Gamma", 0);
    object.balloon = balloon;
    object.prop.color = 0xFF102030u;
    // These values contradict the object, whose edge width is 0, so the load has to clear the tick
    // and replace the 7.
    dialog->CheckBoxEdge->setChecked(true);
    dialog->UpDownEdge->setValue(7);
    dialog->LoadFromObject(object);
    EXPECT_FALSE(dialog->CheckBoxEdge->isChecked());
    EXPECT_EQ(dialog->UpDownEdge->value(), 1);
    // One radian is about 57.3 degrees and the box holds whole degrees, so 57 is shown. Writing it
    // back gives about 0.9948 radians, not 1.0: loading and applying an object without an edit can
    // turn it slightly.
    EXPECT_EQ(dialog->UpDownRot->value(), 57);
    EXPECT_EQ(dialog->ComboBoxSize->currentText(), QStringLiteral("12.5"));
    EXPECT_TRUE(dialog->CheckBoxItalic->isChecked());
    EXPECT_FALSE(dialog->CheckBoxBold->isChecked());
    EXPECT_EQ(dialog->ComboBoxFont->currentText(), QStringLiteral("Gamma"));
    EXPECT_EQ(dialog->Memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(dialog->textColour, 0xFF102030u);
    EXPECT_FALSE(dialog->previewPending);
    // Written back: no edge, 57 degrees.
    dialog->ApplyToObject(object, true);
    // The tick decides here, not the spin box, which was left at 1.
    EXPECT_EQ(object.balloon->edgeWidth, 0);
    EXPECT_NEAR(object.balloon->rotation, 57.0 * 3.14159265358979 / 180.0, 1e-9);
    EXPECT_EQ(object.balloon->Face(), "Gamma");
}

TEST_F(FormObjectTextTest, PreviewRestsFiveHundredMillisecondsAndWritesTheOpenedObject)
{
    TMDIChild* window = NewVectorPage();
    AddTexts(window, 3);
    // The current object differs from previewObject, so a preview that wrongly followed the
    // current one would show up in the name T2.
    layer->vectors.SetActive(2);
    CMangaVector* opened = layer->vectors.objects.Get(1);
    dialog->previewObject = opened;
    dialog->Memo->setPlainText(QStringLiteral("start"));
    dialog->show();
    dialog->previewPending = false;
    g_now = 1000;
    dialog->Memo->setPlainText(QStringLiteral("typed"));
    ASSERT_TRUE(dialog->previewPending);
    // The wait must be longer than 500 ms, not equal to it: at 1300 and 1500, which is 300 and 500
    // ms after the typing, nothing is written, and at 1501 it is.
    for (uint32_t at : { 1300u, 1500u }) {
        g_now = at;
        dialog->TimerTimer();
        EXPECT_EQ(opened->prop.name, "T1") << at;
    }
    g_now = 1501;
    dialog->TimerTimer();
    EXPECT_EQ(opened->prop.name, "typed");
    EXPECT_FALSE(dialog->previewPending);
    // The current object, 2, is not the one the dialog opened on.
    EXPECT_EQ(layer->vectors.objects.Get(2)->prop.name, "T2");

    // Unticked: nothing until ticked again, which applies at once.
    dialog->CheckBoxPreview->setChecked(false);
    dialog->CheckBoxBold->setChecked(true);
    dialog->Memo->setPlainText(QStringLiteral("later"));
    // Far past the wait, so only the unticked box can be holding the preview back.
    g_now = 3000;
    dialog->TimerTimer();
    EXPECT_EQ(opened->prop.name, "typed");
    dialog->CheckBoxPreview->setChecked(true);
    EXPECT_EQ(opened->prop.name, "later");
    EXPECT_TRUE(opened->balloon->bold);
    dialog->hide();
    // The dialog holds a plain pointer to an object on the layer, so it is dropped before the page
    // is torn down.
    dialog->previewObject = nullptr;
}

TEST_F(FormObjectTextTest, RecentFontsMenu)
{
    // Slot 1 is empty and its item hidden; slot 3 names the font already chosen and its item is
    // disabled. Slot 2 names a font that is not in the list, so picking it leaves the choice on
    // Alpha.
    main->recentFonts = { "Gamma", "", "Missing", "Alpha" };
    dialog->ComboBoxFont->setCurrentIndex(Face("Alpha"));
    EXPECT_TRUE(dialog->HasRecentFonts());
    dialog->SpeedButtonClick();
    EXPECT_TRUE(dialog->recentItems[0]->isVisible());
    EXPECT_FALSE(dialog->recentItems[1]->isVisible());
    EXPECT_TRUE(dialog->recentItems[0]->isEnabled());
    EXPECT_FALSE(dialog->recentItems[3]->isEnabled());
    dialog->PopupMenu->hide();
    dialog->SelectRecentFont(2);
    EXPECT_EQ(dialog->ComboBoxFont->currentText(), QStringLiteral("Alpha"));
    dialog->recentItems[0]->trigger();
    EXPECT_EQ(dialog->ComboBoxFont->currentText(), QStringLiteral("Gamma"));
    main->recentFonts = {};
    EXPECT_FALSE(dialog->HasRecentFonts());
}

TEST_F(FormObjectTextTest, AddingATextObject)
{
    TMDIChild* window = NewVectorPage();
    dialog->ComboBoxFont->setCurrentIndex(Face("Gamma"));
    std::string during;
    AddText(120, 80, [&] {
        during = Names();
        dialog->Memo->setPlainText(QString::fromUtf8("漫画\n第二行"));
    });
    // While the dialog is open the object is already on the layer under a placeholder name; OK
    // renames it after the first memo line.
    EXPECT_EQ(during, "编辑中...|");
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    const CMangaVector& object = *layer->vectors.objects.Get(0);
    EXPECT_EQ(object.prop.name, "漫画");
    EXPECT_EQ(object.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(object.GetX(), 120);
    EXPECT_EQ(object.GetY(), 80);
    ASSERT_EQ(window->undo.GetCount(), 1);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Add Text)");
    EXPECT_EQ(main->recentFonts[0], "Gamma");
    EXPECT_TRUE(window->engine->modified);
}

TEST_F(FormObjectTextTest, AddingKeepsTheInsertPlaceAndCancelChangesNothing)
{
    TMDIChild* window = NewVectorPage();
    AddTexts(window, 5);
    // During the dialog the new object sits just before the last one, whichever object is current.
    // OK puts it right after the current one: current 3 gives index 4, where it already was, and
    // current 1 gives index 2. Cancel takes it out again.
    const struct {
        int32_t current;
        bool accept;
        std::string during, after;
    } cases[] = {
        { 3, true, "T0|T1|T2|T3|编辑中...|T4|", "T0|T1|T2|T3|new|T4|" },
        { 1, true, "T0|T1|T2|T3|编辑中...|T4|", "T0|T1|new|T2|T3|T4|" },
        { 1, false, "T0|T1|T2|T3|编辑中...|T4|", "T0|T1|T2|T3|T4|" },
    };
    for (const auto& c : cases) {
        // Brings the layer back to T0 to T4 for each row. Going down from the end keeps a removal
        // from shifting the indices still to be visited. The undo steps of earlier rows stay,
        // which is why the count is compared with steps.
        for (int32_t i = layer->vectors.objects.GetCount() - 1; i >= 0; --i)
            if (layer->vectors.objects.Get(i)->prop.name == "new")
                layer->vectors.RemoveAt(i);
        const int32_t steps = window->undo.GetCount();
        layer->vectors.SetActive(c.current);
        // Selects a second object besides the current one, so the single selection expected
        // afterwards shows that both OK and Cancel clear it.
        layer->vectors.SetSelected(c.current == 3 ? 1 : 3, true);
        std::string during;
        AddText(
            10, 20,
            [&] {
                during = Names();
                dialog->Memo->setPlainText(QStringLiteral("new"));
            },
            c.accept);
        EXPECT_EQ(during, c.during) << c.current;
        EXPECT_EQ(Names(), c.after) << c.current;
        EXPECT_EQ(window->undo.GetCount(), steps + (c.accept ? 1 : 0));
        // Only the new object, or the old current one alone, is selected.
        EXPECT_EQ(layer->vectors.CountSelected(), 1);
        if (!c.accept) {
            EXPECT_EQ(layer->vectors.objects.GetCurrentIndex(), 1);
        }
    }
}

TEST_F(FormObjectTextTest, AFullLayerTakesNoText)
{
    TMDIChild* window = NewVectorPage();
    // Fills the layer to 1024 objects, a count at which the panel refuses another one and opens no
    // dialog.
    for (int i = 0; i < 1024; ++i)
        window->engine->AddVectorObject(layer, i);
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
        shown = true;
        dialog->reject();
    });
    panel->AddTextObject(5, 5);
    EXPECT_FALSE(shown);
    EXPECT_EQ(layer->vectors.objects.GetCount(), 1024);
    EXPECT_EQ(window->undo.GetCount(), 0);
    // With no dialog run, the queued lambda has not fired yet. It refers to the local shown, so it
    // is run here while that variable still exists.
    QApplication::processEvents();
}

} // namespace
} // namespace kiln
