#include "app/files/DocumentLocks.h"

#include "app/mainwindow/TMainForm.h"
#include "util/FileSystem.h"
#include "util/SafeFile.h"
#include "util/TextConversion.h"
#include "util/XmlHelpers.h"

#include <algorithm>
#include <cstdio>
#include <tinyxml.h>

namespace kiln {

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kLockSuffix = ".lock";

// lock.xml lists one entry per page open at a time; far more than any run
// keeps open, far less than would hurt to read.
const XmlTextLimits kLockListLimits { 1u << 20, 4096, 4096 };

std::string LockListPath(const TMainForm& main)
{
    return main.settingsFolder + "lock.xml";
}

bool EndsWithLockSuffix(const std::string& name)
{
    const size_t n = std::char_traits<char>::length(kLockSuffix);
    return name.size() > n && name.compare(name.size() - n, n, kLockSuffix) == 0;
}

} // namespace

std::string LockFilePath(const std::string& path)
{
    return path + kLockSuffix;
}

void ReadLockList(const TMainForm& main, std::vector<std::string>& list)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(LockListPath(main), doc, nullptr, kLockListLimits))
        return;
    const TiXmlElement* files = GetChildElement(&doc, "Files", 0);
    if (!files)
        return;
    for (const TiXmlElement* file = files->FirstChildElement("File"); file; file = file->NextSiblingElement("File"))
        list.push_back(GetAttributeText(file, "name"));
}

void WriteLockList(const TMainForm& main, const std::vector<std::string>& list)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    if (list.empty()) {
        out += "<Files />\n";
    } else {
        out += "<Files>\n";
        for (const std::string& name : list) {
            out += "    <File name=\"";
            AppendXmlEscaped(out, AnsiToUtf8(name));
            out += "\" />\n";
        }
        out += "</Files>\n";
    }
    WriteFileAtomic(LockListPath(main), out.data(), out.size());
}

void LockDocument(const TMainForm& main, const std::string& path)
{
    if (!main.settings.sideFiles.fileLock || path == kUntitled)
        return;
    const std::string lock = LockFilePath(path);
    std::vector<std::string> list;
    ReadLockList(main, list);
    if (std::find(list.begin(), list.end(), lock) == list.end()) {
        // Listed only once it is there: the list names files this
        // installation may remove, never someone else's.
        if (WriteFileAtomic(
                lock, main.settings.sideFiles.fileLockUser.data(), main.settings.sideFiles.fileLockUser.size()))
            list.push_back(lock);
    }
    WriteLockList(main, list);
}

void UnlockDocument(const TMainForm& main, const std::string& path)
{
    if (!main.settings.sideFiles.fileLock || path == kUntitled)
        return;
    const std::string lock = LockFilePath(path);
    std::vector<std::string> list;
    ReadLockList(main, list);
    const auto last = std::find(list.rbegin(), list.rend(), lock);
    if (last != list.rend()) {
        std::remove(lock.c_str());
        list.erase(std::next(last).base());
    }
    WriteLockList(main, list);
}

void PurgeStaleLocks(const TMainForm& main)
{
    std::vector<std::string> list;
    ReadLockList(main, list);
    // lock.xml is a file on disk that anything may have changed: only names
    // of lock files are ever deleted through it.
    for (const std::string& name : list)
        if (EndsWithLockSuffix(name))
            std::remove(name.c_str());
    std::remove(LockListPath(main).c_str());
}

std::string ReadLockUser(const std::string& path)
{
    // Another user's file: read no more than a name can need.
    std::string text;
    const std::string lock = LockFilePath(path);
    // Only a regular file with something in it is opened: opening a pipe
    // placed at the lock's name would wait for a writer for ever.
    if (GetFileSizeByName(lock) <= 0)
        return text;
    FILE* file = std::fopen(lock.c_str(), "rb");
    if (!file)
        return text;
    char buffer[kMaxLockTextBytes];
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    text.assign(buffer, got);
    // Shown in a message box: the text stops at a zero byte, as a C string
    // does, and invalid UTF-8 is replaced.
    text.resize(std::min(text.size(), text.find('\0')));
    return Utf8ToAnsi(std::move(text));
}

} // namespace kiln
