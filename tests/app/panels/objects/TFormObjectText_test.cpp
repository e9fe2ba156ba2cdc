// The text object dialog by name: faces and vertical columns, the size
// warning, the step arrows, typed numbers, the preview's timing and its
// target, loading an object, the recent fonts; and adding a text object
// through the object panel, OK and Cancel, at the insert place.
#include "app/panels/objects/TFormObjectText.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "app/shell/ShellSteps.h"
#include "dialogs/ChooseColorDialog.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "lists/PanelText.h"
#include "platform/Clock.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"
#include "vector/CTextBalloon.h"

#include "app/CaptionLog.h"
#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
namespace {

uint32_t g_now = 1000;
uint32_t Now()
{
    return g_now;
}

const QString kWarning = QString::fromUtf8("超过了最大字体大小(512px)");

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
        QTimer::singleShot(0, dialog, [this, act, accept] {
            act();
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        panel->AddTextObject(x, y);
    }
    // A page with one text object, the dialog opened on it with text.
    CMangaVector* OpenOnOneText(const QString& text)
    {
        AddTexts(NewVectorPage(), 1);
        CMangaVector* object = layer->vectors.objects.Get(0);
        dialog->previewObject = object;
        dialog->Memo->setPlainText(text);
        return object;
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
    dialog->StepSize(1);
    EXPECT_EQ(dialog->ComboBoxSize->currentText(), QStringLiteral("72.5"));
    EXPECT_EQ(dialog->StatusBar->currentMessage(), kWarning);
    dialog->hide();

    using Step = void (*)(TFormObjectText&, int);
    const Step size = [](TFormObjectText& d, int n) { d.StepSize(n); };
    const Step charMargin = [](TFormObjectText& d, int n) { d.StepCharMargin(n); };
    const Step lineMargin = [](TFormObjectText& d, int n) { d.StepLineMargin(n); };
    const struct {
        QComboBox* box;
        Step step;
        const char* from;
        int steps;
        const char* to;
    } cases[] = {
        { dialog->ComboBoxSize, size, "0.8", -1, "0.5" },
        { dialog->ComboBoxSize, size, "0.5", -1, "0.5" },
        { dialog->ComboBoxSize, size, "10", 1, "10.5" },
        { dialog->ComboBoxSize, size, "abc", 1, "abc" },
        { dialog->ComboBoxCharMargin, charMargin, "0", -1, "-0.5" },
        { dialog->ComboBoxCharMargin, charMargin, "0.114", 1, "0.61" },
        { dialog->ComboBoxLineMargin, lineMargin, "1.25", 1, "1.75" },
        { dialog->ComboBoxLineMargin, lineMargin, "", 1, "" },
    };
    for (const auto& c : cases) {
        c.box->setEditText(QString::fromLatin1(c.from));
        c.step(*dialog, c.steps);
        EXPECT_EQ(c.box->currentText().toStdString(), c.to) << c.from;
    }
}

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
    dialog->CheckBoxEdge->setChecked(true);
    dialog->UpDownEdge->setValue(7);
    dialog->LoadFromObject(object);
    EXPECT_FALSE(dialog->CheckBoxEdge->isChecked());
    EXPECT_EQ(dialog->UpDownEdge->value(), 1);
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
    EXPECT_EQ(object.balloon->edgeWidth, 0);
    EXPECT_NEAR(object.balloon->rotation, 57.0 * 3.14159265358979 / 180.0, 1e-9);
    EXPECT_EQ(object.balloon->Face(), "Gamma");

    // Each style box shows the object's own: two loads of opposite styles,
    // so that no box can keep what it showed before.
    for (const bool on : { true, false }) {
        auto styled = std::make_shared<CTextBalloon>(*object.balloon);
        styled->bold = !on;
        styled->italic = on;
        styled->underline = on;
        styled->strikeOut = !on;
        styled->vertical = on;
        object.balloon = styled;
        dialog->LoadFromObject(object);
        EXPECT_EQ(dialog->CheckBoxBold->isChecked(), !on) << on;
        EXPECT_EQ(dialog->CheckBoxItalic->isChecked(), on) << on;
        EXPECT_EQ(dialog->CheckBoxUnder->isChecked(), on) << on;
        EXPECT_EQ(dialog->CheckBoxStrike->isChecked(), !on) << on;
        EXPECT_EQ(dialog->CheckBoxColumn->isChecked(), on) << on;
    }

    // A face this machine lacks leaves the chosen font in the box.
    auto missing = std::make_shared<CTextBalloon>(*object.balloon);
    missing->SetFont("Not Installed", 0);
    object.balloon = missing;
    dialog->LoadFromObject(object);
    EXPECT_EQ(dialog->ComboBoxFont->currentText(), QStringLiteral("Gamma"));
}

TEST_F(FormObjectTextTest, PreviewRestsFiveHundredMillisecondsAndWritesTheOpenedObject)
{
    TMDIChild* window = NewVectorPage();
    AddTexts(window, 3);
    layer->vectors.SetActive(2);
    CMangaVector* opened = layer->vectors.objects.Get(1);
    dialog->previewObject = opened;
    dialog->Memo->setPlainText(QStringLiteral("start"));
    dialog->show();
    dialog->previewPending = false;
    g_now = 1000;
    dialog->Memo->setPlainText(QStringLiteral("typed"));
    ASSERT_TRUE(dialog->previewPending);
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
    g_now = 3000;
    dialog->TimerTimer();
    EXPECT_EQ(opened->prop.name, "typed");
    dialog->CheckBoxPreview->setChecked(true);
    EXPECT_EQ(opened->prop.name, "later");
    EXPECT_TRUE(opened->balloon->bold);
    dialog->hide();
    dialog->previewObject = nullptr;
}

// Digits typed into the size and spacing boxes reach the box as a key press
// reaches it (the combo box, which passes them on to its line edit), and the
// preview redraws the object after the rest, without Enter or leaving the box.
TEST_F(FormObjectTextTest, TypedDigitsInTheNumberBoxesRedrawThePreview)
{
    CMangaVector* opened = OpenOnOneText(QStringLiteral("漫画 text\nline two"));
    dialog->ComboBoxSize->setEditText(QStringLiteral("12"));
    dialog->show();
    g_now = 1000;
    dialog->TimerTimer();
    dialog->ApplyPreview();
    ASSERT_EQ(opened->balloon->size, 12.0);
    const struct {
        QComboBox* box;
        const char* typed;
        double size, chars, lines;
    } cases[] = {
        { dialog->ComboBoxSize, "37", 37, 0, 0 },
        { dialog->ComboBoxCharMargin, "3", 37, 3, 0 },
        { dialog->ComboBoxLineMargin, "5", 37, 3, 5 },
    };
    for (const auto& c : cases) {
        const int32_t width = opened->image32.Width() + opened->image8.Width() + opened->image1.Width();
        const int32_t height = opened->image32.Height() + opened->image8.Height() + opened->image1.Height();
        c.box->setFocus();
        c.box->lineEdit()->selectAll();
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        ASSERT_EQ(c.box->currentText(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(dialog->previewPending) << c.typed;
        g_now += 501;
        dialog->TimerTimer();
        EXPECT_FALSE(dialog->previewPending) << c.typed;
        EXPECT_EQ(opened->balloon->size, c.size) << c.typed;
        EXPECT_EQ(opened->balloon->charMargin, c.chars) << c.typed;
        EXPECT_EQ(opened->balloon->lineMargin, c.lines) << c.typed;
        // The object's raster was drawn again at the new numbers.
        EXPECT_NE(std::pair(width, height),
            std::pair(opened->image32.Width() + opened->image8.Width() + opened->image1.Width(),
                opened->image32.Height() + opened->image8.Height() + opened->image1.Height()))
            << c.typed;
    }
    dialog->hide();
    dialog->previewObject = nullptr;
}

TEST_F(FormObjectTextTest, RecentFontsMenu)
{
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

TEST_F(FormObjectTextTest, RecentFontItemsByName)
{
    // Gaps between the names, the current face in the middle, an
    // uninstalled face, and the tenth place used.
    main->recentFonts = { "", "Gamma", "", "Missing", "Alpha", "", "", "", "", "@Beta" };
    dialog->ComboBoxFont->setCurrentIndex(Face("Alpha"));
    dialog->CheckBoxColumn->setChecked(false);
    const int alpha = Face("Alpha");
    dialog->lastFontIndex = alpha;
    dialog->SpeedButtonClick();
    EXPECT_TRUE(dialog->PopupMenu->isVisible());
    const struct {
        const char* caption;
        bool visible;
        bool enabled;
    } items[10] = {
        { "", false, true },
        { "Gamma", true, true },
        { "", false, true },
        { "Missing", true, true },
        { "Alpha", true, false },
        { "", false, true },
        { "", false, true },
        { "", false, true },
        { "", false, true },
        { "@Beta", true, true },
    };
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(dialog->recentItems[i]->text().toStdString(), items[i].caption) << i;
        EXPECT_EQ(dialog->recentItems[i]->isVisible(), items[i].visible) << i;
        // Qt reads a hidden action as disabled: only shown ones tell.
        if (items[i].visible) {
            EXPECT_EQ(dialog->recentItems[i]->isEnabled(), items[i].enabled) << i;
        }
    }
    dialog->PopupMenu->hide();

    // The uninstalled face, picked from its item: no face, no column, no
    // remembered index, no preview waiting.
    dialog->previewPending = false;
    dialog->recentItems[3]->trigger();
    EXPECT_EQ(dialog->ComboBoxFont->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(dialog->lastFontIndex, alpha);
    EXPECT_FALSE(dialog->previewPending);
    // The last place, a vertical face: chosen as from the list.
    dialog->recentItems[9]->trigger();
    EXPECT_EQ(dialog->ComboBoxFont->currentText(), QStringLiteral("@Beta"));
    EXPECT_TRUE(dialog->CheckBoxColumn->isChecked());
    EXPECT_EQ(dialog->lastFontIndex, Face("@Beta"));
    EXPECT_TRUE(dialog->previewPending);
    // Showing again follows the new current face.
    dialog->SpeedButtonClick();
    EXPECT_TRUE(dialog->recentItems[4]->isEnabled());
    EXPECT_FALSE(dialog->recentItems[9]->isEnabled());
    dialog->PopupMenu->hide();
}

TEST_F(FormObjectTextTest, SeveralTextsHideTheMemoKeepOkAndPreviewNothing)
{
    TMDIChild* window = NewVectorPage();
    AddTexts(window, 3);
    layer->vectors.SetActive(2);
    layer->vectors.SetSelected(0, true);
    CMangaVector* current = layer->vectors.objects.Get(2);
    auto sized = std::make_shared<CTextBalloon>();
    sized->size = 14;
    current->balloon = sized;
    // As the property command opens it on several texts.
    dialog->previewObject = current;
    dialog->Memo->clear();
    dialog->Memo->hide();
    dialog->CheckBoxBold->setChecked(false);
    dialog->show();
    dialog->BitBtnOk->setEnabled(false);
    dialog->TimerTimer();
    EXPECT_TRUE(dialog->BitBtnOk->isEnabled());

    // A text left in the hidden memo by an earlier use reaches none of them:
    // not with changes applied at once, after the rest, nor from a colour.
    dialog->Memo->setPlainText(QStringLiteral("left over"));
    dialog->CheckBoxBold->setChecked(true);
    dialog->ComboBoxSize->setEditText(QStringLiteral("30"));
    dialog->SchedulePreview();
    g_now += 600;
    dialog->TimerTimer();
    EXPECT_FALSE(dialog->previewPending);
    dialog->textColour = 0xFF405060u;
    dialog->ApplyPreview();
    for (int32_t i = 0; i < 3; ++i) {
        const CMangaVector& object = *layer->vectors.objects.Get(i);
        EXPECT_FALSE(object.balloon->bold) << i;
        EXPECT_EQ(object.prop.name, "T" + std::to_string(i));
        EXPECT_NE(object.prop.color, 0xFF405060u) << i;
    }
    EXPECT_EQ(current->balloon->size, 14);

    // The memo shown again and empty: OK is off.
    dialog->Memo->clear();
    dialog->Memo->show();
    dialog->TimerTimer();
    EXPECT_FALSE(dialog->BitBtnOk->isEnabled());
    dialog->hide();
    dialog->previewObject = nullptr;
}

// The colour dialog, once it is up: what it showed, then the answer.
void AnswerColourDialog(QColor* shown, std::optional<QColor> choose)
{
    QTimer::singleShot(0, [shown, choose] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QColorDialog*>(w); box && box->isVisible()) {
                *shown = box->currentColor();
                if (choose) {
                    box->setCurrentColor(*choose);
                    box->accept();
                } else {
                    box->reject();
                }
                return;
            }
    });
}

TEST_F(FormObjectTextTest, ColourSwatchesOpenTheColourDialogAndPreview)
{
    ResetCustomColours();
    TMDIChild* window = NewVectorPage();
    AddTexts(window, 1);
    CMangaVector* object = layer->vectors.objects.Get(0);
    object->prop.color = 0xFF000000u;
    dialog->previewObject = object;
    dialog->Memo->clear();
    dialog->CheckBoxEdge->setChecked(true);
    dialog->UpDownEdge->setValue(3);
    dialog->Memo->setPlainText(QStringLiteral("ink"));
    dialog->show();
    dialog->TimerTimer();
    ASSERT_TRUE(dialog->PanelEdge->isVisible());
    // A half-transparent start: the chosen colour comes back opaque.
    dialog->textColour = 0x80102030u;
    dialog->edgeColour = 0xFFA0B0C0u;

    // Cancel first: the edge swatch still shows the colour of the showing.
    const struct {
        CBitmapWindow* box;
        uint32_t TFormObjectText::*field;
        QColor shown;
        std::optional<QColor> choose;
        uint32_t after;
        bool previewed;
    } cases[] = {
        { dialog->PaintBoxEdge, &TFormObjectText::edgeColour, QColor(0xA0, 0xB0, 0xC0), std::nullopt, 0xFFA0B0C0u,
            false },
        { dialog->PaintBoxColor, &TFormObjectText::textColour, QColor(0x10, 0x20, 0x30), QColor(0x12, 0x34, 0x56),
            0xFF123456u, true },
        { dialog->PaintBoxEdge, &TFormObjectText::edgeColour, QColor(0xA0, 0xB0, 0xC0), QColor(0xC8, 0x64, 0x0A),
            0xFFC8640Au, true },
    };
    for (const auto& c : cases) {
        QColor shown;
        AnswerColourDialog(&shown, c.choose);
        QTest::mousePress(c.box, Qt::LeftButton, {}, QPoint(10, 12));
        EXPECT_EQ(shown, c.shown) << c.after;
        EXPECT_EQ(dialog->*c.field, c.after);
        EXPECT_EQ(object->prop.name, c.previewed ? "ink" : "T0") << c.after;
        // Two red frames around the colour, repainted in either outcome.
        const QImage swatch = c.box->grab().toImage();
        for (const auto& [x, y, pixel] : { std::tuple { 0, 0, 0xFFFF0000u }, std::tuple { 23, 23, 0xFFFF0000u },
                 std::tuple { 1, 22, 0xFFFF0000u }, std::tuple { 2, 2, c.after }, std::tuple { 21, 12, c.after } })
            EXPECT_EQ(swatch.pixel(x, y), pixel) << c.after << " at " << x << "," << y;
    }
    // Each chosen colour reached the object at once; the cancelled one
    // changed nothing.
    EXPECT_EQ(object->prop.color, 0xFF123456u);
    EXPECT_EQ(object->balloon->edgeColor, 0xFFC8640Au);
    EXPECT_EQ(object->balloon->edgeWidth, 3);
    dialog->hide();
    dialog->previewObject = nullptr;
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

// Lines with nothing on them are no text: OK stays off and its button
// makes no object; one character on any line is enough.
TEST_F(FormObjectTextTest, BlankLinesAloneLeaveOkOff)
{
    NewVectorPage();
    const struct {
        const char* text;
        bool ok;
    } cases[] = { { "\n\n", false }, { "\n", false }, { "\n\nx", true }, { " \n", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (int32_t i = layer->vectors.objects.GetCount() - 1; i >= 0; --i)
            layer->vectors.RemoveAt(i);
        bool enabled = !c.ok;
        // The button pressed; a dialog it did not close is cancelled.
        QTimer::singleShot(0, dialog, [&] {
            dialog->Memo->setPlainText(QString::fromUtf8(c.text));
            dialog->TimerTimer();
            enabled = dialog->BitBtnOk->isEnabled();
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        panel->AddTextObject(30, 40);
        EXPECT_EQ(enabled, c.ok);
        EXPECT_EQ(layer->vectors.objects.GetCount(), c.ok ? 1 : 0);
    }
}

// Nothing in the dialog calls its tick by hand: its own timer turns OK off
// for blank text and on for a character, shows the edge panel when the edge
// box is ticked, and previews the typed text once it has rested.
TEST_F(FormObjectTextTest, TheDialogsOwnTimerFollowsTheTextTheEdgeBoxAndThePreview)
{
    NewVectorPage();
    std::vector<std::string> seen;
    QTimer::singleShot(0, dialog, [&] {
        const auto waitFor = [&](const char* what, auto done) {
            const bool met = QTest::qWaitFor(done, test::kEventWaitMs);
            if (met)
                seen.push_back(what);
            return met;
        };
        dialog->CheckBoxPreview->setChecked(true);
        dialog->Memo->setPlainText(QStringLiteral("\n"));
        if (waitFor("blank: OK off", [&] { return !dialog->BitBtnOk->isEnabled(); })) {
            dialog->CheckBoxEdge->setChecked(true);
            dialog->Memo->setPlainText(QStringLiteral("ink"));
            g_now += 501;
            if (waitFor("a character: OK on", [&] { return dialog->BitBtnOk->isEnabled(); })
                && waitFor("edge panel shown", [&] { return dialog->PanelEdge->isVisible(); }))
                waitFor("preview", [&] { return Names() == "ink|"; });
        }
        dialog->reject();
    });
    panel->AddTextObject(30, 40);
    EXPECT_EQ(
        seen, (std::vector<std::string> { "blank: OK off", "a character: OK on", "edge panel shown", "preview" }));
    EXPECT_EQ(layer->vectors.objects.GetCount(), 0);
}

TEST_F(FormObjectTextTest, AddingKeepsTheInsertPlaceAndCancelChangesNothing)
{
    TMDIChild* window = NewVectorPage();
    AddTexts(window, 5);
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
        for (int32_t i = layer->vectors.objects.GetCount() - 1; i >= 0; --i)
            if (layer->vectors.objects.Get(i)->prop.name == "new")
                layer->vectors.RemoveAt(i);
        const int32_t steps = window->undo.GetCount();
        layer->vectors.SetActive(c.current);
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
    // The cancelled stand-in left no mark behind: choosing all chooses the
    // five objects.
    QAction* all = panel->findChild<QAction*>(QStringLiteral("SelectAllItem"));
    ASSERT_NE(all, nullptr);
    emit panel->SelectItem->aboutToShow();
    all->trigger();
    EXPECT_EQ(layer->vectors.CountSelected(), 5);
}

TEST_F(FormObjectTextTest, AFullLayerTakesNoText)
{
    TMDIChild* window = NewVectorPage();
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
    QApplication::processEvents();
}

// A text typed into a new vector page through the shown main window, and
// taken away again.
class TextRoadTest : public test::MenuRoadSuite {
protected:
    void TearDown() override
    {
        services.panelText.SetWriter(nullptr);
        MenuRoadSuite::TearDown();
    }
    test::CaptionLog rows;
};

TEST_F(TextRoadTest, TypedTextStandsAtTheViewCentreAndUndoTakesItAway)
{
    services.panelText.SetWriter(&rows);
    StartMainWindow({});
    auto* panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
    auto* dialog = qobject_cast<TFormObjectText*>(main->FindForm("FormObjectText"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(dialog, nullptr);
    TMDIChild* window = test::NewPageFromDialog(*main, 9, 3);
    ASSERT_NE(window, nullptr);
    CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer && layer->IsVector());
    Pick("ViewZoom100Item", "ViewItem");
    main->TimerWatchTimer();
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("图层信息/ 矢量"));
    auto* list = panel->findChild<CBitmapWindow*>(QStringLiteral("ClientArea"));
    ASSERT_NE(list, nullptr);
    const QImage emptyList = list->grab().toImage();
    const int inkBefore = test::CountDark(Shown(*window));

    // The dialog as a hand meets it: the text comes through the input
    // method, OK is clicked once the timer has seen it.
    bool recentOn = true, okOn = false;
    QTimer::singleShot(0, dialog, [&] {
        recentOn = dialog->SpeedButton->isEnabled();
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8("漫画"));
        QApplication::sendEvent(dialog->Memo, &typed);
        dialog->TimerTimer();
        okOn = dialog->BitBtnOk->isEnabled();
        SaveScreenshot(dialog->grab().toImage(), "text-dialog");
        rows.captions.clear();
        QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    emit panel->ObjectItem->aboutToShow();
    QAction* add = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAddNameItem"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    EXPECT_EQ(add->text(), QString::fromUtf8("文字(&T)"));
    add->trigger();
    QApplication::processEvents();

    EXPECT_FALSE(recentOn); // no face used yet
    EXPECT_TRUE(okOn);
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    const CMangaVector& text = *layer->vectors.objects.Get(0);
    EXPECT_EQ(text.prop.name, "漫画");
    EXPECT_EQ(text.prop.kind, TMangaVectorKind::Text);
    ASSERT_TRUE(text.balloon);
    EXPECT_EQ(text.balloon->GetLineCount(), 1);
    EXPECT_EQ(text.balloon->GetLine(0), "漫画");
    // Its corner lies where the middle of the view shows the page.
    const QPoint corner = OnWindow(*window, text.GetX(), text.GetY());
    const QPoint middle(
        window->view.GetWidth() / 2 + window->view.presentX, window->view.GetHeight() / 2 + window->view.presentY);
    EXPECT_LE((corner - middle).manhattanLength(), 2) << corner.x() << "," << corner.y();
    EXPECT_TRUE(rows.Wrote("漫画"));
    EXPECT_NE(list->grab().toImage(), emptyList);
    const QImage withText = Shown(*window);
    EXPECT_GT(test::CountDark(withText), inkBefore);
    SaveScreenshot(main->grab().toImage(), "text-added");
    EXPECT_EQ(main->recentFonts[0], dialog->ComboBoxFont->currentText().toStdString());
    ASSERT_TRUE(window->undo.CanUndo());
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Add Text)");

    rows.captions.clear();
    Pick("EditUndoItem", "EditItem");
    layer = window->engine->GetActiveLayer(); // a whole-layer step makes it anew
    main->TimerWatchTimer();
    EXPECT_EQ(layer->vectors.objects.GetCount(), 0);
    EXPECT_FALSE(rows.Wrote("漫画"));
    EXPECT_EQ(list->grab().toImage(), emptyList);
    EXPECT_EQ(test::CountDark(Shown(*window)), inkBefore);
}

// The text box fills the dialog below the rows shown, down to the status
// bar, when the dialog is made larger or smaller.
TEST_F(FormObjectTextTest, TheTextBoxFillsAResizedDialog)
{
    OpenOnOneText(QStringLiteral("ink"));
    dialog->CheckBoxEdge->setChecked(true);
    dialog->show();
    dialog->TimerTimer();
    for (const QSize size : { QSize(640, 430), QSize(500, 290) }) {
        dialog->resize(size);
        const QRect memo = dialog->Memo->geometry();
        EXPECT_EQ(memo.top(), dialog->PanelEdge->geometry().bottom() + 1) << size.width();
        EXPECT_EQ(memo.width(), size.width());
        EXPECT_EQ(memo.bottom() + 1, dialog->StatusBar->geometry().top()) << size.width();
        EXPECT_EQ(dialog->StatusBar->geometry().bottom() + 1, size.height()) << size.width();
    }
    dialog->hide();
}

// The edge width box runs from 1 to 64 pixels: the arrow keys stop at
// either end, a typed width past the end stops there too, and the text
// object previewed takes the box's width.
TEST_F(FormObjectTextTest, TheEdgeWidthStaysWithinOneToSixtyFourPixels)
{
    CMangaVector* object = OpenOnOneText(QStringLiteral("ink"));
    dialog->CheckBoxEdge->setChecked(true);
    dialog->show();
    dialog->TimerTimer();
    ASSERT_TRUE(dialog->PanelEdge->isVisible());
    QSpinBox* box = dialog->UpDownEdge;
    box->setFocus();
    const struct {
        int start;
        Qt::Key key;
        int presses, shown;
    } cases[] = {
        { 2, Qt::Key_Down, 3, 1 },
        { 62, Qt::Key_Up, 5, 64 },
        { 5, Qt::Key_Up, 2, 7 },
    };
    for (const auto& c : cases) {
        box->setValue(c.start);
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(box, c.key);
        EXPECT_EQ(box->value(), c.shown) << c.start;
    }
    for (const char* typed : { "0", "99" }) {
        box->setValue(7);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QTest::keyClick(box, Qt::Key_Enter);
        EXPECT_LE(box->value(), 64) << typed;
        EXPECT_GE(box->value(), 1) << typed;
    }
    dialog->ApplyPreview();
    EXPECT_EQ(object->balloon->edgeWidth, box->value());
    dialog->hide();
    dialog->previewObject = nullptr;
}

} // namespace
} // namespace kiln
