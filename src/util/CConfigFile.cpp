/*
 * Keeps typed settings in two parallel lists, the section names and the values of each section,
 * and carries them to and from XML. The typed setters build a CConfigValue and hand it to
 * PutValue; both ways of loading meet in TakeDocument, which uses PutValue too, so a later key
 * replaces an earlier one of the same name. The typed getters go through FindTyped and write their
 * output only on a match. Saving walks the lists in order, so sections and keys come out as they
 * were first added.
 */
#include "util/CConfigFile.h"

#include <tinyxml.h>

#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/TextConversion.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

struct TypeName {
    uint8_t type;
    const char* text;
};
// One table serves both directions, so a type written by TypeText is read back by TypeFromText as
// the same type.
constexpr TypeName kTypeNames[] = {
    { CConfigValue::kBool, "bool" },
    { CConfigValue::kStr, "str" },
    { CConfigValue::kReal, "real" },
    { CConfigValue::kNum, "num" },
};

const char* TypeText(uint8_t type)
{
    for (const TypeName& t : kTypeNames) {
        if (t.type == type)
            return t.text;
    }
    return "";
}

uint8_t TypeFromText(const std::string& text)
{
    for (const TypeName& t : kTypeNames) {
        if (text == t.text)
            return t.type;
    }
    // The comparison is exact, so "Bool" ends here as well; ReadKey refuses the key on kNone.
    return CConfigValue::kNone;
}

std::string ValueText(const CConfigValue& v)
{
    switch (v.type) {
    case CConfigValue::kBool:
        return v.boolValue ? "true" : "false";
    case CConfigValue::kStr:
        return v.stringValue;
    case CConfigValue::kReal:
        return DoubleToString(v.realValue);
    case CConfigValue::kNum:
        return IntToString(v.numValue);
    default:
        return std::string();
    }
}

// This is a plain pointer, which is why SaveText wraps it in std::string where it follows a
// literal: two pointers cannot be added.
constexpr const char* kLineEnd = "\r\n";

// The value a key element describes; false when it cannot be taken (unknown
// type text, or a number that does not parse: such a key counts as missing).
bool ReadKey(const TiXmlElement* key, CConfigValue& value)
{
    const std::string typeText = GetAttributeString(key, "type");
    const std::string valueText = GetAttributeString(key, "value");
    switch (TypeFromText(typeText)) {
    case CConfigValue::kBool:
        // Only the exact text "true" gives true. Any other text gives false, and the key still
        // counts as taken, unlike a number that does not parse.
        value.SetBool(key->ValueStr(), valueText == "true");
        return true;
    case CConfigValue::kStr:
        // SetStr keeps the bytes as they are; SetText would convert text that SaveText wrote as
        // UTF-8 a second time.
        value.SetStr(key->ValueStr(), valueText);
        return true;
    case CConfigValue::kReal:
        if (const auto d = StringToDouble(valueText)) {
            value.SetReal(key->ValueStr(), *d);
            return true;
        }
        return false;
    case CConfigValue::kNum:
        if (const auto n = StringToInt(valueText)) {
            value.SetNum(key->ValueStr(), *n);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

CConfigFile::CConfigFile()
    : rootName("Config")
{
}

void CConfigFile::SetInt(const std::string& section, const std::string& key, int32_t n)
{
    CConfigValue v;
    v.SetNum(key, n);
    PutValue(section, v);
}

void CConfigFile::SetDouble(const std::string& section, const std::string& key, double d)
{
    CConfigValue v;
    v.SetReal(key, d);
    PutValue(section, v);
}

void CConfigFile::SetString(const std::string& section, const std::string& key, const std::string& text)
{
    CConfigValue v;
    v.SetText(key, text);
    PutValue(section, v);
}

void CConfigFile::SetBool(const std::string& section, const std::string& key, bool b)
{
    CConfigValue v;
    v.SetBool(key, b);
    PutValue(section, v);
}

bool CConfigFile::GetInt(const std::string& section, const std::string& key, int32_t& n) const
{
    const CConfigValue* v = FindTyped(section, key, CConfigValue::kNum);
    if (v)
        n = v->numValue;
    return v != nullptr;
}

bool CConfigFile::GetDouble(const std::string& section, const std::string& key, double& d) const
{
    const CConfigValue* v = FindTyped(section, key, CConfigValue::kReal);
    if (v)
        d = v->realValue;
    return v != nullptr;
}

bool CConfigFile::GetString(const std::string& section, const std::string& key, std::string& text) const
{
    const CConfigValue* v = FindTyped(section, key, CConfigValue::kStr);
    // Turns the stored UTF-8 back into the program's encoding, the reverse of what SetText did on
    // the way in.
    if (v)
        text = Utf8ToAnsi(v->stringValue);
    return v != nullptr;
}

bool CConfigFile::GetBool(const std::string& section, const std::string& key, bool& b) const
{
    const CConfigValue* v = FindTyped(section, key, CConfigValue::kBool);
    if (v)
        b = v->boolValue;
    return v != nullptr;
}

bool CConfigFile::Load(const std::string& path)
{
    TiXmlDocument doc;
    bool missing = false;
    // A missing file has nothing to lose; it is not a failure.
    const bool parsed = LoadXmlFile(path, doc, &missing) || missing;
    // TakeDocument stands on the left of && so that it runs even when parsing failed; the other
    // order would skip it and lose the readable keys.
    return TakeDocument(doc) && parsed;
}

bool CConfigFile::LoadText(std::string_view text)
{
    TiXmlDocument doc;
    const bool parsed = ParseXmlText(text, doc);
    return TakeDocument(doc) && parsed;
}

bool CConfigFile::TakeDocument(const TiXmlDocument& doc)
{
    // Also called after a parse error: what TinyXML read before the damage
    // is still taken.
    const TiXmlElement* root = doc.FirstChildElement(rootName);
    // The empty document of a missing file ends here as a success. The result speaks only of
    // refused keys; parse errors are added by the callers.
    if (!root)
        return true;
    bool result = true;
    for (const TiXmlElement* s = root->FirstChildElement(); s; s = s->NextSiblingElement()) {
        int index = 0;
        // PutValue would add the section as well, but only for a key that is taken; adding it here
        // keeps a section without keys, which SaveText then writes as an empty element.
        AddSection(s->ValueStr(), index);
        for (const TiXmlElement* k = s->FirstChildElement(); k; k = k->NextSiblingElement()) {
            CConfigValue value;
            // A refused key does not stop the loop: the keys after it still enter the store, and
            // the failure is reported at the end.
            if (ReadKey(k, value))
                PutValue(s->ValueStr(), value);
            else
                result = false;
        }
    }
    return result;
}

bool CConfigFile::Save(const std::string& path) const
{
    // The full text is built in memory first, so writing begins only once the content is complete.
    const std::string text = SaveText();
    return WriteFileAtomic(path, text.data(), text.size());
}

std::string CConfigFile::SaveText() const
{
    // Printed here in TinyXML's layout rather than by TiXmlPrinter, which
    // switches a value holding a double quote to single quotes: users keep
    // this file, so its bytes are fixed by us, not by the library's version.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>" + std::string(kLineEnd);
    if (sectionNames.empty())
        return out + "<" + rootName + " />" + kLineEnd;
    out += "<" + rootName + ">" + kLineEnd;
    for (size_t i = 0; i < sectionNames.size(); ++i) {
        const std::string& section = sectionNames[i];
        if (values[i].empty()) {
            out += "    <" + section + " />" + kLineEnd;
            continue;
        }
        out += "    <" + section + ">" + kLineEnd;
        // The attribute names match those ReadKey looks up: a num key Left holding 5 becomes an
        // element Left with type "num" and value "5".
        for (const CConfigValue& v : values[i]) {
            out += "        <" + v.name + " type=\"" + TypeText(v.type) + "\" value=\"";
            AppendXmlEscaped(out, ValueText(v));
            out += "\" />" + std::string(kLineEnd);
        }
        out += "    </" + section + ">" + kLineEnd;
    }
    return out + "</" + rootName + ">" + kLineEnd;
}

// Sets index only when the name is found, so callers must test the result before using it.
bool CConfigFile::FindSection(const std::string& name, int& index) const
{
    for (size_t i = 0; i < sectionNames.size(); ++i) {
        if (sectionNames[i] == name) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool CConfigFile::FindKey(const CConfigValues& keys, const std::string& name, int& index)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].name == name) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void CConfigFile::AddSection(const std::string& name, int& index)
{
    if (FindSection(name, index))
        return;
    index = static_cast<int>(sectionNames.size());
    // Both lists must grow together, because an index found in sectionNames is used directly on
    // values.
    sectionNames.push_back(name);
    values.emplace_back();
}

bool CConfigFile::FindValue(const std::string& section, const std::string& key, const CConfigValue*& value) const
{
    int s = 0;
    int k = 0;
    // The || stops at a missing section, so values[s] is only searched with an index that was
    // found.
    if (!FindSection(section, s) || !FindKey(values[s], key, k))
        return false;
    // Points into the vectors, so it is good only until the store next changes; the getters copy
    // from it at once.
    value = &values[s][k];
    return true;
}

const CConfigValue* CConfigFile::FindTyped(const std::string& section, const std::string& key, uint8_t type) const
{
    const CConfigValue* v = nullptr;
    return FindValue(section, key, v) && v->type == type ? v : nullptr;
}

void CConfigFile::PutValue(const std::string& section, const CConfigValue& value)
{
    int s = 0;
    AddSection(section, s);
    // Taken only after AddSection, whose emplace_back may move the elements of values and would
    // leave an earlier reference dangling.
    CConfigValues& keys = values[s];
    int k = 0;
    // Searching before appending keeps names unique within a section; FindKey returns the first
    // match, so a second entry would never be found.
    if (FindKey(keys, value.name, k))
        keys[k] = value;
    else
        keys.push_back(value);
}

} // namespace kiln
