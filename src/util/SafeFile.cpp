#include "util/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiln {

namespace {

// The file a write should land on: a symbolic link is followed, so that the
// link stays in place and the file it names gets the new contents.
std::string ResolveTarget(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path real = std::filesystem::canonical(path, ec);
        if (!ec)
            return real.string();
    }
    return path;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A name nobody else uses: the process id, a per-process counter and the
// clock, and O_EXCL settles any remaining clash.
std::string TempCandidate(const std::string& folder, const std::string& target)
{
    static std::atomic<uint32_t> counter { 0 };
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const uint64_t tick = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%llx.tmp", static_cast<long>(getpid()), counter.fetch_add(1),
        static_cast<unsigned long long>(tick & 0xFFFFFFFFFFull));
    return (folder == "/" ? std::string("/") : folder + "/") + "." + name + suffix;
}

void SyncFolder(const std::string& folder)
{
    // Makes the rename itself durable; some file systems refuse, which costs
    // only durability, never the old or the new contents.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool BeginSafeWrite(const std::string& path, TSafeWrite& w)
{
    w = TSafeWrite();
    if (path.empty() || path.back() == '/')
        return false;
    const std::string target = ResolveTarget(path);
    const std::string folder = FolderOf(target);

    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempCandidate(folder, target);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    // A replaced file keeps its permissions; a new one gets the umask's.
    struct stat old { };
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);

    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    w.file = file;
    w.target = target;
    w.temp = temp;
    return true;
}

bool CommitSafeWrite(TSafeWrite& w)
{
    if (!w.file)
        return false;
    bool ok = std::fflush(w.file) == 0 && !std::ferror(w.file);
    ok = ok && fsync(fileno(w.file)) == 0;
    ok = (std::fclose(w.file) == 0) && ok;
    w.file = nullptr;
    ok = ok && std::rename(w.temp.c_str(), w.target.c_str()) == 0;
    if (ok)
        SyncFolder(FolderOf(w.target));
    else
        unlink(w.temp.c_str());
    w = TSafeWrite();
    return ok;
}

void DiscardSafeWrite(TSafeWrite& w)
{
    if (w.file) {
        std::fclose(w.file);
        unlink(w.temp.c_str());
    }
    w = TSafeWrite();
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size)
{
    TSafeWrite w;
    if (!BeginSafeWrite(path, w))
        return false;
    if (size > 0 && std::fwrite(data, 1, size, w.file) != size) {
        DiscardSafeWrite(w);
        return false;
    }
    return CommitSafeWrite(w);
}

} // namespace kiln
