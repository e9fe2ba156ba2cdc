#include "util/PathText.h"

namespace kiln {

namespace {

// Index just past the last separator, 0 when there is none.
size_t FileNameStart(std::string_view path)
{
    const int slash = FindLastCharDbcs(path, '/');
    return slash < 0 ? 0 : static_cast<size_t>(slash) + 1;
}

// The text a C string would see: up to the first zero byte.
std::string_view UpToZero(std::string_view text)
{
    const size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

} // namespace

void ToLowerInPlace(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

bool IsSingleByteChar(uint8_t)
{
    return true;
}

int FindLastCharDbcs(std::string_view text, char c)
{
    text = UpToZero(text);
    int found = -1;
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (IsSingleByteChar(byte)) {
            if (text[i] == c)
                found = static_cast<int>(i);
            i += 1;
        } else {
            // A lead byte takes its trail byte with it; one at the very end
            // ends the scan.
            i += 2;
        }
    }
    return found;
}

std::string PathFileName(std::string_view path)
{
    path = UpToZero(path);
    return std::string(path.substr(FileNameStart(path)));
}

std::string PathDirectory(std::string_view path)
{
    path = UpToZero(path);
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string PathExtension(std::string_view path)
{
    const std::string name = PathFileName(path);
    const int dot = FindLastCharDbcs(name, '.');
    return dot < 0 ? std::string() : name.substr(static_cast<size_t>(dot));
}

std::string PathExtensionLower(std::string_view path)
{
    std::string extension = PathExtension(path);
    ToLowerInPlace(extension);
    return extension;
}

std::string PathStem(std::string_view path)
{
    const std::string name = PathFileName(path);
    return name.substr(0, name.size() - PathExtension(name).size());
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    path = UpToZero(path);
    const size_t nameStart = FileNameStart(path);
    if (nameStart == path.size())
        return std::string(path);
    // Only the file name's dot counts: a dot in a folder name must not cut
    // the path there, and a name without a dot gets the extension added, so
    // a derived file never lands on its source.
    const int dot = FindLastCharDbcs(path.substr(nameStart), '.');
    const size_t keep = dot < 0 ? path.size() : nameStart + static_cast<size_t>(dot);
    std::string result(path.substr(0, keep));
    result.append(extension);
    return result;
}

bool IsValidFileName(std::string_view name)
{
    if (name.empty())
        return false;
    return name.find_first_of("\\/:*?<>|") == std::string_view::npos;
}

} // namespace kiln
