#include "app/mainwindow/TMainForm.h"
#include "app/shell/Application.h"
#include "app/shell/TFormProgress.h"

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Monitors.h"
#include "util/AppMessageBox.h"
#include "util/Progress.h"

#include "support/PoolThreads.h"
#include "support/QtTestSuite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace kiln {
namespace {

uint32_t g_now = 0;
uint32_t FakeClock()
{
    return g_now;
}

// A top-level window standing for the main window: it counts the input it
// is given while a run is under way.
class OtherWindow : public QPushButton {
public:
    OtherWindow() { resize(80, 30); }
    int clicks = 0, keys = 0, closes = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QPushButton::closeEvent(event);
    }
};

class TFormProgressTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        g_now += 100000; // every test starts with a due report
        SetTickSource(&FakeClock);
        form_ = std::make_unique<TFormProgress>();
        SetProgressWindow(form_.get());
    }
    void TearDown() override
    {
        EndProgress();
        form_.reset();
        SetTickSource(nullptr);
    }

    // Advances the clock and sends one due report of kind 0.
    bool PercentAfter(uint32_t ms, double percent)
    {
        g_now += ms;
        return ReportProgressPercent(GetProgressCallback(), percent);
    }

    static void PostClick(QWidget* target)
    {
        const QPointF at(5, 5);
        QCoreApplication::postEvent(target,
            new QMouseEvent(
                QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(target,
            new QMouseEvent(
                QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    std::unique_ptr<TFormProgress> form_;
};

TEST_F(TFormProgressTest, HasItsCaptions)
{
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("正在处理..."));
    EXPECT_EQ(form_->BitBtnCancel->text(), QStringLiteral("停止"));
    EXPECT_EQ(form_->ProgressBar->maximum(), 100);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(TFormProgressTest, CancellableRunAppearsOnlyAfterOneSecond)
{
    BeginProgress(true);
    EXPECT_TRUE(form_->BitBtnCancel->isEnabled());
    EXPECT_TRUE(PercentAfter(500, 10));
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(PercentAfter(500, 20)); // exactly 1000 ms: not yet
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(PercentAfter(100, 30));
    EXPECT_TRUE(form_->isVisible());
    EndProgress();
    EXPECT_FALSE(form_->isVisible());

    // A short run never shows it.
    BeginProgress(true);
    EXPECT_TRUE(PercentAfter(400, 50));
    EXPECT_TRUE(PercentAfter(400, 90));
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(TFormProgressTest, RunThatCannotBeStoppedShowsAtOnce)
{
    BeginProgress(false);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->BitBtnCancel->isEnabled());
}

TEST_F(TFormProgressTest, PercentShowsBarAndRemainingTime)
{
    BeginProgress(false);
    const ProgressCallback callback = GetProgressCallback();
    TProgressInfo info;

    g_now += 3000;
    info.percent = 25.9; // the bar rounds
    EXPECT_TRUE(callback(info));
    EXPECT_EQ(form_->ProgressBar->value(), 26);
    // 3 s for 25.9 %: 11583 ms in all, 8583 ms left.
    EXPECT_EQ(form_->StatusBar->currentMessage(), QStringLiteral("25.90 % (剩余 8 秒 )"));

    info.percent = 25.4;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 25);
    info.percent = 25;
    callback(info);
    EXPECT_EQ(form_->StatusBar->currentMessage(), QStringLiteral("25.00 % (剩余 0 秒 )"))
        << "a lower percentage starts the estimate afresh";

    g_now += 1000;
    info.percent = 50;
    callback(info);
    EXPECT_EQ(form_->StatusBar->currentMessage(), QStringLiteral("50.00 % (剩余 1 秒 )"));

    info.percent = 0;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 0);
    EXPECT_EQ(form_->StatusBar->currentMessage(), QString());

    // Values no operation should send still give a sane bar.
    info.percent = 1e300;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 100);
    info.percent = -5;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 0);
}

TEST_F(TFormProgressTest, CountAndTickShowElapsedTime)
{
    BeginProgress(false);
    const ProgressCallback callback = GetProgressCallback();
    TProgressInfo info;
    info.kind = 1;
    info.current = 2;
    info.total = 3; // 66.7 %
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 67);
    info.current = 3;
    info.total = 4;
    g_now += 2500;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 75);
    EXPECT_EQ(form_->StatusBar->currentMessage(), QStringLiteral("3/4 : 经过 2 秒"));

    info.current = 0;
    info.total = 0; // counts as 1
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 0);
    EXPECT_EQ(form_->StatusBar->currentMessage(), QStringLiteral("0/1 : 经过 2 秒"));

    info.kind = 2;
    info.tick = 250;
    g_now += 1000;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 50);
    EXPECT_EQ(form_->StatusBar->currentMessage(), QStringLiteral("经过 3 秒"));
    info.tick = -1;
    callback(info);
    EXPECT_EQ(form_->ProgressBar->value(), 99);
}

TEST_F(TFormProgressTest, StopMakesTheNextDueReportFail)
{
    BeginProgress(true);
    EXPECT_TRUE(PercentAfter(1500, 10));
    ASSERT_TRUE(form_->isVisible());

    // The click arrives while the report handles pending events.
    PostClick(form_->BitBtnCancel);
    EXPECT_TRUE(PercentAfter(100, 20));
    EXPECT_TRUE(form_->cancelRequested);

    EXPECT_TRUE(PercentAfter(50, 30)) << "not due: no one asks the window";
    EXPECT_FALSE(PercentAfter(50, 30));
    EXPECT_TRUE(ReportProgressCount(GetProgressCallback(), 1, 2)) << "not due";
    g_now += 100;
    EXPECT_FALSE(ReportProgressCount(GetProgressCallback(), 1, 2));
    EndProgress();

    BeginProgress(true);
    EXPECT_TRUE(PercentAfter(100, 10));
}

TEST_F(TFormProgressTest, OtherWindowsGetNoInputWhileARunHandlesEvents)
{
    OtherWindow other;
    other.show();
    QObject::connect(&other, &QPushButton::clicked, [&] { ++other.clicks; });
    int timerRuns = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerRuns; });
    timer.start(0);
    ClearKeyState();

    BeginProgress(false);
    PostClick(&other);
    QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
    QCoreApplication::postEvent(&other, new QCloseEvent);
    EXPECT_TRUE(PercentAfter(100, 10));

    EXPECT_GT(timerRuns, 0);
    EXPECT_EQ(other.clicks, 0);
    EXPECT_EQ(other.keys, 0);
    EXPECT_EQ(other.closes, 0);
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(IsKeyDown(VK_SHIFT)) << "the key table still follows the keyboard";
    QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier));
    DisableProgressCancel();
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    EndProgress();

    // After the run the window takes input again.
    PostClick(&other);
    QCoreApplication::processEvents();
    EXPECT_EQ(other.clicks, 1);
}

TEST_F(TFormProgressTest, EscapeAndCloseDoNotHideTheWindow)
{
    BeginProgress(false);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &escape);
    form_->close();
    EXPECT_TRUE(form_->isVisible());
}

TEST_F(TFormProgressTest, MainWindowInstallsTheWindowAndTheTitle)
{
    form_.reset(); // the application makes its own
    SetMonitorBackend(nullptr);
    InitialiseApplication(*app_);
    // Windows are kept on and centred on the monitors the start-up names.
    const TMonitorRect area = GetAvailableScreenArea();
    EXPECT_GT(area.right, area.left);
    EXPECT_GT(area.bottom, area.top);
    EXPECT_FALSE(EnumerateMonitors().empty());
    TAppServices services;
    std::unique_ptr<TMainForm> main(CreateMainWindow(services));
    auto* progress = dynamic_cast<TFormProgress*>(GetProgressWindow());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parent(), main.get());
    EXPECT_FALSE(progress->isVisible());

    QString caption;
    QTimer::singleShot(0, [&] {
        if (QMessageBox* box = test::VisibleMessageBox()) {
            caption = box->windowTitle();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        }
    });
    EXPECT_EQ(AppMessageBox(main.get(), "要在关闭前保存吗？", 2, 3), kResultCancel);
    EXPECT_EQ(caption, QStringLiteral("Panelwise"));

    main.reset();
    EXPECT_EQ(GetProgressWindow(), nullptr);
    SetMessageBoxBackend(nullptr);
    SetCursorBackend(nullptr);
}

// The start-up makes the threads Qt's painting splits large fills over, so
// that the progress window and the memory message still paint when the
// address space is used up: a fill that uses every one of them runs on
// threads that were there when the start-up ended.
TEST_F(TFormProgressTest, StartUpMakesThePaintingThreads)
{
    form_.reset();
    InitialiseApplication(*app_);
    const std::set<pid_t> made = test::LiveThreadIds();
    QThreadPool& pool = *QThreadPool::globalInstance();
    const std::set<pid_t> ran = test::ThreadsOfGatheredParts(pool, pool.maxThreadCount());
    EXPECT_TRUE(std::includes(made.begin(), made.end(), ran.begin(), ran.end()));
    SetMessageBoxBackend(nullptr);
    SetCursorBackend(nullptr);
}

} // namespace
} // namespace kiln
