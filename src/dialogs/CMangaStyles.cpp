/*
 * Keeps the list of canvas styles and converts it to and from XML text. Both loaders parse into a
 * document and hand it to one shared walk, which appends entries to the list; saving builds the
 * whole text in memory before the file is written. Units are integer codes in memory and words in
 * the file. Loading neither looks for duplicates nor trims; only adding a style does.
 */
#include "dialogs/CMangaStyles.h"

#include <cmath>
#include <tinyxml.h>

#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

const char* UnitText(int32_t unit)
{
    switch (unit) {
    case 1:
        return "cm";
    case 2:
        return "inch";
    default:
        return "pixel";
    }
}

// The inverse of UnitText: a spelling changed in one but not the other would read back as pixel.
int32_t UnitCode(const std::string& text)
{
    if (text == "cm")
        return 1;
    if (text == "inch")
        return 2;
    return 0;
}

// An empty text is a missing attribute; a text that is not a number is
// taken the same way, so one damaged entry never costs the others.
double SideOr(const std::string& text, double fallback)
{
    if (text.empty())
        return fallback;
    // A non-finite side would never equal itself in IsSameStyle, since infinity minus infinity is
    // NaN and NaN is not below 0.01.
    const std::optional<double> v = StringToDouble(text);
    return v && std::isfinite(*v) ? *v : fallback;
}

int32_t DpiOr(const std::string& text, int32_t fallback)
{
    if (text.empty())
        return fallback;
    return StringToInt(text).value_or(fallback);
}

} // namespace

void CMangaStyles::Load(const std::string& path)
{
    TiXmlDocument doc;
    if (LoadXmlFile(path, doc))
        LoadDocument(doc);
}

void CMangaStyles::LoadText(std::string_view text)
{
    TiXmlDocument doc;
    if (ParseXmlText(text, doc))
        LoadDocument(doc);
}

void CMangaStyles::LoadDocument(const TiXmlDocument& doc)
{
    const TiXmlElement* root = GetChildElement(&doc, "Styles", 0);
    if (!root)
        return;
    // One walk along the siblings: a file of thousands of entries costs no
    // more than their number.
    for (const TiXmlElement* e = root->FirstChildElement("Style"); e; e = e->NextSiblingElement("Style")) {
        TMangaStyle style;
        style.width = SideOr(GetAttributeString(e, "width"), 512.0);
        style.height = SideOr(GetAttributeString(e, "height"), 512.0);
        style.widthUnit = UnitCode(GetAttributeString(e, "widthUnit"));
        style.heightUnit = UnitCode(GetAttributeString(e, "heightUnit"));
        style.dpi = DpiOr(GetAttributeString(e, "dpi"), 600);
        styles.push_back(style);
    }
}

std::string CMangaStyles::SaveText() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    if (styles.empty())
        return out + "<Styles />\n";
    out += "<Styles>\n";
    for (const TMangaStyle& s : styles) {
        out += "    <Style width=\"" + DoubleToString(s.width) + "\" height=\"" + DoubleToString(s.height)
            + "\" widthUnit=\"" + UnitText(s.widthUnit) + "\" heightUnit=\"" + UnitText(s.heightUnit) + "\" dpi=\""
            + IntToString(s.dpi) + "\" />\n";
    }
    return out + "</Styles>\n";
}

bool CMangaStyles::Save(const std::string& path) const
{
    const std::string text = SaveText();
    return WriteFileAtomic(path, text.data(), text.size());
}

bool CMangaStyles::IsSameStyle(const TMangaStyle& a, const TMangaStyle& b)
{
    // With equal units and dpi, 21.0 and 21.005 match while 21.0 and 21.02 do not; 2.54 cm and 1
    // inch differ because nothing is converted.
    return std::fabs(a.width - b.width) < 0.01 && std::fabs(a.height - b.height) < 0.01 && a.widthUnit == b.widthUnit
        && a.heightUnit == b.heightUnit && a.dpi == b.dpi;
}

bool CMangaStyles::AddStyle(const TMangaStyle& style)
{
    for (size_t i = 0; i < styles.size(); ++i) {
        // Only the first match is taken out, so further equal entries from a loaded file stay. The
        // return right after the erase also keeps the loop from running on over shifted indexes.
        if (IsSameStyle(styles[i], style)) {
            styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(i));
            styles.insert(styles.begin(), style);
            return false;
        }
    }
    // Dropping the last entry before inserting leaves 32 entries at 32, and a loaded list of 40 at
    // 40.
    if (styles.size() >= static_cast<size_t>(kMaxRecent))
        styles.pop_back();
    styles.insert(styles.begin(), style);
    return true;
}

void CMangaStyles::Remove(int32_t index)
{
    if (index >= 0 && index < GetCount())
        styles.erase(styles.begin() + index);
}

// The pointer leads into the vector itself, so it must not be kept across a load, an add or a
// removal.
const TMangaStyle* CMangaStyles::Get(int32_t index) const
{
    return index >= 0 && index < GetCount() ? &styles[static_cast<size_t>(index)] : nullptr;
}

} // namespace kiln
