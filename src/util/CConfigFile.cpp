#include "util/CConfigFile.h"

#include <cerrno>
#include <cstdio>
#include <tinyxml.h>

#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/TextConversion.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

// A settings file is a few kilobytes; anything far larger is not one of ours.
constexpr size_t kMaxFileBytes = 16u << 20;
// TinyXML parses nested elements by recursion (about 230 bytes of stack per
// level) and looks up each new attribute by a linear scan of the element's
// attributes. Every element needs a "<" and every attribute a "=", so these
// caps bound both the depth and the quadratic scan whatever the file's shape,
// while leaving room for thousands of keys.
constexpr size_t kMaxMarkup = 8192;
constexpr size_t kMaxEquals = 16384;
// TinyXML steps over a UTF-8 lead byte by the sequence's length without
// looking for the terminator inside it, so a text cut off inside a sequence
// would be read past its end. Zero bytes after the text stop every such step.
constexpr size_t kZeroPadding = 16;

struct TypeName {
    uint8_t type;
    const char* text;
};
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

constexpr const char* kLineEnd = "\r\n";

// Attribute value escaping as TinyXML writes it: the five markup characters
// as entities, control bytes as "&#xHH;", every other byte (UTF-8 included)
// unchanged. TinyXML's reader turns all of them back into the same bytes.
void AppendEscaped(std::string& out, const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (c < 0x20) {
                out += "&#x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                out += ';';
            } else {
                out += ch;
            }
        }
    }
}

// The value a key element describes; false when it cannot be taken (unknown
// type text, or a number that does not parse: such a key counts as missing).
bool ReadKey(const TiXmlElement* key, CConfigValue& value)
{
    const std::string typeText = GetAttributeString(key, "type");
    const std::string valueText = GetAttributeString(key, "value");
    switch (TypeFromText(typeText)) {
    case CConfigValue::kBool:
        value.SetBool(key->ValueStr(), valueText == "true");
        return true;
    case CConfigValue::kStr:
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

// The text TinyXML gets: line ends made LF as TinyXML's own file loader
// does (so CR LF, LF and CR read alike), then the zero padding.
bool PrepareText(std::string_view text, std::string& out)
{
    if (text.size() > kMaxFileBytes)
        return false;
    size_t markup = 0;
    size_t equals = 0;
    out.clear();
    out.reserve(text.size() + kZeroPadding);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        markup += c == '<';
        equals += c == '=';
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    if (markup > kMaxMarkup || equals > kMaxEquals)
        return false;
    out.append(kZeroPadding, '\0');
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, bool& missing)
{
    missing = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        missing = errno == ENOENT;
        return false;
    }
    bytes.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.append(buffer, n);
        if (bytes.size() > kMaxFileBytes) {
            ok = false;
            break;
        }
        if (n < sizeof buffer) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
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
    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(path, bytes, missing))
        return missing;
    return LoadText(bytes);
}

bool CConfigFile::LoadText(std::string_view text)
{
    std::string prepared;
    if (!PrepareText(text, prepared))
        return false;

    TiXmlDocument doc;
    doc.SetTabSize(0); // no row and column tracking: nobody reads it
    // Read as UTF-8 whatever the declaration says: the program's text is
    // UTF-8, and only then does a character reference such as "&#x4E2D;"
    // come back as that character rather than as one byte of it.
    doc.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // An empty file has nothing to lose; any other parse error means the
    // file is damaged, which the caller must hear about so it does not
    // write over it. What TinyXML read before the error is still taken.
    bool result = !doc.Error() || doc.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;

    const TiXmlElement* root = doc.FirstChildElement(rootName);
    if (!root)
        return result;
    for (const TiXmlElement* s = root->FirstChildElement(); s; s = s->NextSiblingElement()) {
        int index = 0;
        AddSection(s->ValueStr(), index);
        for (const TiXmlElement* k = s->FirstChildElement(); k; k = k->NextSiblingElement()) {
            CConfigValue value;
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
        for (const CConfigValue& v : values[i]) {
            out += "        <" + v.name + " type=\"" + TypeText(v.type) + "\" value=\"";
            AppendEscaped(out, ValueText(v));
            out += "\" />" + std::string(kLineEnd);
        }
        out += "    </" + section + ">" + kLineEnd;
    }
    return out + "</" + rootName + ">" + kLineEnd;
}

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
    sectionNames.push_back(name);
    values.emplace_back();
}

bool CConfigFile::FindValue(const std::string& section, const std::string& key, const CConfigValue*& value) const
{
    int s = 0;
    int k = 0;
    if (!FindSection(section, s) || !FindKey(values[s], key, k))
        return false;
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
    CConfigValues& keys = values[s];
    int k = 0;
    if (FindKey(keys, value.name, k))
        keys[k] = value;
    else
        keys.push_back(value);
}

} // namespace kiln
