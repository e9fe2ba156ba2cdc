#include "util/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The longest file name the folder's file system takes; 255 where it
// does not say.
size_t NameLimit(const std::string& folder)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// A name nobody else uses: the process id, a per-process counter and the
// clock, and O_EXCL settles any remaining clash. The target's own name
// only helps a person recognise a left-over temporary, so a long one is cut
// (at a character boundary) to keep the whole within the name limit; the
// numbers that make it unique always stay.
std::string TempCandidate(const std::string& folder, const std::string& target)
{
    static std::atomic<uint32_t> counter { 0 };
    const size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const uint64_t tick = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%llx.tmp", static_cast<long>(getpid()), counter.fetch_add(1),
        static_cast<unsigned long long>(tick & 0xFFFFFFFFFFull));
    const size_t limit = NameLimit(folder), fixed = 1 + std::strlen(suffix);
    const size_t room = limit > fixed ? limit - fixed : 0;
    if (name.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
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

// A file that cannot be written (no write permission for anyone, or none
// for us) is one its owner protected: replacing it through the folder would
// undo that, so it is refused. So is a file with more than one name: a
// rename would give only this name the new contents and leave the others
// behind with the old. Writing into such a file in place instead would
// leave it half old, half new for as long as the copy runs, and a crash or
// a full disk in that time would cost the only complete copy of the old
// contents; refusing costs nothing, since the caller still holds
// everything it meant to write.
TReplaceRefusal ReplaceRefusal(const std::string& path)
{
    const std::string target = ResolveTarget(path);
    struct stat old { };
    if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return TReplaceRefusal::None; // a new file, or a rename that fails by itself
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
        || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return TReplaceRefusal::Protected;
    return old.st_nlink <= 1 ? TReplaceRefusal::None : TReplaceRefusal::OtherNames;
}

namespace {

constexpr const char* kAccessAclName = "system.posix_acl_access";
// The kernel's own limits of a name list and of one value.
constexpr ssize_t kXattrCap = 65536;

// Copies every extended attribute of the file at from onto fd, access ACL
// included; one the process may not set (a security label, a trusted.*
// name) is skipped. An ACL the new file inherited from its folder, which
// the old file did not have, is taken off again.
void CopyExtendedAttributes(const std::string& from, int fd)
{
    bool hadAcl = false;
    std::vector<char> names(kXattrCap);
    const ssize_t listed = listxattr(from.c_str(), names.data(), names.size());
    std::vector<char> value(kXattrCap);
    for (ssize_t at = 0; at < listed;) {
        const char* name = names.data() + at;
        const size_t length = strnlen(name, static_cast<size_t>(listed - at));
        at += static_cast<ssize_t>(length) + 1;
        const ssize_t size = getxattr(from.c_str(), name, value.data(), value.size());
        if (size < 0)
            continue;
        hadAcl = hadAcl || std::strcmp(name, kAccessAclName) == 0;
        fsetxattr(fd, name, value.data(), static_cast<size_t>(size), 0);
    }
    if (listed >= 0 && !hadAcl)
        fremovexattr(fd, kAccessAclName);
}

// The new file takes the old one's place in every way the process may copy:
// extended attributes and ACL, owner where permitted (root) or else only the
// group (one the user belongs to), and the mode last, since a change of
// owner clears the set-id bits and an ACL sets the group bits.
void KeepAttributes(const std::string& target, int fd)
{
    struct stat old { };
    if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    CopyExtendedAttributes(target, fd);
    // Where even the group is refused (one the user is not in) the new file
    // keeps the user's: the write itself has succeeded and stays.
    [[maybe_unused]] const bool owned
        = fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    fchmod(fd, old.st_mode & 07777);
}

} // namespace

bool BeginSafeWrite(const std::string& path, TSafeWrite& w)
{
    w = TSafeWrite();
    if (path.empty() || path.back() == '/')
        return false;
    const std::string target = ResolveTarget(path);
    if (ReplaceRefusal(target) != TReplaceRefusal::None)
        return false;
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

    // A replaced file's permissions hold while the new contents are written
    // (the rest of its attributes follow on commit); a new one gets the
    // umask's.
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
    if (ok)
        KeepAttributes(w.target, fileno(w.file));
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
