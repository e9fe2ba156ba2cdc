#include "platform/SingleInstance.h"
#include "platform_qt/QtSingleInstance.h"

#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace kiln {
namespace {

using State = CForwardReader::State;

TEST(ForwardMessage, ArrivesWholeHoweverItIsCut)
{
    const std::string path = "/home/用户/漫画/第1话.mdp";
    const std::string message = EncodeForwardMessage(kForwardMarker, path);
    ASSERT_EQ(message.size(), kForwardHeaderBytes + path.size());
    EXPECT_EQ(message.substr(0, 4), std::string("\x06\x48\x06\x48", 4)); // little-endian marker

    for (size_t cut : { size_t { 1 }, size_t { 3 }, size_t { 8 }, message.size() }) {
        CForwardReader reader;
        for (size_t at = 0; at < message.size(); at += cut) {
            EXPECT_NE(reader.GetState(), State::Complete);
            reader.Feed(std::string_view(message).substr(at, cut));
        }
        ASSERT_EQ(reader.GetState(), State::Complete) << cut;
        EXPECT_EQ(reader.Marker(), kForwardMarker);
        EXPECT_EQ(reader.Path(), path);
    }

    CForwardReader empty; // a second start without a file
    EXPECT_EQ(empty.Feed(EncodeForwardMessage(kForwardMarker, "")), State::Complete);
    EXPECT_EQ(empty.Path(), "");
}

TEST(ForwardMessage, MalformedMessagesAreRefused)
{
    const std::string longest(kMaxForwardedPathBytes, 'p');
    EXPECT_FALSE(EncodeForwardMessage(kForwardMarker, longest).empty());
    EXPECT_TRUE(EncodeForwardMessage(kForwardMarker, longest + "p").empty());

    std::string tooLong = EncodeForwardMessage(kForwardMarker, "x");
    tooLong[4] = '\x01';
    tooLong[5] = '\x10'; // 4097 bytes announced
    const std::string withZero = EncodeForwardMessage(kForwardMarker, std::string("/a\0b", 4));
    const std::string withTail = EncodeForwardMessage(kForwardMarker, "/a") + "/b";
    for (const std::string& bad : { tooLong, withZero, withTail }) {
        CForwardReader reader;
        EXPECT_EQ(reader.Feed(bad), State::Invalid);
        EXPECT_EQ(reader.Feed("more"), State::Invalid);
    }

    // A longest path is taken; the reader never keeps more than it.
    CForwardReader reader;
    EXPECT_EQ(reader.Feed(EncodeForwardMessage(kForwardMarker, longest)), State::Complete);
    EXPECT_EQ(reader.Feed("x"), State::Invalid);
}

TEST(ForwardMessage, NameCarriesTheUser)
{
    EXPECT_EQ(SingleInstanceName(1000), "vos_tel-1000");
}

class QtSingleInstanceTest : public test::QtTestSuite {
protected:
    // Runs client on a thread of its own while this thread serves events.
    static void RunBeside(const std::function<void()>& client)
    {
        std::atomic<bool> done { false };
        std::thread thread([&] {
            client();
            done = true;
        });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done)
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        thread.join();
        // The first start acts on what it took once its handlers are done.
        QCoreApplication::processEvents();
    }

    // Serves events until pass() or about ms milliseconds have gone.
    static bool ServeUntil(const std::function<bool()>& pass, int ms = 60000)
    {
        for (int i = 0; i < ms / 10 && !pass(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return pass();
    }

    QString Folder() const { return QString::fromStdString(scratch.Path()); }

    test::ScratchFolder scratch;
};

TEST_F(QtSingleInstanceTest, SecondStartHandsItsPathToTheFirst)
{
    QtSingleInstance first(Folder());
    ASSERT_EQ(first.Claim(), QtSingleInstance::Role::First);
    std::vector<std::string> received;
    first.onForward = [&](const std::string& path) { received.push_back(path); };

    std::vector<bool> sent;
    RunBeside([&] {
        QtSingleInstance second(Folder());
        if (second.Claim() != QtSingleInstance::Role::Second)
            return;
        sent.push_back(second.Forward("/pages/one.mdp"));
        sent.push_back(second.Forward("")); // only come forward
        sent.push_back(second.Forward(std::string(kMaxForwardedPathBytes + 1, 'x'))); // never sent
    });
    EXPECT_EQ(sent, (std::vector<bool> { true, true, false }));
    EXPECT_EQ(received, (std::vector<std::string> { "/pages/one.mdp", "" }));

    // Messages without the program's marker are answered but not acted on.
    std::string reply;
    RunBeside([&] {
        QLocalSocket socket;
        socket.connectToServer(first.ServerName());
        if (!socket.waitForConnected(60000))
            return;
        const std::string message = EncodeForwardMessage(0x12345678u, "/pages/other.mdp");
        socket.write(message.data(), static_cast<qint64>(message.size()));
        socket.waitForBytesWritten(60000);
        if (socket.waitForReadyRead(60000))
            reply = socket.readAll().toStdString();
    });
    EXPECT_EQ(reply, std::string(1, kForwardReply));
    EXPECT_EQ(received.size(), 2u);

    // Once the first start is gone a new start becomes the first.
    first.Release();
    QtSingleInstance next(Folder());
    EXPECT_EQ(next.Claim(), QtSingleInstance::Role::First);
}

// Opening a forwarded page may ask the user something: its nested loop runs
// while the second start, answered, goes away with its socket. The path is
// acted on outside the socket's handler, and not while a modal window is
// open; nothing touches a socket its client has closed.
TEST_F(QtSingleInstanceTest, ForwardedPathIsActedOnOutsideTheSocketAndAfterModalWindows)
{
    QtSingleInstance first(Folder());
    ASSERT_EQ(first.Claim(), QtSingleInstance::Role::First);
    std::vector<std::string> received;
    first.onForward = [&](const std::string& path) {
        received.push_back(path);
        // As a question box would: the loop runs while the client leaves.
        QEventLoop nested;
        QTimer::singleShot(150, &nested, &QEventLoop::quit);
        nested.exec();
    };
    std::vector<bool> sent;
    RunBeside([&] {
        for (const char* path : { "/pages/one.mdp", "/pages/two.mdp" }) {
            QtSingleInstance second(Folder());
            if (second.Claim() == QtSingleInstance::Role::Second)
                sent.push_back(second.Forward(path));
        }
    });
    EXPECT_EQ(sent, (std::vector<bool> { true, true }));
    EXPECT_TRUE(ServeUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string> { "/pages/one.mdp", "/pages/two.mdp" }));

    // A modal window open: the path is taken (the second start is answered)
    // but waits until the window closes.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(ServeUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    RunBeside([&] {
        QtSingleInstance second(Folder());
        if (second.Claim() == QtSingleInstance::Role::Second)
            sent.push_back(second.Forward("/pages/three.mdp"));
    });
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent.back());
    ServeUntil([] { return false; }, 400); // several retries with the window open
    EXPECT_EQ(received.size(), 2u);
    dialog.close();
    EXPECT_TRUE(ServeUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received.back(), "/pages/three.mdp");
}

// Runs as a child process only: claims the instance and dies without
// cleaning up, as a crashed first start does.
TEST(QtSingleInstanceChild, ClaimAndCrash)
{
    const char* folder = std::getenv("PW_CLAIM_AND_CRASH");
    if (!folder)
        GTEST_SKIP() << "helper of CrashedFirstStartIsReplaced";
    int argc = 1;
    char name[] = "child";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    QtSingleInstance instance(QString::fromUtf8(folder));
    std::_Exit(instance.Claim() == QtSingleInstance::Role::First ? 7 : 8);
}

TEST_F(QtSingleInstanceTest, CrashedFirstStartIsReplaced)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PW_CLAIM_AND_CRASH"), Folder());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=QtSingleInstanceChild.ClaimAndCrash") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 7);

    QtSingleInstance probe(Folder());
    // The dead start's socket and lock are still there.
    ASSERT_TRUE(QFile::exists(probe.ServerName()));
    ASSERT_TRUE(QFile::exists(probe.ServerName() + ".lock"));
    ASSERT_EQ(probe.Claim(), QtSingleInstance::Role::First);
    std::string received = "none";
    probe.onForward = [&](const std::string& path) { received = path; };
    bool sent = false;
    RunBeside([&] {
        QtSingleInstance second(Folder());
        sent = second.Claim() == QtSingleInstance::Role::Second && second.Forward("/after/crash.mdp");
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(received, "/after/crash.mdp");
}

} // namespace
} // namespace kiln
