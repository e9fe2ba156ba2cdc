/*
 * Checks the boxes that ShowMessageBox puts up through QtMessageBox: their place, buttons, icon,
 * text and result. ShowMessageBox does not return until its box is closed, so each test first
 * queues a zero timer, which fires inside the box's event loop, inspects the box and closes it.
 * The fixture installs the backend for each test and holds what the last box showed.
 */
#include "platform_qt/QtMessageBox.h"

#include "support/QtTestSuite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class QtMessageBoxTest : public test::QtTestSuite {
protected:
    // Shows a box and, once it is up, hands it to answer, which closes it.
    MessageResult ShowAndAnswer(int icon, int buttons, const std::function<void(QMessageBox&)>& answer)
    {
        bool answered = false;
        // Must be queued before ShowMessageBox, which blocks. The locals captured by reference are
        // still alive when it fires, because this function is waiting in that call.
        QTimer::singleShot(0, [&] {
            if (QMessageBox* box = test::VisibleMessageBox()) {
                shownTitle_ = box->windowTitle();
                shownText_ = box->text();
                shownIcon_ = box->icon();
                shownButtons_ = box->standardButtons();
                shownOnTop_ = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                answered = true;
                // Comes last because it closes the box; what the tests compare later has been
                // copied into the fixture by then.
                answer(*box);
            }
        });
        const MessageResult result = ShowMessageBox(nullptr, "标题", "文字 <b>x</b>", icon, buttons);
        // Fails if the timer found no box, since the shown fields would then still hold the values
        // of an earlier one.
        EXPECT_TRUE(answered);
        return result;
    }

    static void PressEscape(QMessageBox& box)
    {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered straight to the box, so the test does not depend on which window has the
        // keyboard focus.
        QApplication::sendEvent(&box, &escape);
    }

    void SetUp() override { SetMessageBoxBackend(&backend_); }
    // The backend is a member of the fixture, so it is taken out before the fixture is destroyed.
    void TearDown() override { SetMessageBoxBackend(nullptr); }

    QtMessageBox backend_;
    QString shownTitle_, shownText_;
    QMessageBox::Icon shownIcon_ = QMessageBox::NoIcon;
    QMessageBox::StandardButtons shownButtons_;
    bool shownOnTop_ = false;
};

// A box without an owner shows over the program, centred on it: on the
// main window, or on the dialog that is open over it.
TEST_F(QtMessageBoxTest, ABoxWithoutOwnerCentresOnTheProgram)
{
    QMainWindow main;
    main.setGeometry(310, 170, 700, 500);
    main.show();
    QDialog dialog(&main);
    dialog.setGeometry(420, 260, 300, 200);
    // The first round has the main window alone; the second opens the dialog over it and expects
    // the box to move there.
    for (QWidget* expected : { static_cast<QWidget*>(&main), static_cast<QWidget*>(&dialog) }) {
        if (expected == &dialog) {
            dialog.setModal(true);
            // Unlike exec, show returns at once, so the box can be asked for while the dialog
            // stays open.
            dialog.show();
        }
        QWidget* parent = nullptr;
        QPoint centre;
        QTimer::singleShot(0, [&] {
            if (QMessageBox* box = test::VisibleMessageBox()) {
                parent = box->parentWidget();
                centre = box->frameGeometry().center();
                box->accept();
            }
        });
        ShowMessageBox(nullptr, "标题", "文字", kIconWarning, kButtonsOk);
        EXPECT_EQ(parent, expected);
        const QPoint want = expected->frameGeometry().center();
        // Manhattan length is |dx| + |dy|: being off by 2 pixels each way still passes, which
        // leaves room for rounding in the centring.
        EXPECT_LE((centre - want).manhattanLength(), 4) << centre.x() << "," << centre.y();
    }
    dialog.hide();
}

// A box asked for before its owner shows (the main window while the
// program starts) stands at the middle of the screen, not over the place the
// hidden window would take.
TEST_F(QtMessageBoxTest, ABoxOverAWindowNotShownYetCentresOnTheScreen)
{
    QMainWindow main;
    main.setGeometry(40, 30, 500, 300);
    // Starts as the main window, so the null expected below can only come from the timer having
    // seen the box.
    QWidget* parent = &main;
    QRect frame;
    QTimer::singleShot(0, [&] {
        if (QMessageBox* box = test::VisibleMessageBox()) {
            parent = box->parentWidget();
            frame = box->frameGeometry();
            box->accept();
        }
    });
    ShowMessageBox(&main, "标题", "文字", kIconWarning, kButtonsOk);
    EXPECT_EQ(parent, nullptr);
    const QPoint want = QApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((frame.center() - want).manhattanLength(), 4) << frame.x() << "," << frame.y();
}

TEST_F(QtMessageBoxTest, EveryButtonOfEverySetGivesItsResult)
{
    using SB = QMessageBox::StandardButton;
    struct Case {
        int buttons;
        SB press;
        MessageResult result;
    } cases[] = {
        { kButtonsOk, SB::Ok, kResultOk }, { kButtonsOkCancel, SB::Ok, kResultOk },
        { kButtonsOkCancel, SB::Cancel, kResultCancel }, { kButtonsYesNo, SB::Yes, kResultYes },
        { kButtonsYesNo, SB::No, kResultNo }, { kButtonsYesNoCancel, SB::Yes, kResultYes },
        { kButtonsYesNoCancel, SB::No, kResultNo }, { kButtonsYesNoCancel, SB::Cancel, kResultCancel },
        { kButtonsRetryCancel, SB::Retry, kResultRetry }, { kButtonsRetryCancel, SB::Cancel, kResultCancel },
        { 7, SB::Ok, kResultOk }, // an unknown set is OK alone
    };
    for (const Case& c : cases) {
        const auto result = ShowAndAnswer(kIconNone, c.buttons, [&](QMessageBox& box) {
            // An ASSERT macro returns from the function it stands in, here the lambda and not the
            // test; that works because the lambda returns void.
            ASSERT_NE(box.button(c.press), nullptr);
            box.button(c.press)->click();
        });
        EXPECT_EQ(result, c.result) << c.buttons << " " << c.press;
    }
}

TEST_F(QtMessageBoxTest, EscapeAnswersCancelWhereThereIsOne)
{
    // With OK alone, Escape gives OK, the one answer there is.
    struct Case {
        int buttons;
        MessageResult result;
    } cases[] = {
        { kButtonsOk, kResultOk },
        { kButtonsOkCancel, kResultCancel },
        { kButtonsYesNo, kResultNo }, // no Cancel: Escape takes the safe answer
        { kButtonsYesNoCancel, kResultCancel },
        { kButtonsRetryCancel, kResultCancel },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowAndAnswer(kIconWarning, c.buttons, PressEscape), c.result) << c.buttons;
}

TEST_F(QtMessageBoxTest, ShowsCaptionPlainTextIconAndButtons)
{
    struct Case {
        int icon;
        QMessageBox::Icon shown;
    } cases[] = {
        { kIconInformation, QMessageBox::Information },
        { kIconWarning, QMessageBox::Warning },
        { kIconQuestion, QMessageBox::Question },
        { 9, QMessageBox::NoIcon },
    };
    for (const Case& c : cases) {
        ShowAndAnswer(c.icon, kButtonsYesNoCancel, PressEscape);
        EXPECT_EQ(shownIcon_, c.shown) << c.icon;
    }
    // These fields hold the last box of the loop; caption, text and buttons were the same for each
    // case.
    EXPECT_EQ(shownTitle_, QStringLiteral("标题"));
    EXPECT_EQ(shownText_, QStringLiteral("文字 <b>x</b>"));
    EXPECT_EQ(shownButtons_, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The progress window stays on top; a box under it could have its
    // buttons hidden.
    EXPECT_TRUE(shownOnTop_);
}

} // namespace
} // namespace kiln
