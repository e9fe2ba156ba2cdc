// Every window of the program, shown on a page: each control it shows was
// put in its place (by its window's own code or by a layout), none left at
// the corner with the size a new widget is born with; and each window
// is built as the artist knows it: its controls' places, captions, ranges
// and tick marks, and its menus' items, against the account kept in
// tests/data/app/windows/ (PW_UPDATE_GOLDEN=1 writes it anew).
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "dialogs/TFloatingPanel.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/WindowState.h"
#include "platform_qt/CBitmapWindow.h"
#include "support/KeptAccount.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace kiln {
namespace {

class FormPlacementTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        // Numbers in captions read as on the machine the account was kept on.
        QLocale::setDefault(QLocale(QLocale::English));
        StartMainWindow({});
    }
    void TearDown() override
    {
        test::MenuRoadSuite::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    // Calls visit for every window of the form table, shown on a page, and
    // hides again what was hidden.
    template <class Visit> int ForEachWindow(Visit visit)
    {
        int windows = 0;
        for (QWidget* form : main->forms) {
            if (!form)
                continue;
            const bool shown = form->isVisible();
            if (!shown)
                form->show();
            QApplication::processEvents();
            ++windows;
            visit(*form);
            if (!shown)
                form->hide();
        }
        return windows;
    }
};

using test::OwnControl;
using test::Text;

// Moved where it belongs (a label's size is fitted to its caption when
// shown). The brush window's preview band is the one control only ever
// sized, at its client area's corner.
bool Placed(const QWidget& widget)
{
    return widget.testAttribute(Qt::WA_Moved)
        || (widget.objectName() == QLatin1String("PanelBrush") && widget.testAttribute(Qt::WA_Resized));
}

void CollectUnplaced(const QWidget& parent, std::string& out)
{
    for (QObject* child : parent.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        if (OwnControl(*widget) && !Placed(*widget)) {
            out += "  " + widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ") in "
                + parent.objectName().toStdString() + " at " + std::to_string(widget->x()) + ","
                + std::to_string(widget->y()) + " " + std::to_string(widget->width()) + "x"
                + std::to_string(widget->height()) + "\n";
        }
        CollectUnplaced(*widget, out);
    }
}

TEST_F(FormPlacementTest, EveryShownControlOfEveryWindowWasPlaced)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    std::string unplaced;
    const int windows = ForEachWindow([&](QWidget& form) {
        std::string own;
        CollectUnplaced(form, own);
        if (!own.empty())
            unplaced += form.objectName().toStdString() + ":\n" + own;
    });
    EXPECT_EQ(unplaced, "");
    EXPECT_GE(windows, 60);
}

void DescribeActions(const QWidget& owner, const std::string& indent, std::ostringstream& out)
{
    for (QAction* action : owner.actions()) {
        if (action->isSeparator()) {
            out << indent << "---\n";
            continue;
        }
        out << indent << Text(action->text());
        if (!action->objectName().isEmpty())
            out << " " << action->objectName().toStdString();
        if (action->isCheckable())
            out << " checkable";
        if (!action->shortcut().isEmpty())
            out << " " << action->shortcut().toString(QKeySequence::PortableText).toStdString();
        out << "\n";
        if (QMenu* menu = action->menu())
            DescribeActions(*menu, indent + "  ", out);
    }
}

// Whether a caption is a read-out of a value (digits in it): values follow
// what the program did before the window opened, captions do not.
bool ReadOut(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// How one control is built, and the controls it holds: what its window's
// code gives it once, not the values and states that follow what the
// artist did before (those are the business of each window's own tests).
void DescribeChildren(const QWidget& widget, const std::string& indent, std::ostringstream& out);

// How often the owner's named timers tick: the pace of a window's previews,
// read-outs and pop-ups.
void DescribeTimers(
    const QObject& owner, Qt::FindChildOptions where, const std::string& indent, std::ostringstream& out)
{
    for (const QTimer* timer : owner.findChildren<QTimer*>(QString(), where))
        if (!timer->objectName().isEmpty() && !timer->objectName().startsWith(QLatin1String("qt_")))
            out << indent << "QTimer " << timer->objectName().toStdString() << " every " << timer->interval() << " ms"
                << (timer->isSingleShot() ? " once" : "") << "\n";
}

void Describe(const QWidget& widget, const std::string& indent, std::ostringstream& out)
{
    out << indent << widget.metaObject()->className();
    if (!widget.objectName().isEmpty())
        out << " " << widget.objectName().toStdString();
    // Places a layout gives and sizes fitted to a caption follow the font;
    // what the window's code sets does not.
    if (!test::LaidOut(widget) && !widget.isWindow()) {
        out << " @" << widget.x() << "," << widget.y();
        if (widget.testAttribute(Qt::WA_Resized))
            out << " " << widget.width() << "x" << widget.height();
    }
    // A control that paints its own ground over what lies under it.
    if (widget.autoFillBackground() && !widget.isWindow())
        out << " filled";
    // A panel's title names what it shows at the moment.
    if (widget.isWindow() && !qobject_cast<const TFloatingPanel*>(&widget))
        out << " " << Text(widget.windowTitle());
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && !ReadOut(label->text()))
        out << " " << Text(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        out << " " << Text(button->text());
        if (button->isCheckable())
            out << " checkable";
    }
    // Which button Enter presses: the default one, or one that takes Enter
    // once it has the focus.
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        out << (button->isDefault() ? " default" : "") << (button->autoDefault() ? " auto-default" : "");
    if (const auto* spin = qobject_cast<const QSpinBox*>(&widget)) {
        out << " in " << spin->minimum() << ".." << spin->maximum();
        if (spin->singleStep() != 1)
            out << " step " << spin->singleStep();
    }
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(&widget))
        out << " in " << spin->minimum() << ".." << spin->maximum() << " step " << spin->singleStep();
    // A box that shows a value it does not take typed.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget); spin && spin->isReadOnly())
        out << " read-only";
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget); edit && edit->isReadOnly())
        out << " read-only";
    // A text box: whether it takes typing, whether long lines wrap or run
    // on under a scroll bar.
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget)) {
        out << (text->isReadOnly() ? " read-only" : "")
            << (text->lineWrapMode() == QPlainTextEdit::NoWrap ? " no-wrap" : " wraps");
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget)) {
        out << (text->isReadOnly() ? " read-only" : "")
            << (text->lineWrapMode() == QTextEdit::NoWrap ? " no-wrap" : " wraps");
    }
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(&widget);
        area && !qobject_cast<const QHeaderView*>(&widget)) {
        const auto policy = [](Qt::ScrollBarPolicy p) {
            return p == Qt::ScrollBarAlwaysOn ? "always" : p == Qt::ScrollBarAlwaysOff ? "never" : "";
        };
        if (*policy(area->horizontalScrollBarPolicy()))
            out << " across " << policy(area->horizontalScrollBarPolicy());
        if (*policy(area->verticalScrollBarPolicy()))
            out << " down " << policy(area->verticalScrollBarPolicy());
    }

    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget);
        slider && !qobject_cast<const QScrollBar*>(&widget))
        out << " in " << slider->minimum() << ".." << slider->maximum();
    if (const auto* slider = qobject_cast<const QSlider*>(&widget);
        slider && slider->tickPosition() != QSlider::NoTicks)
        out << " ticks " << slider->tickInterval() << (slider->tickPosition() == QSlider::TicksBelow ? " below" : "");
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget);
        slider && !qobject_cast<const QScrollBar*>(&widget) && (slider->singleStep() != 1 || slider->pageStep() != 10))
        out << " steps " << slider->singleStep() << "/" << slider->pageStep();
    // A closed list's entries as built; the lists that follow the machine
    // or the artist's files are left out, and the layer panel's blend list
    // is filled for the active layer.
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget); combo && !test::FollowsTheMachine(*combo)
        && !(combo->objectName() == QLatin1String("ComboBoxMode")
            && widget.window()->objectName() == QLatin1String("FormLayer"))) {
        out << (combo->isEditable() ? " editable" : "") << " [";
        for (int i = 0; i < combo->count(); ++i)
            out << (i ? "|" : "") << combo->itemText(i).toStdString();
        out << "]";
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        out << " " << Text(group->title()) << (group->isCheckable() ? " checkable" : "");
    out << "\n";
    if (widget.isWindow())
        DescribeTimers(widget, Qt::FindChildrenRecursively, indent + "  ", out);
    if (qobject_cast<const QMenuBar*>(&widget))
        DescribeActions(widget, indent + "  ", out);
    // A spin box's or combo box's own parts say nothing more.
    if (qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QComboBox*>(&widget))
        return;
    DescribeChildren(widget, indent + "  ", out);
}

// The window's own controls below the widget.
void DescribeChildren(const QWidget& widget, const std::string& indent, std::ostringstream& out)
{
    test::ForEachOwnControl(widget, [&](const QWidget& control) { Describe(control, indent, out); });
}

TEST_F(FormPlacementTest, EveryWindowIsBuiltAsTheArtistKnowsIt)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    const auto check = [](const std::string& name, const std::string& account) {
        const std::string path = std::string(PW_TEST_DATA) + "/app/windows/" + name + ".txt";
        const std::optional<std::string> kept = test::KeptAccount(path, account);
        ASSERT_TRUE(kept) << path;
        EXPECT_EQ(account, *kept) << name;
    };
    ForEachWindow([&](QWidget& form) {
        std::ostringstream out;
        Describe(form, "", out);
        check(form.objectName().toStdString(), out.str());
    });
    std::ostringstream menu;
    DescribeActions(*main->menuBar(), "", menu);
    check("MainMenu", menu.str());
    std::ostringstream timers;
    DescribeTimers(*main, Qt::FindDirectChildrenOnly, "", timers);
    check("MainTimers", timers.str());
}

// Every dialog's cancel button closes it, answered as cancelled. The
// brightness/contrast form is made with the others, but nothing opens it
// and its buttons do nothing.
TEST_F(FormPlacementTest, EveryDialogsCancelButtonClosesItCancelled)
{
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    std::string stayed;
    int dialogs = 0;
    for (QWidget* form : main->forms) {
        auto* dialog = qobject_cast<QDialog*>(form);
        if (!dialog || dialog->objectName() == QLatin1String("FormFilterContrast"))
            continue;
        QPushButton* cancel = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Cancel") || button->text() == QString::fromUtf8("取消"))
                cancel = button;
        if (!cancel)
            continue;
        ++dialogs;
        dialog->setResult(QDialog::Accepted);
        dialog->open();
        QApplication::processEvents();
        if (!cancel->isVisible() || !cancel->isEnabled()) {
            stayed += dialog->objectName().toStdString() + " (no cancel shown)\n";
            dialog->hide();
            continue;
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
        QApplication::processEvents();
        if (dialog->isVisible() || dialog->result() != QDialog::Rejected)
            stayed += dialog->objectName().toStdString() + "\n";
        dialog->hide();
    }
    EXPECT_EQ(stayed, "");
    EXPECT_GE(dialogs, 20);
}

// A start is a first start in a process of its own: the tests before in
// this one leave what the program keeps for the session (a filter's last
// values) behind, so the account is taken in a child of this executable.
TEST_F(FormPlacementTest, EveryWindowStartsAsAFirstStartSetsIt)
{
    if (!std::getenv("PW_FIRST_START_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PW_FIRST_START_CHILD"), QStringLiteral("1"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=FormPlacementTest.EveryWindowStartsAsAFirstStartSetsIt") });
        ASSERT_TRUE(child.waitForFinished(300000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    ASSERT_NE(test::NewPageOfSize(*main, "640", "480", 2), nullptr);
    std::ostringstream shown;
    for (QWidget* form : main->forms)
        if (form)
            shown << form->objectName().toStdString() << (form->isVisible() ? " shown\n" : " hidden\n");
    test::DescribeActionStates(*main->menuBar(), "", shown);
    test::DescribeTimers(*main, shown);
    test::ExpectKeptAccount(std::string(PW_TEST_DATA) + "/app/first_start/MainMenu.txt", shown.str());
    ForEachWindow([&](QWidget& form) {
        test::TickTimers(form);
        std::ostringstream out;
        test::DescribeState(form, form, "", out);
        test::DescribeTimers(form, out);
        test::ExpectKeptAccount(
            std::string(PW_TEST_DATA) + "/app/first_start/" + form.objectName().toStdString() + ".txt", out.str());
    });
}

} // namespace
} // namespace kiln
