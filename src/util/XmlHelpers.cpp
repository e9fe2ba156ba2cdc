#include "util/XmlHelpers.h"

#include <algorithm>
#include <cstdint>
#include <tinyxml.h>

#include "util/CFileRead.h"
#include "util/TextConversion.h"

namespace kiln {

namespace {

// Why the limits exist: TinyXML parses nested elements by recursion (about
// 230 bytes of stack per level, and time that grows with the square of the
// depth) and looks up each new attribute by a linear scan of the element's
// attributes. Every element needs a "<" and every attribute a "=", so
// capping both counts bounds the quadratic scan whatever the text's shape;
// the depth has its own scan, since a few hundred kilobytes of "<a>" nest
// deep enough to overflow the stack.
//
// TinyXML steps over a UTF-8 lead byte by the sequence's length without
// looking for the terminator inside it, so a text cut off inside a sequence
// would be read past its end. Zero bytes after the text stop every such step.
constexpr size_t kZeroPadding = 16;

size_t SkipPast(std::string_view text, size_t from, std::string_view end)
{
    const size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// Whether no element of text lies more than maxDepth elements deep, read the
// way TinyXML reads markup: comments up to "-->", CDATA up to "]]>", other
// "<!" and "<?" nodes up to ">", quoted attribute values (only right after
// "=") skipped whole, "</" closing and "/>" ending an element. Text TinyXML
// would refuse may be counted wrongly, but never shallower than TinyXML
// would descend before it stops at the error.
bool NestsWithin(std::string_view text, size_t maxDepth)
{
    size_t depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = SkipPast(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = SkipPast(text, i + 9, "]]>");
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            i = SkipPast(text, i + 2, ">");
        } else if (rest.starts_with("</")) {
            depth -= depth > 0;
            i += 2;
        } else {
            if (++depth > maxDepth)
                return false;
            bool valueNext = false;
            for (++i; i < text.size() && text[i] != '>'; ++i) {
                const char c = text[i];
                if (valueNext && (c == '"' || c == '\'')) {
                    i = SkipPast(text, i + 1, std::string_view(&c, 1)) - 1;
                    valueNext = false;
                } else if (c == '=') {
                    valueNext = true;
                } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                    valueNext = false;
                }
            }
            if (i < text.size() && text[i - 1] == '/')
                depth -= depth > 0;
            ++i;
        }
    }
    return true;
}

// The text TinyXML gets: line ends made LF as TinyXML's own file loader
// does (so CR LF, LF and CR read alike), malformed UTF-8 replaced (the same
// blind step would otherwise swallow a closing quote or "<" after a stray
// lead byte and read the rest of the file askew), then the zero padding.
// False when the text exceeds the limits.
bool PrepareText(std::string_view text, const XmlTextLimits& limits, std::string& out)
{
    if (text.size() > limits.maxBytes)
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
    if (markup > limits.maxElements || equals > limits.maxAttributes || !NestsWithin(out, limits.maxDepth))
        return false;
    out = AnsiToUtf8(std::move(out));
    out.append(kZeroPadding, '\0');
    return true;
}

void ClearDocument(TiXmlDocument& doc)
{
    doc.Clear();
    doc.ClearError();
}

} // namespace

bool ParseXmlText(std::string_view text, TiXmlDocument& doc, const XmlTextLimits& limits)
{
    ClearDocument(doc);
    std::string prepared;
    if (!PrepareText(text, limits, prepared))
        return false;
    doc.SetTabSize(0); // no row and column tracking: nobody reads it
    // Read as UTF-8 whatever the declaration says: the program's text is
    // UTF-8, and only then does a character reference such as "&#x4E2D;"
    // come back as that character rather than as one byte of it.
    doc.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // An empty text has nothing to lose; any other parse error means the
    // file is damaged, which the caller must hear about so it does not
    // write over it. What TinyXML read before the error stays in doc.
    return !doc.Error() || doc.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
}

bool LoadXmlFile(const std::string& path, TiXmlDocument& doc, bool* missing, const XmlTextLimits& limits)
{
    if (missing)
        *missing = false;
    CFileRead file;
    const auto maxBytes = static_cast<int64_t>(std::min<uint64_t>(limits.maxBytes, INT64_MAX));
    if (file.Load(path, maxBytes)) {
        const std::string_view text(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetSize()));
        return ParseXmlText(text, doc, limits);
    }
    if (file.GetFailure() == CFileRead::Failure::kEmpty)
        return ParseXmlText(std::string_view(), doc, limits);
    ClearDocument(doc);
    if (missing)
        *missing = file.GetFailure() == CFileRead::Failure::kMissing;
    return false;
}

// Attribute value escaping as TinyXML writes it: the five markup characters
// as entities, control bytes as "&#xHH;", every other byte (UTF-8 included)
// unchanged. ParseXmlText turns all of them back into the same bytes as long
// as the value is valid UTF-8, which every text of the program is.
void AppendXmlEscaped(std::string& out, std::string_view value)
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

int CountChildElements(const TiXmlNode* parent, const char* name)
{
    if (!parent)
        return 0;
    int count = 0;
    for (const TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        ++count;
    return count;
}

const TiXmlElement* GetChildElement(const TiXmlNode* parent, const char* name, int index)
{
    if (!parent || index < 0)
        return nullptr;
    const TiXmlElement* e = parent->FirstChildElement(name);
    for (; e && index > 0; --index)
        e = e->NextSiblingElement(name);
    return e;
}

TiXmlElement* GetChildElement(TiXmlNode* parent, const char* name, int index)
{
    return const_cast<TiXmlElement*>(GetChildElement(static_cast<const TiXmlNode*>(parent), name, index));
}

std::string GetAttributeString(const TiXmlElement* element, const char* name)
{
    if (!element)
        return std::string();
    // The std::string form keeps a decoded "&#x00;" and what follows it.
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

std::string GetAttributeText(const TiXmlElement* element, const char* name)
{
    return Utf8ToAnsi(GetAttributeString(element, name));
}

void SetAttributeText(TiXmlElement* element, const char* name, const std::string& text)
{
    if (element)
        element->SetAttribute(name, AnsiToUtf8(text));
}

} // namespace kiln
