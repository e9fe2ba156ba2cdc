#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TextOutput.h"

namespace kiln {

// The installed fonts text objects may use, each under one name with the
// character set the system first offered it in. The main window fills the
// one list at start-up; it is only read after that. Names compare as exact
// byte strings, case and spacing included.
class CFontList {
public:
    // Empties the list, then lists the Japanese faces (when asked) and after
    // them the Latin faces not listed yet, each in the system's order.
    void Enumerate(ITextOutput& output, bool japanesePass);

    int32_t Count() const { return static_cast<int32_t>(m_faces.size()); }
    // Empty for an index outside the list.
    std::string GetName(int32_t index) const;
    // index is -1 unless the name is listed.
    bool Find(const std::string& name, int32_t& index) const;
    // 0 (Latin) for a name the list does not hold.
    int32_t GetCharSet(const std::string& name) const;
    // Appends the face under the name; false (nothing added) when the name
    // is listed already, so the first offer wins.
    bool AddFont(const std::string& name, const TFontFace& face);

private:
    std::vector<TFontFace> m_faces;
    std::vector<std::string> m_names;
};

} // namespace kiln
