// The shape property dialog: which controls each kind is offered, the
// anti-aliasing rule, the opacity label, the line width with its unit and
// arrows, the round percentage, and every change written into the active
// object at once.
#include "dialogs/TFormObjectProperty.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "support/QtTestSuite.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Each test gets a fresh page holding one vector object, and the form reaches that page through
// its first callback. Tests read results back from object->prop, which shows whether an edit was
// written to the active object, while refits counts calls to the form's second callback. The page
// hands out the layer and object as plain pointers, so they are usable only while page lives.
class ObjectPropertyFormTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        page = std::make_unique<CMangaEngine>(nullptr, &system);
        ASSERT_TRUE(page->NewCanvas(64, 48, TLayerKind::Vector));
        page->SetDPI(254); // 100 pixels a centimetre
        layer = page->GetLayer(0);
        object = page->AddVectorObject(layer, 0);
        ASSERT_NE(object, nullptr);
        object->prop.kind = TMangaVectorKind::Rect;
        object->prop.name = "box";
        // The starting values are distinctive, so an unwanted write shows up: 200 is neither end
        // of the opacity range, and 0.35 appears as "35" in the round box.
        object->prop.alpha = 200;
        object->prop.lineWidth = 3;
        object->prop.color = 0xFF102030u;
        object->prop.roundRate = 0.35;
        form = std::make_unique<TFormObjectProperty>(
            nullptr, [this] { return page.get(); }, [this] { ++refits; });
    }
    // Changes only kind and round before loading the record into the form; every other property
    // carries over from SetUp or from earlier steps of the same test.
    void Open(TMangaVectorKind kind, bool round = false)
    {
        object->prop.kind = kind;
        object->prop.round = round;
        form->SetProps(*object);
    }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand. A missing item fails the test but returns only from this helper.
    void SelectRound(const char* item)
    {
        const int index = form->ComboBoxFillRound->findText(QString::fromLatin1(item));
        ASSERT_GE(index, 0);
        form->ComboBoxFillRound->setCurrentIndex(index);
        emit form->ComboBoxFillRound->activated(index);
    }

    CMangaSystem system;
    std::unique_ptr<CMangaEngine> page;
    CMangaLayer* layer = nullptr;
    CMangaVector* object = nullptr;
    // Declared after page and system so that it is destroyed before them; its callbacks also use
    // this fixture.
    std::unique_ptr<TFormObjectProperty> form;
    int refits = 0;
};

TEST_F(ObjectPropertyFormTest, EachKindIsOfferedItsControls)
{
    struct Case {
        TMangaVectorKind kind;
        bool round;
        // Expected state of the anti-aliasing box, the line width edit with its arrows, and the
        // round box with its percentage list.
        bool aa, width, roundBox;
    };
    const Case cases[] = {
        { TMangaVectorKind::Rect, false, false, false, true },
        { TMangaVectorKind::Rect, true, true, false, true },
        { TMangaVectorKind::FRect, false, false, true, false },
        { TMangaVectorKind::Poly, false, true, false, true },
        { TMangaVectorKind::Ellipse, true, true, false, false },
        { TMangaVectorKind::Line, false, true, true, false },
        { TMangaVectorKind::Stroke, false, true, true, false },
    };
    for (const Case& c : cases) {
        Open(c.kind, c.round);
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(form->CheckBoxAA->isEnabled(), c.aa) << kind;
        EXPECT_EQ(form->EditLineWidth->isEnabled(), c.width) << kind;
        EXPECT_EQ(form->UpDownLineWidth->isEnabled(), c.width) << kind;
        EXPECT_EQ(form->CheckBoxRound->isEnabled(), c.roundBox) << kind;
        EXPECT_EQ(form->ComboBoxFillRound->isEnabled(), c.roundBox) << kind;
        // The ellipse row loads round as true yet expects an unticked box, because a kind without
        // round corners never shows the tick.
        EXPECT_EQ(form->CheckBoxRound->isChecked(), c.round && c.roundBox) << kind;
    }
    // Loading writes nothing back.
    EXPECT_EQ(refits, 0);
    EXPECT_EQ(object->prop.alpha, 200);
}

TEST_F(ObjectPropertyFormTest, RoundCornersOfferAntiAliasingToRectangles)
{
    Open(TMangaVectorKind::Rect);
    ASSERT_FALSE(form->CheckBoxAA->isEnabled());
    QTest::mouseClick(form->CheckBoxRound, Qt::LeftButton);
    EXPECT_TRUE(form->CheckBoxAA->isEnabled());
    EXPECT_TRUE(object->prop.round);
    QTest::mouseClick(form->CheckBoxRound, Qt::LeftButton);
    EXPECT_FALSE(form->CheckBoxAA->isEnabled());
    EXPECT_FALSE(object->prop.round);
    // One refit for each of the two clicks.
    EXPECT_EQ(refits, 2);
    // A polygon keeps it whatever the corners.
    Open(TMangaVectorKind::Poly, true);
    QTest::mouseClick(form->CheckBoxRound, Qt::LeftButton);
    EXPECT_TRUE(form->CheckBoxAA->isEnabled());
}

TEST_F(ObjectPropertyFormTest, OpacityLabelRoundsToPercent)
{
    Open(TMangaVectorKind::Poly);
    // 128 of 255 is 50.2 percent and shows as 50%; 1 of 255 is 0.4 percent and shows as 0%.
    for (const auto& [value, text] : { std::pair { 128, "50%" }, { 255, "100%" }, { 0, "0%" }, { 1, "0%" } }) {
        form->alphaSlider.SetValue(0, value);
        form->Redraw();
        EXPECT_EQ(form->LabelAlpha->text().toStdString(), text) << value;
    }
}

TEST_F(ObjectPropertyFormTest, LineWidthUnitsAndArrows)
{
    Open(TMangaVectorKind::Line);
    EXPECT_EQ(form->EditLineWidth->text(), QStringLiteral("3"));
    // Entry 1 is centimetres: at 100 pixels a centimetre, 3 pixels read 0.03. Entry 0 is pixels.
    form->ComboBoxWidth->setCurrentIndex(1);
    form->ComboBoxWidthSelect();
    EXPECT_FALSE(form->UpDownLineWidth->isEnabled());
    EXPECT_EQ(form->EditLineWidth->text(), QStringLiteral("0.03"));
    form->UpDownLineWidthClick(1); // ignored in centimetres
    EXPECT_EQ(form->EditLineWidth->text(), QStringLiteral("0.03"));
    form->ComboBoxWidth->setCurrentIndex(0);
    form->ComboBoxWidthSelect();
    EXPECT_TRUE(form->UpDownLineWidth->isEnabled());

    form->EditLineWidth->setText(QStringLiteral("2"));
    // setText alone does not raise textEdited, so the object still has its old width here. The
    // arrow starts from the text, 2, and writes 1 to both the edit and the object.
    form->UpDownLineWidthClick(-1);
    EXPECT_EQ(form->EditLineWidth->text(), QStringLiteral("1"));
    EXPECT_EQ(object->prop.lineWidth, 1);
    // One pixel is the lower limit, so a further step down changes nothing.
    form->UpDownLineWidthClick(-1);
    EXPECT_EQ(form->EditLineWidth->text(), QStringLiteral("1"));
    form->UpDownLineWidthClick(1);
    EXPECT_EQ(object->prop.lineWidth, 2);
    // Not a whole number: the arrows leave it.
    form->EditLineWidth->setText(QStringLiteral("x"));
    form->UpDownLineWidthClick(1);
    EXPECT_EQ(form->EditLineWidth->text(), QStringLiteral("x"));
}

TEST_F(ObjectPropertyFormTest, TypedWidthsRoundAndHugeOnesStayInRange)
{
    Open(TMangaVectorKind::Line);
    // The rows share one object, so their order matters: 2.5 rounds up to 3, 1e12 is held at
    // INT32_MAX, and "abc" expects the value that 1e12 left behind.
    for (const auto& [typed, width] :
        { std::pair { "2.5", 3 }, { "7", 7 }, { "1e12", INT32_MAX }, { "abc", INT32_MAX }, { "inf", INT32_MAX } }) {
        form->EditLineWidth->setText(QString::fromLatin1(typed));
        // Stands in for the user's typing, which setText does not signal.
        emit form->EditLineWidth->textEdited(form->EditLineWidth->text());
        EXPECT_EQ(object->prop.lineWidth, width) << typed;
    }
    // An ellipse has no line width: OK leaves it.
    object->prop.lineWidth = 4;
    Open(TMangaVectorKind::Ellipse, true);
    form->EditLineWidth->setText(QStringLiteral("9"));
    // The copy starts with width 4, so a 9 taken from the edit would show. Its round flag must
    // also survive, although the ellipse's round box is unticked.
    TMangaVectorProp record = object->prop;
    form->GetProps(record);
    EXPECT_EQ(record.lineWidth, 4);
    EXPECT_TRUE(record.round);
    EXPECT_EQ(record.roundRate, 0.35);
}

TEST_F(ObjectPropertyFormTest, RoundPercentages)
{
    Open(TMangaVectorKind::Rect);
    EXPECT_EQ(form->ComboBoxFillRound->currentText(), QStringLiteral("35"));
    // Choosing a percentage also turns round corners on, which were off when the form was opened.
    SelectRound("60");
    EXPECT_TRUE(form->CheckBoxRound->isChecked());
    EXPECT_TRUE(object->prop.round);
    EXPECT_DOUBLE_EQ(object->prop.roundRate, 0.6);
    form->UpDownFillRoundClick(1);
    EXPECT_EQ(form->ComboBoxFillRound->currentText(), QStringLiteral("65"));
    EXPECT_DOUBLE_EQ(object->prop.roundRate, 0.65);
    // The arrow moves by 5, as from 60 to 65 above, but 98 stops at 100 instead of reaching 103.
    form->ComboBoxFillRound->setEditText(QStringLiteral("98"));
    form->UpDownFillRoundClick(1);
    EXPECT_EQ(form->ComboBoxFillRound->currentText(), QStringLiteral("100"));
}

TEST_F(ObjectPropertyFormTest, OpacityReleasedReachesTheActiveObject)
{
    Open(TMangaVectorKind::Poly);
    form->show();
    const NRECT& bar = form->alphaSlider.Bounds();
    // The middle of the bar stands for about half of 255, or 127.5; the check below allows 2
    // either way for whole-pixel positions.
    const QPoint at(bar.x + bar.width / 2, bar.y + 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, form->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(form.get(), &press);
    EXPECT_EQ(object->prop.alpha, 200); // only the release writes
    QMouseEvent release(QEvent::MouseButtonRelease, at, form->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(form.get(), &release);
    EXPECT_NEAR(object->prop.alpha, 128, 2);
    // Opacity is kept apart from the colour, whose top byte stays 0xFF.
    EXPECT_EQ(object->prop.color, 0xFF102030u);
    EXPECT_EQ(refits, 1);
    form->hide();
}

} // namespace
} // namespace kiln
