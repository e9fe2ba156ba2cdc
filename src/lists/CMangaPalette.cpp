#include "lists/CMangaPalette.h"

#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/TextConversion.h"
#include "util/XmlHelpers.h"

#include <optional>
#include <tinyxml.h>

namespace kiln {

namespace {

// The writer and the palette window put no limit on a group; a file of
// this many colours reads back whole, where the settings files' limits
// would stop at about 4000.
constexpr size_t kMaxPaletteColours = 65536;

// Four attributes a colour, and room for the declaration and the root.
XmlTextLimits PaletteLimits()
{
    XmlTextLimits limits;
    limits.maxElements = kMaxPaletteColours + 16;
    limits.maxAttributes = 4 * kMaxPaletteColours + 16;
    return limits;
}

TPaletteRead ReadPaletteDocument(const TiXmlDocument& doc, TPaletteGroup& group)
{
    const TiXmlElement* root = GetChildElement(&doc, "Palette", 0);
    if (!root)
        return TPaletteRead::Damaged;
    group.clear();
    // One walk along the siblings: a file of thousands of entries costs no
    // more than their number.
    for (const TiXmlElement* e = root->FirstChildElement("Color"); e; e = e->NextSiblingElement("Color")) {
        const std::optional<int32_t> r = StringToInt(GetAttributeString(e, "r"));
        const std::optional<int32_t> g = StringToInt(GetAttributeString(e, "g"));
        const std::optional<int32_t> b = StringToInt(GetAttributeString(e, "b"));
        if (!r || !g || !b)
            continue;
        CMangaPalette entry;
        entry.color = 0xFF000000u | (static_cast<uint32_t>(*r) & 0xFFu) << 16 | (static_cast<uint32_t>(*g) & 0xFFu) << 8
            | (static_cast<uint32_t>(*b) & 0xFFu);
        entry.name = GetAttributeText(e, "name");
        group.push_back(std::move(entry));
    }
    return TPaletteRead::Read;
}

} // namespace

TPaletteRead ReadPaletteFile(const std::string& path, TPaletteGroup& group)
{
    TiXmlDocument doc;
    bool missing = false;
    if (!LoadXmlFile(path, doc, &missing, PaletteLimits()))
        return missing ? TPaletteRead::Missing : TPaletteRead::Damaged;
    return ReadPaletteDocument(doc, group);
}

TPaletteRead ReadPaletteText(std::string_view text, TPaletteGroup& group)
{
    TiXmlDocument doc;
    if (!ParseXmlText(text, doc, PaletteLimits()))
        return TPaletteRead::Damaged;
    return ReadPaletteDocument(doc, group);
}

std::string PaletteFileText(const TPaletteGroup& group)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    if (group.empty())
        return out + "<Palette />\n";
    out += "<Palette>\n";
    for (const CMangaPalette& entry : group) {
        const auto channel
            = [&entry](int shift) { return IntToString(static_cast<int32_t>((entry.color >> shift) & 0xFFu)); };
        out += "    <Color r=\"" + channel(16) + "\" g=\"" + channel(8) + "\" b=\"" + channel(0) + "\" name=\"";
        AppendXmlEscaped(out, AnsiToUtf8(entry.name));
        out += "\" />\n";
    }
    return out + "</Palette>\n";
}

bool WritePaletteFile(const std::string& path, const TPaletteGroup& group)
{
    const std::string text = PaletteFileText(group);
    return WriteFileAtomic(path, text.data(), text.size());
}

} // namespace kiln
