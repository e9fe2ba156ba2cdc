#include "app/files/CMRU.h"

#include "util/CConfigFile.h"
#include "util/TextConversion.h"

#include <QByteArray>
#include <algorithm>

namespace kiln {

namespace {

// The settings file holds UTF-8 text, and a file name is bytes. A name that
// is not valid UTF-8 is kept as a file URL whose escapes hold its bytes, so
// the entry opens that file again at the next start; every other name is
// kept as it is. No path the program keeps starts with "file:" (they begin
// with "/"), but one that did is kept as a URL too, so that it reads back
// as itself.
constexpr const char* kUrlStart = "file://";

std::string StoredText(const std::string& path)
{
    if (AnsiToUtf8(path) == path && path.rfind("file:", 0) != 0)
        return path;
    return kUrlStart + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string PathOfStored(const std::string& text)
{
    if (text.rfind(kUrlStart, 0) != 0)
        return text;
    return QByteArray::fromPercentEncoding(
        QByteArray::fromStdString(text.substr(std::char_traits<char>::length(kUrlStart))))
        .toStdString();
}

} // namespace

void CMRU::Init(CConfigFile* settings_, int32_t maximum_, const std::string& section_, const std::string& prefix_)
{
    settings = settings_;
    maximum = std::max(0, maximum_);
    section = section_;
    prefix = prefix_;
    items.resize(static_cast<size_t>(maximum));
    count = std::min(count, maximum);
}

bool CMRU::Load()
{
    if (!settings)
        return true;
    for (int32_t i = 0; i < maximum; ++i) {
        std::string value;
        if (!settings->GetString(section, prefix + std::to_string(i), value))
            continue;
        value = PathOfStored(value);
        if (Contains(value))
            continue;
        if (count < maximum)
            items[static_cast<size_t>(count++)] = value;
    }
    return true;
}

bool CMRU::Save() const
{
    if (!settings)
        return true;
    for (int32_t i = 0; i < count; ++i)
        settings->SetString(section, prefix + std::to_string(i), StoredText(items[static_cast<size_t>(i)]));
    return true;
}

bool CMRU::Add(const std::string& path)
{
    if (path.empty() || maximum == 0)
        return false;
    const auto held = std::find(items.begin(), items.begin() + count, path);
    if (held != items.begin() + count) {
        MoveToFront(static_cast<int32_t>(held - items.begin()));
        return false;
    }
    const int32_t kept = std::min(count, maximum - 1);
    std::move_backward(items.begin(), items.begin() + kept, items.begin() + kept + 1);
    items[0] = path;
    count = std::min(count + 1, maximum);
    return true;
}

bool CMRU::MoveToFront(int32_t index)
{
    if (index < 0 || index >= count)
        return false;
    std::rotate(items.begin(), items.begin() + index, items.begin() + index + 1);
    return true;
}

bool CMRU::Contains(const std::string& text) const
{
    return std::find(items.begin(), items.begin() + count, text) != items.begin() + count;
}

std::string CMRU::GetItem(int32_t index) const
{
    return index >= 0 && index < count ? items[static_cast<size_t>(index)] : std::string();
}

} // namespace kiln
