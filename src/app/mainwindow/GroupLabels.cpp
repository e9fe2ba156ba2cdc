/*
 * Moves the group labels between a CConfigFile and a TGroupLabels, with one section for each list.
 * The kSections table pairs a section's name with a member of TGroupLabels, so loading and saving
 * run the same loops.
 */
#include "app/mainwindow/GroupLabels.h"

#include "util/CConfigFile.h"

namespace kiln {

namespace {

// The first group's key is written with underscores, while its name shows
// with hyphens.
const std::array<std::string, TGroupLabels::kGroupCount> kKeys { "__", "A", "B", "C", "D", "E" };
// Matched to kKeys by index, so the two arrays have to keep the same order.
const std::array<std::string, TGroupLabels::kGroupCount> kDefaultNames { "--", "A", "B", "C", "D", "E" };

struct TSection {
    const char* name;
    TGroupLabels::TLabels TGroupLabels::*labels;
};
constexpr TSection kSections[] = {
    { "Brush", &TGroupLabels::brush },
    { "Pattern", &TGroupLabels::pattern },
    { "Palette", &TGroupLabels::palette },
};

} // namespace

void LoadGroupLabels(const CConfigFile& store, TGroupLabels& labels)
{
    // The defaults go in first, because the result of GetString below is not looked at.
    for (const TSection& section : kSections)
        labels.*section.labels = kDefaultNames;
    for (const TSection& section : kSections)
        for (size_t i = 0; i < kKeys.size(); ++i)
            store.GetString(section.name, kKeys[i], (labels.*section.labels)[i]);
}

void SaveGroupLabels(CConfigFile& store, const TGroupLabels& labels)
{
    for (const TSection& section : kSections)
        for (size_t i = 0; i < kKeys.size(); ++i)
            store.SetString(section.name, kKeys[i], (labels.*section.labels)[i]);
}

} // namespace kiln
