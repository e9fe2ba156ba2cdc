#pragma once
#include <array>
#include <string>

namespace kiln {

class CConfigFile;

// The labels of the six brush, pattern and palette groups, kept in
// label.xml. Index 0 is the first group, 1 to 5 the groups A to E; an empty
// label means the group shows its default name.
struct TGroupLabels {
    static constexpr int kGroupCount = 6;
    using TLabels = std::array<std::string, kGroupCount>;

    TLabels brush;
    TLabels pattern;
    TLabels palette;
};

// Sets the labels to the default names, then takes every label the store
// holds as a text, an empty one included.
void LoadGroupLabels(const CConfigFile& store, TGroupLabels& labels);
// Writes all eighteen labels, empty ones included.
void SaveGroupLabels(CConfigFile& store, const TGroupLabels& labels);

} // namespace kiln
