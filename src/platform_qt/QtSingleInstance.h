#pragma once
#include <QObject>
#include <QString>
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

    // Second start: sends path and waits until the first start has handled
    // it. False when no first start answered.
    bool Forward(const std::string& path);

    // First start: stops listening and gives the lock up.
    void Release();

    // First start: called for each message with the program's marker, path
    // in UTF-8 (empty: only come forward). The reply goes out after it
    // returns.
    std::function<void(const std::string& path)> onForward;

    QString ServerName() const { return serverName; }

private:
    void AcceptConnections();

    QString serverName;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
};

} // namespace kiln
