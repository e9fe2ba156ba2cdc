#pragma once
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace kiln {

// The single-instance service over a lock file and a QLocalServer (see
// platform/SingleInstance.h for the message). Both live in the user's
// runtime folder ($XDG_RUNTIME_DIR, which only the user can enter), else in
// the temporary folder with the socket open to the user alone.
class QtSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First, // this start holds the lock and listens
        Second, // a running start holds the lock
        Alone, // the lock or the socket could not be made: run without
    };

    // folder empty: the runtime folder as above.
    explicit QtSingleInstance(QString folder = {}, QObject* parent = nullptr);
    ~QtSingleInstance() override;

    // Takes the lock. A lock left by a process that no longer runs is taken
    // over, and the socket that process left behind is removed first.
    Role Claim();

    // Second start: sends path and waits a few seconds for the first start
    // to take it. False when no first start answered.
    bool Forward(const std::string& path);

    // First start: stops listening and gives the lock up.
    void Release();

    // First start: called for each message with the program's marker, path
    // in UTF-8 (empty: only come forward). The reply goes out when the
    // message has arrived; the call follows from the event loop once no
    // modal window is open, so a question it asks never runs inside the
    // socket's handler and never over another dialog.
    std::function<void(const std::string& path)> onForward;

    QString ServerName() const { return serverName; }

private:
    void AcceptConnections();
    void DeliverForwarded();

    QString serverName;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    std::deque<std::string> forwarded; // taken, not yet handed to onForward
    bool delivering = false;
};

} // namespace kiln
