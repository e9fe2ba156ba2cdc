#include "app/files/FileNameBytes.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "util/TextConversion.h"

namespace kiln {

namespace {

constexpr const char* kUrlStart = "file://";

bool PathExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The name in folder that Qt shows as shown, or shown itself when none does.
std::string NameInFolder(const std::string& folder, const QString& shown)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "/" : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (QString::fromUtf8(name.data(), qsizetype(name.size())) == shown)
            return name;
    }
    return shown.toStdString();
}

} // namespace

std::string FileSystemPath(const QString& shown)
{
    const std::string text = shown.toStdString();
    if (PathExists(text) || !shown.startsWith(u'/'))
        return text;
    // Only a name that holds the replacement character can have lost bytes.
    std::string path;
    for (const QString& part : shown.split(u'/', Qt::SkipEmptyParts)) {
        const std::string written = path + "/" + part.toStdString();
        path = part.contains(QChar::ReplacementCharacter) && !PathExists(written)
            ? path + "/" + NameInFolder(path, part)
            : written;
    }
    return PathExists(path) ? path : text;
}

std::string LocalFileBytes(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The fully encoded path keeps every byte that is not plain ASCII as an
    // escape, valid UTF-8 or not.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::string StoredPathText(const std::string& path)
{
    if (AnsiToUtf8(path) == path && path.rfind("file:", 0) != 0)
        return path;
    return kUrlStart + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string PathOfStoredText(const std::string& text)
{
    if (text.rfind(kUrlStart, 0) != 0)
        return text;
    return QByteArray::fromPercentEncoding(
        QByteArray::fromStdString(text.substr(std::char_traits<char>::length(kUrlStart))))
        .toStdString();
}

} // namespace kiln
