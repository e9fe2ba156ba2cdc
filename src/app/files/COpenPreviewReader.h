#pragma once
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "fileio/ImageReduced.h"

namespace kiln {

// Reads the open dialog's picture files on a thread of its own, so that a
// large file never holds the dialog. One read at a time: a newer Start
// stops the read under way at its next row and drops one still waiting;
// only the newest read's picture is handed to the done callback, on the
// thread that owns this object, through its event loop. The worker sees
// nothing but the path and the read function, never a widget; the
// destructor stops the read and waits for the worker, so no read outlives
// its owner or keeps its file open after it.
class COpenPreviewReader : public QObject {
    Q_OBJECT
public:
    // The read the worker runs: picture from the file at path (extension
    // lower-case with its dot); false with the stated size, if any, when it
    // cannot.
    using TRead = std::function<bool(const std::string& path, const std::string& extension, TReducedPicture& picture)>;
    using TDone = std::function<void(bool ok, TReducedPicture& picture)>;

    COpenPreviewReader(TRead read, TDone done);
    ~COpenPreviewReader() override;
    COpenPreviewReader(const COpenPreviewReader&) = delete;
    COpenPreviewReader& operator=(const COpenPreviewReader&) = delete;

    // Reads path in place of whatever was asked before.
    void Start(const std::string& path, const std::string& extension);
    // Stops the read under way; nothing more is handed over.
    void Cancel();
    // A read was started and its picture has not been handed over yet.
    bool Reading() const { return m_reading; }

private:
    struct TJob {
        uint64_t ticket = 0;
        std::string path;
        std::string extension;
        // The budget the starting thread judges pictures by, which the
        // worker's own scope keeps.
        int64_t budget = 0;
    };

    void Run();
    void Deliver(uint64_t ticket, bool ok, std::shared_ptr<TReducedPicture> picture);

    const TRead m_read;
    const TDone m_done;
    // Owner's thread only: the newest ticket and whether it is under way.
    uint64_t m_ticket = 0;
    bool m_reading = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<TJob> m_waiting;
    bool m_quit = false;
    // Set to stop the read under way; cleared as the worker takes a job.
    std::atomic<bool> m_stop { false };
    std::thread m_worker;
};

} // namespace kiln
