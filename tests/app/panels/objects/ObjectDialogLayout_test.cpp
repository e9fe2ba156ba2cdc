// The object dialogs and the layer property dialog as a hand meets them:
// every named control of each, in each of its states (the text dialog with
// and without its edge row), stands whole inside the box that holds it and
// covers no other control of that box, so none hides a neighbour's edge or
// takes its clicks.
#include "app/mainwindow/TMainForm.h"
#include "app/panels/objects/TFormObjectText.h"

#include "app/LayerPanelFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kiln {
namespace {

std::string Where(const QWidget& control)
{
    const QRect r = control.geometry();
    return control.objectName().toStdString() + " (" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " "
        + std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

// What the form's named controls cover of one another or of their box's
// outside, one line each; empty when each stands clear.
std::set<std::string> Crowding(const QWidget& form)
{
    std::set<std::string> faults;
    std::vector<QWidget*> named;
    for (QWidget* control : form.findChildren<QWidget*>())
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_"))
            && control->isVisibleTo(&form) && !control->isWindow() && control->parentWidget()
            && !control->parentWidget()->objectName().startsWith(QLatin1String("qt_"))
            && !qobject_cast<QLabel*>(control))
            named.push_back(control);
    const std::string title = form.objectName().toStdString() + "/";
    for (size_t i = 0; i < named.size(); ++i) {
        const QWidget& a = *named[i];
        if (!a.parentWidget()->rect().contains(a.geometry()))
            faults.insert(title + Where(a) + " outside " + a.parentWidget()->objectName().toStdString());
        for (size_t j = i + 1; j < named.size(); ++j) {
            const QWidget& b = *named[j];
            if (a.parentWidget() == b.parentWidget() && a.geometry().intersects(b.geometry()))
                faults.insert(title + Where(a) + " covers " + Where(b));
        }
    }
    return faults;
}

class ObjectDialogLayoutTest : public test::LayerPanelSuite {
protected:
    void SetUp() override
    {
        test::LayerPanelSuite::SetUp();
        StartWithPage({ "FormLayer", "FormLayerProperty", "FormObject", "FormObjectText", "FormObjectFiller",
            "FormFillerProperty", "FormObjectProperty", "FormObjectImg", "FormObjectAdd", "FormObjectComic",
            "FormKomaDiv" });
    }
};

TEST_F(ObjectDialogLayoutTest, EveryNamedControlStandsClearOfItsNeighbours)
{
    const char* names[] = { "FormLayerProperty", "FormObjectText", "FormObjectFiller", "FormFillerProperty",
        "FormObjectProperty", "FormObjectImg", "FormObjectAdd", "FormObjectComic", "FormKomaDiv" };
    std::set<std::string> faults;
    int seen = 0;
    for (const char* name : names) {
        QWidget* form = main->FindForm(name);
        if (!form)
            continue;
        ++seen;
        form->show();
        QApplication::processEvents();
        faults.merge(Crowding(*form));
        // The text dialog's edge row shows below its top row at the
        // dialog's next tick after the edge box is ticked, the text box
        // giving way to it, and goes again when it is cleared.
        if (auto* text = qobject_cast<TFormObjectText*>(form)) {
            QTest::mouseClick(text->CheckBoxEdge, Qt::LeftButton, {}, QPoint(6, 10));
            ASSERT_TRUE(text->CheckBoxEdge->isChecked());
            text->TimerTimer();
            EXPECT_TRUE(text->PanelEdge->isVisible());
            faults.merge(Crowding(*form));
            QTest::mouseClick(text->CheckBoxEdge, Qt::LeftButton, {}, QPoint(6, 10));
            text->TimerTimer();
            EXPECT_FALSE(text->PanelEdge->isVisible());
            EXPECT_EQ(text->Memo->geometry().top(), text->PanelEdge->geometry().top());
            faults.merge(Crowding(*form));
        }
        form->hide();
    }
    EXPECT_EQ(seen, static_cast<int>(std::size(names)));
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

} // namespace
} // namespace kiln
