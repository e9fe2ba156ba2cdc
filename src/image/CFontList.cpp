/*
 * Keeps font names and faces in two parallel lists, both filled by AddFont, so an index found by
 * name also selects the face.
 */
#include "image/CFontList.h"

namespace kiln {

void CFontList::Enumerate(ITextOutput& output, bool japanesePass)
{
    m_faces.clear();
    m_names.clear();
    // Set 128 goes first, so a name offered in both sets keeps 128; AddFont refuses the later one.
    for (const int32_t charSet : { 128, 0 }) {
        if (charSet == 128 && !japanesePass)
            continue;
        for (const TFontFace& face : output.Faces(charSet))
            AddFont(face.name, face);
    }
}

std::string CFontList::GetName(int32_t index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_names[static_cast<size_t>(index)];
}

bool CFontList::Find(const std::string& name, int32_t& index) const
{
    index = -1;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

int32_t CFontList::GetCharSet(const std::string& name) const
{
    int32_t index = -1;
    if (!Find(name, index))
        return 0;
    // Only the low byte is returned, so a stored -1 would read as 255.
    return m_faces[static_cast<size_t>(index)].charSet & 255;
}

bool CFontList::AddFont(const std::string& name, const TFontFace& face)
{
    int32_t index = -1;
    if (Find(name, index))
        return false;
    // Both lists must grow together, or their indexes would stop matching.
    m_names.push_back(name);
    m_faces.push_back(face);
    return true;
}

} // namespace kiln
