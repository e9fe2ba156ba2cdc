#pragma once
#include <string>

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

} // namespace kiln
