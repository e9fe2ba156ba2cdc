#include "util/SafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "support/ScratchFolder.h"

namespace kiln {
namespace {

using test::ScratchFolder;

TEST(SafeFile, WritesNewFileAndReplacesOldOneLeavingNoTemporary)
{
    ScratchFolder dir;
    const std::string path = dir / "doc.mdp";
    ASSERT_TRUE(WriteFileAtomic(path, "first", 5));
    EXPECT_EQ(ScratchFolder::Slurp(path), "first");
    ASSERT_TRUE(WriteFileAtomic(path, "second!", 7));
    EXPECT_EQ(ScratchFolder::Slurp(path), "second!");
    ASSERT_TRUE(WriteFileAtomic(path, nullptr, 0));
    EXPECT_EQ(ScratchFolder::Slurp(path), "");
    EXPECT_EQ(dir.CountEntries(), 1u);
}

TEST(SafeFile, FailureLeavesTargetAndFolderAsTheyWere)
{
    ScratchFolder dir;
    // Missing folder: nothing can be created.
    EXPECT_FALSE(WriteFileAtomic(dir / "missing/doc.mdp", "x", 1));
    // A folder in the target's place: the final rename fails.
    std::filesystem::create_directory(dir / "busy");
    dir.Put("busy/keep", "kept");
    EXPECT_FALSE(WriteFileAtomic(dir / "busy", "x", 1));
    EXPECT_EQ(ScratchFolder::Slurp(dir / "busy/keep"), "kept");
    EXPECT_EQ(dir.CountEntries(), 1u);
    EXPECT_FALSE(WriteFileAtomic(dir.Path(), "x", 1));
    EXPECT_FALSE(WriteFileAtomic("", "x", 1));
}

TEST(SafeFile, DiscardedStreamKeepsOldContents)
{
    ScratchFolder dir;
    const std::string path = dir.Put("a.xml", "old");
    TSafeWrite w;
    ASSERT_TRUE(BeginSafeWrite(path, w));
    std::fputs("new contents", w.file);
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    DiscardSafeWrite(w);
    EXPECT_EQ(w.file, nullptr);
    EXPECT_EQ(ScratchFolder::Slurp(path), "old");
    EXPECT_EQ(dir.CountEntries(), 1u);
    EXPECT_FALSE(CommitSafeWrite(w));
}

TEST(SafeFile, KeepsPermissionsAndWritesThroughSymbolicLink)
{
    ScratchFolder dir;
    const std::string real = dir.Put("real.xml", "old");
    chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, dir / "link.xml");
    ASSERT_TRUE(WriteFileAtomic(dir / "link.xml", "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xml"));
    EXPECT_EQ(ScratchFolder::Slurp(real), "new");
    struct stat st { };
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

struct stat StatOf(const std::string& path)
{
    struct stat st { };
    stat(path.c_str(), &st);
    return st;
}

// A file nobody may write is one its owner protected: neither form of the
// write replaces it, whoever runs the program, and no temporary is left.
TEST(SafeFile, ProtectedFileIsRefusedAndKept)
{
    for (const mode_t mode : { 0444, 0400, 0555 }) {
        SCOPED_TRACE(mode);
        ScratchFolder dir;
        const std::string path = dir.Put("page.mdp", "old page");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_FALSE(WriteFileAtomic(path, "new", 3));
        TSafeWrite w;
        EXPECT_FALSE(BeginSafeWrite(path, w));
        EXPECT_EQ(w.file, nullptr);
        EXPECT_EQ(ScratchFolder::Slurp(path), "old page");
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        EXPECT_EQ(dir.CountEntries(), 1u);
    }
}

// A rename would leave the other names on the old contents; the write is
// refused and every name still shows the same file.
TEST(SafeFile, FileWithSeveralNamesIsRefusedAndStaysOneFile)
{
    ScratchFolder dir;
    const std::string path = dir.Put("page.mdp", "old page");
    const std::string other = dir / "copy.mdp";
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    EXPECT_FALSE(WriteFileAtomic(other, "new", 3));
    EXPECT_FALSE(WriteFileAtomic(path, "new", 3));
    EXPECT_EQ(ScratchFolder::Slurp(path), "old page");
    EXPECT_EQ(StatOf(path).st_ino, StatOf(other).st_ino);
    EXPECT_EQ(StatOf(path).st_nlink, 2u);
    EXPECT_EQ(dir.CountEntries(), 2u);

    // With one name left the write goes through.
    ASSERT_EQ(unlink(other.c_str()), 0);
    EXPECT_TRUE(WriteFileAtomic(path, "new", 3));
    EXPECT_EQ(ScratchFolder::Slurp(path), "new");
}

// Why a file may not be replaced, for the caller to say: a symbolic link
// is judged by the file it names.
TEST(SafeFile, ReplaceRefusalNamesWhyAFileIsKept)
{
    ScratchFolder dir;
    const std::string plain = dir.Put("plain.mdp", "a");
    const std::string locked = dir.Put("locked.mdp", "b");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const std::string linked = dir.Put("linked.mdp", "c");
    ASSERT_EQ(link(linked.c_str(), (dir / "second.mdp").c_str()), 0);
    std::filesystem::create_symlink(linked, dir / "pointer.mdp");
    const struct {
        std::string path;
        TReplaceRefusal refusal;
    } cases[] = {
        { dir / "new.mdp", TReplaceRefusal::None },
        { plain, TReplaceRefusal::None },
        { locked, TReplaceRefusal::Protected },
        { linked, TReplaceRefusal::OtherNames },
        { dir / "second.mdp", TReplaceRefusal::OtherNames },
        { dir / "pointer.mdp", TReplaceRefusal::OtherNames },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceRefusal(c.path), c.refusal) << c.path;
}

// The temporary's name keeps within the file system's 255-byte limit for a
// target whose own name takes all of it, cut at a character boundary, and
// two writes to the same target at once still get names of their own.
TEST(SafeFile, TheTemporaryOfALongNameFitsTheNameLimitAndStaysUnique)
{
    std::string wide;
    while (wide.size() + 3 <= 251)
        wide += "页";
    const std::string names[]
        = { std::string(251, 'n') + ".mdp", wide + std::string(251 - wide.size(), 'x') + ".mdp", "x" + wide + ".mdp" };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.size(), name == names[2] ? 1 + wide.size() + 4 : 255u);
        ScratchFolder dir;
        const std::string path = dir / name;
        ASSERT_TRUE(WriteFileAtomic(path, "first", 5));
        ASSERT_TRUE(WriteFileAtomic(path, "second", 6));
        EXPECT_EQ(ScratchFolder::Slurp(path), "second");

        TSafeWrite a, b;
        ASSERT_TRUE(BeginSafeWrite(path, a));
        ASSERT_TRUE(BeginSafeWrite(path, b));
        EXPECT_NE(a.temp, b.temp);
        for (const TSafeWrite* w : { &a, &b }) {
            const std::string temp = std::filesystem::path(w->temp).filename().string();
            EXPECT_LE(temp.size(), 255u);
            // "." + the kept part of the name + ".pid.count.tick.tmp".
            size_t end = temp.size();
            for (int i = 0; i < 4; ++i)
                end = temp.rfind('.', end - 1);
            const std::string kept = temp.substr(1, end - 1);
            EXPECT_GE(kept.size(), 200u);
            EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << kept;
            // Only whole characters of the name are kept.
            EXPECT_TRUE(kept.size() == name.size() || (static_cast<uint8_t>(name[kept.size()]) & 0xC0) != 0x80);
        }
        std::fputs("third", b.file);
        DiscardSafeWrite(a);
        ASSERT_TRUE(CommitSafeWrite(b));
        EXPECT_EQ(ScratchFolder::Slurp(path), "third");
        EXPECT_EQ(dir.CountEntries(), 1u);
    }
}

// Group and mode stay (the owner too where the process may set it); a group
// the test may give its file: any one for root, else a second group of the
// user's.
TEST(SafeFile, ReplacementKeepsGroupOwnerAndMode)
{
    ScratchFolder dir;
    const std::string path = dir.Put("page.mdp", "old");
    const bool root = geteuid() == 0;
    gid_t group = 4321;
    if (!root) {
        std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
        groups.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        group = getegid();
        for (const gid_t g : groups)
            if (g != getegid())
                group = g;
    }
    if (group == getegid())
        GTEST_SKIP() << "the user has no second group to give the file";
    const uid_t owner = root ? 1234 : geteuid();
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(path.c_str(), 02624), 0);

    ASSERT_TRUE(WriteFileAtomic(path, "new", 3));
    EXPECT_EQ(ScratchFolder::Slurp(path), "new");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_mode & 07777, 02624u);
}

// The posix ACL as the kernel keeps it: a version word, then entries of tag,
// permissions and id.
std::string AclBytes(std::initializer_list<std::array<uint32_t, 3>> entries)
{
    std::string bytes;
    const auto put = [&bytes](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    put(2, 4);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
    }
    return bytes;
}

std::string AttributeOf(const std::string& path, const char* name)
{
    std::string value(256, '\0');
    const ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
    return n < 0 ? std::string("none") : value.substr(0, static_cast<size_t>(n));
}

constexpr uint32_t kNoId = 0xffffffffu;

// Extended attributes, the access ACL among them, move to the replacement;
// an ACL the folder would give a new file is not added to one that had none.
TEST(SafeFile, ReplacementKeepsExtendedAttributesAndAcl)
{
    ScratchFolder dir;
    const std::string page = dir.Put("page.mdp", "old");
    const std::string plain = dir.Put("plain.mdp", "old");
    if (setxattr(page.c_str(), "user.panelwise.origin", "scan 7", 6, 0) != 0)
        GTEST_SKIP() << "the file system holds no user attributes";
    ASSERT_EQ(setxattr(page.c_str(), "user.z", "", 0, 0), 0);
    // Owner rw, user 4321 r, group r, mask r, others nothing.
    const std::string acl = AclBytes(
        { { 0x01, 6, kNoId }, { 0x02, 4, 4321 }, { 0x04, 4, kNoId }, { 0x10, 4, kNoId }, { 0x20, 0, kNoId } });
    const bool acls = setxattr(page.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const std::string aclKept = AttributeOf(page, "system.posix_acl_access");
    // New files in the folder get user 4321 rwx from here on.
    const std::string inherited = AclBytes(
        { { 0x01, 7, kNoId }, { 0x02, 7, 4321 }, { 0x04, 5, kNoId }, { 0x10, 7, kNoId }, { 0x20, 5, kNoId } });
    const bool inherits
        = acls && setxattr(dir.Path().c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0) == 0;

    ASSERT_TRUE(WriteFileAtomic(page, "new page", 8));
    ASSERT_TRUE(WriteFileAtomic(plain, "new plain", 9));
    EXPECT_EQ(ScratchFolder::Slurp(page), "new page");
    EXPECT_EQ(AttributeOf(page, "user.panelwise.origin"), "scan 7");
    EXPECT_EQ(AttributeOf(page, "user.z"), "");
    EXPECT_EQ(AttributeOf(plain, "user.panelwise.origin"), "none");
    if (acls) {
        EXPECT_EQ(AttributeOf(page, "system.posix_acl_access"), aclKept);
        EXPECT_EQ(StatOf(page).st_mode & 0777, 0640u);
    }
    if (inherits) {
        EXPECT_EQ(AttributeOf(plain, "system.posix_acl_access"), "none");
    }
}

} // namespace
} // namespace kiln
