#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlNode;
class TiXmlElement;

namespace kiln {

// Element and attribute access shared by every XML reader and writer of the
// program. Names are compared exactly (case-sensitive) and passed to TinyXML
// unchanged; only attribute values go through the text conversion, and only
// in GetAttributeText and SetAttributeText. A null parent or element is
// treated as one without children or attributes.

// Number of child elements of parent (a document or an element) named name.
int CountChildElements(const TiXmlNode* parent, const char* name);

// The child element named name at position index among the children of that
// name only (other children do not count); null when there are not more than
// index of them, or for a negative index.
TiXmlElement* GetChildElement(TiXmlNode* parent, const char* name, int index);
const TiXmlElement* GetChildElement(const TiXmlNode* parent, const char* name, int index);

// The attribute's value exactly as the XML reader decoded it; empty when the
// element has no such attribute.
std::string GetAttributeString(const TiXmlElement* element, const char* name);

// GetAttributeString converted to the program's text by Utf8ToAnsi.
std::string GetAttributeText(const TiXmlElement* element, const char* name);

// Adds the attribute, or replaces its value, with AnsiToUtf8 of text.
void SetAttributeText(TiXmlElement* element, const char* name, const std::string& text);

// What a reader lets TinyXML parse. The defaults fit a settings-sized file
// with thousands of keys; a reader of larger files raises them.
struct XmlTextLimits {
    size_t maxBytes = 16u << 20;
    size_t maxElements = 8192; // counted as "<" characters
    size_t maxAttributes = 16384; // counted as "=" characters
    size_t maxDepth = 256; // elements inside elements, counted before TinyXML parses
};

// Parses text into doc (emptied first) as UTF-8 whatever its declaration
// says, with CR LF and CR read as LF and each byte of a malformed UTF-8
// sequence read as "?". False when the text exceeds limits, its elements
// nested deeper than limits.maxDepth included (doc then stays empty) or TinyXML reports an error other than an empty
// document (doc then holds what was read before the error).
bool ParseXmlText(std::string_view text, TiXmlDocument& doc, const XmlTextLimits& limits = {});

// ParseXmlText of the file at path. False, with doc empty, also when the
// file cannot be read or is larger than limits.maxBytes; *missing (when
// given) is set to whether the failure was that the file does not exist.
// An empty file parses as an empty document and answers true.
bool LoadXmlFile(
    const std::string& path, TiXmlDocument& doc, bool* missing = nullptr, const XmlTextLimits& limits = {});

// Appends value to out escaped for an attribute value between double quotes,
// the way TinyXML writes it, for writers that print their XML by hand.
void AppendXmlEscaped(std::string& out, std::string_view value);

} // namespace kiln
