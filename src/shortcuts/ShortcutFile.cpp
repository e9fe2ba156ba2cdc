#include "shortcuts/ShortcutFile.h"

#include <algorithm>
#include <optional>

#include <tinyxml.h>

#include "shortcuts/TShortcutKeys.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// A file holds at most 53 bindings; these caps leave room for hand edits.
constexpr XmlTextLimits kShortcutLimits { 1u << 20, 4096, 8192, 64 };

bool LoadDocument(const TiXmlDocument& doc)
{
    if (!doc.FirstChild())
        return false; // an empty file keeps the table
    ClearShortcutKeys();
    const TiXmlElement* root = doc.FirstChildElement("Shortcuts");
    if (!root)
        return true;
    for (const TiXmlElement* data = root->FirstChildElement("Data"); data; data = data->NextSiblingElement("Data")) {
        const std::optional<int32_t> vkey = StringToInt(GetAttributeString(data, "vkey"));
        if (!vkey)
            continue;
        SetShortcutById(GetAttributeString(data, "type"), *vkey, StringToBool(GetAttributeString(data, "shift")));
    }
    return true;
}

} // namespace

void SetShortcutById(const std::string& id, int32_t vkey, bool shift)
{
    const auto found = std::find_if(kShortcutActions.begin(), kShortcutActions.end(),
        [&id](const TShortcutAction& action) { return id == action.id; });
    if (found == kShortcutActions.end())
        return;
    const size_t n = size_t(found - kShortcutActions.begin());
    ShortcutKeys.vkey[n] = vkey;
    ShortcutKeys.shift[n] = shift;
}

bool LoadShortcutXmlText(std::string_view text)
{
    TiXmlDocument doc;
    if (!ParseXmlText(text, doc, kShortcutLimits))
        return false;
    return LoadDocument(doc);
}

bool LoadShortcutXml(const std::string& path)
{
    TiXmlDocument doc;
    bool missing = false;
    if (!LoadXmlFile(path, doc, &missing, kShortcutLimits))
        return missing;
    return LoadDocument(doc);
}

std::string ShortcutXmlText()
{
    std::string body;
    for (int8_t n = 0; n < kShortcutActionCount; ++n) {
        int32_t vkey = 0;
        bool shift = false;
        const std::string id = ShortcutActionId(n, &vkey, &shift);
        if (vkey == 0)
            continue;
        body += "    <Data type=\"";
        AppendXmlEscaped(body, id);
        body += "\" vkey=\"" + IntToString(vkey) + "\" shift=\"" + BoolToString(shift) + "\" />\n";
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    text += body.empty() ? "<Shortcuts />\n" : "<Shortcuts>\n" + body + "</Shortcuts>\n";
    return text;
}

bool SaveShortcutXml(const std::string& path)
{
    const std::string text = ShortcutXmlText();
    return WriteFileAtomic(path, text.data(), text.size());
}

} // namespace kiln
