/*
 * Keeps a bounded list of distinct paths, newest first, in a vector that always has the full size,
 * with count marking how much is in use. Init must come first, since it sets the maximum and the
 * store that Load and Save use.
 */
#include "app/files/CMRU.h"

#include "app/files/FileNameBytes.h"
#include "util/CConfigFile.h"

#include <algorithm>

namespace kiln {

void CMRU::Init(CConfigFile* settings_, int32_t maximum_, const std::string& section_, const std::string& prefix_)
{
    settings = settings_;
    maximum = std::max(0, maximum_);
    section = section_;
    prefix = prefix_;
    items.resize(static_cast<size_t>(maximum));
    // A smaller maximum drops the oldest entries: 10 held with a maximum of 4 leaves 4.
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
        value = PathOfStoredText(value);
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
        settings->SetString(section, prefix + std::to_string(i), StoredPathText(items[static_cast<size_t>(i)]));
    return true;
}

bool CMRU::Add(const std::string& path)
{
    if (path.empty() || maximum == 0)
        return false;
    // The search stops at count, because slots beyond it may hold stale or empty texts.
    const auto held = std::find(items.begin(), items.begin() + count, path);
    if (held != items.begin() + count) {
        MoveToFront(static_cast<int32_t>(held - items.begin()));
        return false;
    }
    // With 4 of 4 held, kept is 3: entries 0 to 2 move to 1 to 3 over the oldest.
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
    // Index 2 of A B C D gives C A B D.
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
