// The web export options dialog of the form table: the largest sides held
// to 5000 pixels and kept equal while "宽高一致" is ticked.
#include "app/works/TFormProjectWeb.h"

#include "app/mainwindow/TMainForm.h"

#include "app/MenuRoad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// A side's text replaced by typing, as the user does.
void Type(QComboBox* side, const char* text)
{
    side->setFocus();
    side->lineEdit()->selectAll();
    QTest::keyClick(side->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(side->lineEdit(), QString::fromLatin1(text));
}

std::string Text(const QComboBox* side)
{
    return side->currentText().toStdString();
}

class ProjectWebTest : public test::MenuRoadSuite { };

TEST_F(ProjectWebTest, SidesAreHeldTo5000AndKeptEqualWhileTicked)
{
    StartMainWindow({});
    auto* form = qobject_cast<TFormProjectWeb*>(main->FindForm("FormProjectWeb"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "导出WEB所用作品");
    EXPECT_EQ(Text(form->ComboBoxWidth), "512");
    EXPECT_EQ(Text(form->ComboBoxHeight), "512");
    EXPECT_EQ(form->ComboBoxBpp->currentIndex(), -1);
    EXPECT_TRUE(form->CheckBoxAspect->isChecked());
    EXPECT_TRUE(form->CheckBoxCut->isChecked());
    EXPECT_FALSE(form->CheckBoxNombre->isChecked());
    EXPECT_TRUE(form->CheckBoxIgnoreHalftone->isChecked());
    EXPECT_TRUE(form->CheckBoxIgnoreLayercolor->isChecked());

    form->show();
    Type(form->ComboBoxWidth, "6000");
    EXPECT_EQ(Text(form->ComboBoxWidth), "5000");
    EXPECT_EQ(Text(form->ComboBoxHeight), "5000");
    // The height follows a text that is no number as well.
    Type(form->ComboBoxHeight, "7x");
    EXPECT_EQ(Text(form->ComboBoxWidth), "7x");
    // A listed size picked.
    form->ComboBoxWidth->setCurrentIndex(2);
    emit form->ComboBoxWidth->activated(2);
    EXPECT_EQ(Text(form->ComboBoxHeight), "1000");

    // On the box itself: the middle of the control lies beyond its caption.
    QTest::mouseClick(form->CheckBoxAspect, Qt::LeftButton, {}, QPoint(6, form->CheckBoxAspect->height() / 2));
    ASSERT_FALSE(form->CheckBoxAspect->isChecked());
    Type(form->ComboBoxHeight, "9999");
    EXPECT_EQ(Text(form->ComboBoxHeight), "5000");
    EXPECT_EQ(Text(form->ComboBoxWidth), "1000");
    Type(form->ComboBoxWidth, "640");
    EXPECT_EQ(Text(form->ComboBoxWidth), "640");
    EXPECT_EQ(Text(form->ComboBoxHeight), "5000");
    form->hide();
}

} // namespace
} // namespace kiln
