#include "platform_qt/QtSingleInstance.h"

#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <memory>

#include <unistd.h>

namespace kiln {

namespace {

// A second start waits this long for the socket to accept; a first start
// that is still creating its windows accepts once its event loop runs.
constexpr int kConnectWaitMs = 10000;
// The first start answers as soon as the message is in; one that does not
// within this time is taken as hung, and the second start gives up.
constexpr int kReplyWaitMs = 5000;
// While a modal window is open, a forwarded path waits and is tried again.
constexpr int kModalRetryMs = 100;

QString DefaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

} // namespace

QtSingleInstance::QtSingleInstance(QString folder, QObject* parent)
    : QObject(parent)
{
    if (folder.isEmpty())
        folder = DefaultFolder();
    const QString name = QString::fromStdString(SingleInstanceName(static_cast<uint32_t>(getuid())));
    serverName = QDir(folder).filePath(name);
    lock = std::make_unique<QLockFile>(serverName + QStringLiteral(".lock"));
    // Only a dead owner makes the lock stale, never its age: a first start
    // may run for weeks.
    lock->setStaleLockTime(0);
}

QtSingleInstance::~QtSingleInstance()
{
    Release();
}

QtSingleInstance::Role QtSingleInstance::Claim()
{
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Role::Second : Role::Alone;
    // We own the lock, so a socket file under the name is a crashed first
    // start's leftover.
    QLocalServer::removeServer(serverName);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        delete server;
        server = nullptr;
        lock->unlock();
        return Role::Alone;
    }
    connect(server, &QLocalServer::newConnection, this, &QtSingleInstance::AcceptConnections);
    return Role::First;
}

bool QtSingleInstance::Forward(const std::string& path)
{
    const std::string message = EncodeForwardMessage(kForwardMarker, path);
    if (message.empty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(message.data(), static_cast<qint64>(message.size()));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(-1))
            return false;
    while (socket.bytesAvailable() == 0)
        if (!socket.waitForReadyRead(kReplyWaitMs))
            return false;
    char reply = 0;
    return socket.read(&reply, 1) == 1 && reply == kForwardReply;
}

void QtSingleInstance::Release()
{
    if (server) {
        server->close();
        delete server;
        server = nullptr;
    }
    if (lock->isLocked())
        lock->unlock();
}

void QtSingleInstance::AcceptConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        auto reader = std::make_shared<CForwardReader>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
            // Never more than one message's bytes are read.
            while (reader->GetState() == CForwardReader::State::Incomplete && socket->bytesAvailable() > 0) {
                char buffer[1024];
                const qint64 n = socket->read(buffer, sizeof buffer);
                if (n <= 0)
                    break;
                reader->Feed(std::string_view(buffer, static_cast<size_t>(n)));
            }
            if (reader->GetState() == CForwardReader::State::Incomplete)
                return;
            socket->disconnect(this);
            // The answer goes out before the path is acted on: opening may
            // ask the user something in a nested loop, and the client, done
            // waiting, may go meanwhile and take its socket with it.
            const bool complete = reader->GetState() == CForwardReader::State::Complete;
            if (complete) {
                socket->write(&kForwardReply, 1);
                socket->flush();
            }
            if (complete && reader->Marker() == kForwardMarker) {
                forwarded.push_back(reader->Path());
                QTimer::singleShot(0, this, &QtSingleInstance::DeliverForwarded);
            }
            socket->disconnectFromServer();
        });
    }
}

void QtSingleInstance::DeliverForwarded()
{
    // Not inside another delivery's question, nor over a dialog the user is
    // answering: the path waits until that closes.
    if (delivering)
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kModalRetryMs, this, &QtSingleInstance::DeliverForwarded);
        return;
    }
    delivering = true;
    while (!forwarded.empty()) {
        const std::string path = std::move(forwarded.front());
        forwarded.pop_front();
        if (onForward)
            onForward(path);
    }
    delivering = false;
}

} // namespace kiln
