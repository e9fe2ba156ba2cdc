// The manuscript guide dialog as a user meets it: the object menu's
// "漫画辅助线(&C)..." adding a guide, a guide's properties, the templates,
// typed sizes and what a size that is no number leaves alone.
#include "app/panels/objects/TFormObjectComic.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObject.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace kiln {
namespace {

// A field's text replaced by typing, as the user does. QTest types ASCII
// only, so each character goes as a key press and release carrying its
// text, Chinese included.
void Type(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    // Backspace removes the selected text before the loop, so an empty text, for which the loop
    // sends nothing, still leaves the field empty.
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : QString::fromUtf8(text)) {
        // The key code is 0 because only the text matters: QLineEdit inserts what the event
        // carries, so no keyboard layout is needed for Chinese.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
}

// A click on the box of a check box: its middle may lie beyond a short
// caption, where a click does nothing.
void Tick(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it is
// emitted here by hand; without it a slot on that signal would not run.
void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// toStdString gives UTF-8, so the result compares directly with the Chinese literals and prints
// readably when a check fails.
std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// Gives each test a main window, a new page and an empty active vector layer. The helpers either
// go through the dialog (AddGuide, EditGuide) or write to the layer directly (PutGuide,
// ClearLayer), and the tests compare the two sides.
class ComicGuideRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({});
        dialog = qobject_cast<TFormObjectComic*>(main->FindForm("FormObjectComic"));
        panel = qobject_cast<TFormObject*>(main->FindForm("FormObject"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(panel, nullptr);
        window = test::NewPageOfSize(*main, "1200", "1700");
        ASSERT_NE(window, nullptr);
        int32_t index = 0;
        layer = window->engine->AddVectorLayer(&index);
        // Made active so that a test can find the layer again through GetActiveLayer once undo has
        // replaced the object behind the pointer.
        window->engine->SetActiveLayer(index);
    }
    // While the dialog is up, hand runs on it, then OK (or Cancel).
    void WhenShown(std::function<void(TFormObjectComic&)> hand, bool accept)
    {
        TFormObjectComic* form = dialog;
        // Must be armed before the command that opens the dialog: the zero timer fires once an
        // event loop runs, by which time the dialog is up. Everything is captured by value because
        // WhenShown has returned by then.
        QTimer::singleShot(0, form, [form, hand, accept] {
            ASSERT_TRUE(form->isVisible());
            // A failed ASSERT inside hand leaves only hand, so the button below is still clicked
            // and the dialog does not stay open.
            if (hand)
                hand(*form);
            if (accept)
                QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
            else
                QTest::mouseClick(form->BitBtnCancel, Qt::LeftButton);
        });
    }
    // The object menu's "漫画辅助线(&C)...", as picked from the panel.
    void AddGuide(std::function<void(TFormObjectComic&)> hand, bool accept = true)
    {
        // The menu itself is never popped up, so its signal is emitted by hand, letting whatever
        // listens to it prepare the items before the enabled check.
        emit panel->ObjectItem->aboutToShow();
        QAction* item = panel->ObjectItem->findChild<QAction*>(QStringLiteral("ObjectAddComicItem"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // Armed only after the checks on the item: an ASSERT that fails above returns from this
        // helper with no timer left waiting for a dialog.
        WhenShown(std::move(hand), accept);
        item->trigger();
        QApplication::processEvents();
    }
    // The panel's property command on the guide at index (a double click).
    void EditGuide(int32_t index, std::function<void(TFormObjectComic&)> hand, bool accept = true)
    {
        layer->vectors.SelectOnly(index);
        WhenShown(std::move(hand), accept);
        panel->ShowObjectProperty(index);
        QApplication::processEvents();
    }
    void ClearLayer()
    {
        // Lets one test run many cases on the same page, each with its guide at index 0 again.
        while (layer->vectors.objects.GetCount() > 0)
            layer->vectors.RemoveAt(0);
    }
    CMangaVector* Last() const
    {
        const int32_t count = layer->vectors.objects.GetCount();
        // Null on an empty layer, so callers that dereference the result must know an object is
        // there.
        return count ? layer->vectors.objects.Get(count - 1) : nullptr;
    }
    // A guide as a page file may hold it, named name.
    CMangaVector& PutGuide(const std::string& name, const TComicGuideProp& sizes)
    {
        // Inserted at the current count, that is at the end, where Last() finds it. It goes
        // straight to the engine, and the properties test relies on this leaving no undo step.
        CMangaVector* object = window->engine->AddVectorObject(layer, layer->vectors.objects.GetCount());
        object->InitComicGuide(name);
        // Set after InitComicGuide, so the sizes given here are the ones that stand whatever that
        // call fills in.
        object->prop.comicGuide = sizes;
        object->owner = window->engine.get();
        return *object;
    }

    TFormObjectComic* dialog = nullptr;
    TFormObject* panel = nullptr;
    TMDIChild* window = nullptr;
    // Not owned, and stale after an undo that rebuilds the layer; a test must fetch it again
    // before calling Last() or any other helper that uses it.
    CMangaLayer* layer = nullptr;
};

// Follows one guide from template to layer, then opens the dialog a second time to see which
// values carry over.
TEST_F(ComicGuideRoadTest, ATemplateFillsTheSizesAndTheSpreadAndKeepsTheBleed)
{
    AddGuide([](TFormObjectComic& form) {
        EXPECT_EQ(form.windowTitle().toStdString(), "漫画辅助线属性");
        EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(Text(form.EditName), "Custom");
        EXPECT_EQ(form.ComboBoxTemplate->currentIndex(), -1);
        EXPECT_FALSE(form.EditOpen->isEnabled());
        EXPECT_FALSE(form.UpDownOpen->isEnabled());
        // Typed before the template is chosen, so the 7 still shown afterwards proves that the
        // template left the bleed alone.
        Type(form.EditCut, "7");
        Choose(form.ComboBoxTemplate, 3);
        EXPECT_EQ(Text(form.EditName), "同人志用 (跨页)");
        EXPECT_EQ(Text(form.EditInnerWidth), "15.0");
        EXPECT_EQ(Text(form.EditInnerHeight), "22.0");
        EXPECT_EQ(Text(form.EditOuterWidth), "18.2");
        EXPECT_EQ(Text(form.EditOuterHeight), "25.7");
        EXPECT_TRUE(form.CheckBoxOpen->isChecked());
        EXPECT_TRUE(form.EditOpen->isEnabled());
        EXPECT_TRUE(form.LabelOpenMm->isEnabled());
        EXPECT_EQ(form.UpDownCut->value(), 7);
        Type(form.EditOpen, "-12");
        // Typing in a size: the sizes are no template's now.
        Type(form.EditOuterHeight, "25.8");
        // Index -1 means no template is chosen. The other sizes stay as the template filled them;
        // only the outer height goes from 25.7 to 25.8.
        EXPECT_EQ(form.ComboBoxTemplate->currentIndex(), -1);
    });
    ASSERT_EQ(layer->vectors.objects.GetCount(), 1);
    const CMangaVector& guide = *Last();
    EXPECT_EQ(guide.prop.kind, TMangaVectorKind::Comic);
    EXPECT_EQ(guide.prop.name, "同人志用 (跨页)");
    const TComicGuideProp& sizes = guide.prop.comicGuide;
    EXPECT_EQ(sizes.innerWidth, 15.0);
    EXPECT_EQ(sizes.innerHeight, 22.0);
    EXPECT_EQ(sizes.outerWidth, 18.2);
    EXPECT_EQ(sizes.outerHeight, 25.8);
    EXPECT_TRUE(sizes.open);
    // The spins count millimetres and the guide holds centimetres: 7 becomes 0.7 and -12 becomes
    // -1.2. The scaling may differ in the last bit, hence the tolerant comparison, while the typed
    // sizes above must match exactly.
    EXPECT_DOUBLE_EQ(sizes.cutSize, 0.7);
    EXPECT_DOUBLE_EQ(sizes.openOffset, -1.2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Add Template)");

    // The next guide starts from these sizes, named "Custom" again.
    AddGuide(
        [](TFormObjectComic& form) {
            EXPECT_EQ(Text(form.EditName), "Custom");
            // 25.8 is the edited height, not the template's 25.7, so the dialog starts from what
            // was accepted last.
            EXPECT_EQ(Text(form.EditOuterHeight), "25.8");
            EXPECT_EQ(form.UpDownCut->value(), 7);
            EXPECT_TRUE(form.CheckBoxOpen->isChecked());
        },
        false);
    EXPECT_EQ(layer->vectors.objects.GetCount(), 1);
}

// Every template fills an upright page, the outer frame round the inner
// one; the spread templates are their page templates with the spread box
// ticked. A template whose width and height were swapped would lay the
// manuscript on its side.
TEST_F(ComicGuideRoadTest, EveryTemplateIsAnUprightPageAndTheSpreadsRepeatTheirPages)
{
    // Cancelled at the end, since the test only reads what each choice puts into the fields.
    AddGuide(
        [](TFormObjectComic& form) {
            struct Sizes {
                std::string name;
                double innerWidth, innerHeight, outerWidth, outerHeight;
                bool spread;
            };
            std::vector<Sizes> seen;
            for (int i = 0; i < form.ComboBoxTemplate->count(); ++i) {
                Choose(form.ComboBoxTemplate, i);
                const auto cm = [](const QLineEdit* edit) { return edit->text().toDouble(); };
                seen.push_back({ Text(form.EditName), cm(form.EditInnerWidth), cm(form.EditInnerHeight),
                    cm(form.EditOuterWidth), cm(form.EditOuterHeight), form.CheckBoxOpen->isChecked() });
                // The reference holds only until the next push_back, which may move the elements,
                // so it is used within this turn alone.
                const Sizes& t = seen.back();
                EXPECT_EQ(t.name, form.ComboBoxTemplate->itemText(i).toStdString());
                EXPECT_LT(t.innerWidth, t.innerHeight) << t.name;
                EXPECT_LT(t.outerWidth, t.outerHeight) << t.name;
                EXPECT_LT(t.innerWidth, t.outerWidth) << t.name;
                EXPECT_LT(t.innerHeight, t.outerHeight) << t.name;
                EXPECT_EQ(t.spread, t.name.find("跨页") != std::string::npos) << t.name;
            }
            // Fatal, because the loop below indexes up to seen[3]: the pages are 0 and 1, their
            // spreads 2 and 3.
            ASSERT_EQ(seen.size(), 4u);
            for (int page : { 0, 1 }) {
                const Sizes &one = seen[page], &two = seen[page + 2];
                EXPECT_EQ(std::tie(one.innerWidth, one.innerHeight, one.outerWidth, one.outerHeight),
                    std::tie(two.innerWidth, two.innerHeight, two.outerWidth, two.outerHeight))
                    << two.name;
            }
        },
        false);
}

TEST_F(ComicGuideRoadTest, AGuidesPropertiesOpenRoundedAndSaveAsOneStep)
{
    // Values that do not fit the fields exactly: 21.004 opens as "21.00", and -0.25 cm is -2.5 mm,
    // between two steps of the spin.
    PutGuide("B5", { 18.0, 25.25, 21.004, 29.7, 0.3, true, -0.25 });
    EditGuide(
        0,
        [](TFormObjectComic& form) {
            EXPECT_EQ(Text(form.EditName), "B5");
            EXPECT_EQ(Text(form.EditInnerWidth), "18.00");
            EXPECT_EQ(Text(form.EditInnerHeight), "25.25");
            EXPECT_EQ(Text(form.EditOuterWidth), "21.00");
            EXPECT_EQ(Text(form.EditOuterHeight), "29.70");
            // 0.3 cm and -0.25 cm: 3 and -3 millimetres, halves away from 0.
            EXPECT_EQ(form.UpDownCut->value(), 3);
            EXPECT_EQ(form.UpDownOpen->value(), -3);
            EXPECT_TRUE(form.CheckBoxOpen->isChecked());
            EXPECT_TRUE(form.UpDownOpen->isEnabled());
            Type(form.EditInnerWidth, "17.5");
            Type(form.EditName, "B5 改");
        },
        false);
    const CMangaVector& guide = *Last();
    // Cancel must drop the typed 17.5 and the new name, and leave no undo step behind.
    EXPECT_EQ(guide.prop.comicGuide.innerWidth, 18.0);
    EXPECT_EQ(guide.prop.name, "B5");
    EXPECT_EQ(window->undo.GetCount(), 0);

    EditGuide(0, [](TFormObjectComic& form) {
        Type(form.EditInnerWidth, "17.5");
        Type(form.EditName, "B5 改");
        // The guide was put with its spread on, so this click turns it off.
        Tick(form.CheckBoxOpen);
        EXPECT_FALSE(form.UpDownOpen->isEnabled());
    });
    EXPECT_EQ(Last()->prop.name, "B5 改");
    EXPECT_EQ(Last()->prop.comicGuide.innerWidth, 17.5);
    EXPECT_FALSE(Last()->prop.comicGuide.open);
    // The offset is saved even with the spread off, and as the spin showed it: -0.25 opened as -3
    // mm and comes back as -0.3.
    EXPECT_DOUBLE_EQ(Last()->prop.comicGuide.openOffset, -0.3);
    EXPECT_TRUE(window->engine->modified);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Comic Template");
    Pick("EditUndoItem", "EditItem");
    layer = window->engine->GetActiveLayer(); // a whole-layer step makes it anew
    // A single undo restores the name, the width and the spread together, which shows that OK
    // recorded them as one step.
    EXPECT_EQ(Last()->prop.name, "B5");
    EXPECT_EQ(Last()->prop.comicGuide.innerWidth, 18.0);
    EXPECT_TRUE(Last()->prop.comicGuide.open);
}

// The accepted fields are taken in order up to the first bad one. Here the inner width comes
// before the bad inner height and is saved; the outer width, bleed and spread come after it and
// keep their old values although they were changed.
TEST_F(ComicGuideRoadTest, ASizeThatIsNoNumberKeepsItAndEveryLaterField)
{
    const TComicGuideProp before { 18.0, 27.0, 22.0, 31.0, 0.5, false, 0.4 };
    // The last three parse as numbers but are no sizes a guide can have.
    const char* const texts[] = { "abc", "", "1e999", "nan", "inf", "-inf" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ClearLayer();
        PutGuide("G", before);
        EditGuide(0, [text](TFormObjectComic& form) {
            Type(form.EditInnerWidth, "16.5");
            Type(form.EditInnerHeight, text);
            Type(form.EditOuterWidth, "30");
            Type(form.EditCut, "9");
            Tick(form.CheckBoxOpen);
        });
        const TComicGuideProp& after = Last()->prop.comicGuide;
        // 16.5 replaces 18.0 even though the next field fails: the sizes already taken are not
        // rolled back.
        EXPECT_EQ(after.innerWidth, 16.5);
        EXPECT_EQ(after.innerHeight, 27.0);
        EXPECT_EQ(after.outerWidth, 22.0);
        EXPECT_EQ(after.outerHeight, 31.0);
        EXPECT_FALSE(after.open);
        // The typed 9 would have been 0.9; the old 0.5 shows that the bleed was not reached.
        EXPECT_EQ(after.cutSize, 0.5);
        EXPECT_EQ(after.openOffset, 0.4);
    }
}

// The bleed spin runs from 1 to 100 and the offset spin from -100 to 100. Values past an end open
// at that end, and a NaN opens at the lower one.
TEST_F(ComicGuideRoadTest, BleedAndOffsetBeyondTheSpinsFromAPageFileOpenAtTheirEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In millimetres 4e9 cm is 4e10, more than a 32-bit int holds, and converting such a double to
    // int is undefined in C++, so the limit has to come before the conversion. 10.05 cm is 100.5
    // mm, just past the upper end.
    const struct {
        double cut, offset;
        int cutShown, offsetShown;
    } cases[] = {
        { 1e300, -1e300, 100, -100 },
        { -1e300, 1e300, 1, 100 },
        { 4e9, -4e9, 100, -100 },
        { nan, nan, 1, -100 },
        { 0.0, 10.05, 1, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        ClearLayer();
        PutGuide("G", { 18.0, 27.0, 22.0, 31.0, c.cut, true, c.offset });
        EditGuide(
            0,
            [&c](TFormObjectComic& form) {
                // Capturing c by reference is sound here, as EditGuide returns only after the
                // dialog's turn, within the same pass of the loop.
                EXPECT_EQ(form.UpDownCut->value(), c.cutShown);
                EXPECT_EQ(form.UpDownOpen->value(), c.offsetShown);
            },
            false);
    }
}

} // namespace
} // namespace kiln
