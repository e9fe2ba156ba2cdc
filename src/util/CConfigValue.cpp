/*
 * Tags a value with the type that tells readers which field counts; text reaches stringValue
 * through SetStr alone, as SetText converts first and then hands over to it.
 */
#include "util/CConfigValue.h"

#include "util/TextConversion.h"

namespace kiln {

void CConfigValue::SetBool(const std::string& key, bool b)
{
    name = key;
    type = kBool;
    boolValue = b;
}

void CConfigValue::SetStr(const std::string& key, const std::string& utf8)
{
    name = key;
    type = kStr;
    stringValue = utf8;
}

void CConfigValue::SetText(const std::string& key, const std::string& text)
{
    SetStr(key, AnsiToUtf8(text));
}

void CConfigValue::SetReal(const std::string& key, double d)
{
    name = key;
    type = kReal;
    realValue = d;
}

void CConfigValue::SetNum(const std::string& key, int32_t n)
{
    name = key;
    type = kNum;
    numValue = n;
}

} // namespace kiln
