#include "util/XmlHelpers.h"

#include <tinyxml.h>

#include "util/TextConversion.h"

namespace kiln {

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
