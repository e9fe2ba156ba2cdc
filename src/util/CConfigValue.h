#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// One key of the settings store with its typed value. Only the field that
// belongs to type carries meaning; each setter changes name, type and its own
// field only. A fresh value has type kNone and never enters a store.
class CConfigValue {
public:
    enum Type : uint8_t { kNone = 0, kBool = 1, kStr = 2, kReal = 3, kNum = 4 };

    void SetBool(const std::string& key, bool b);
    // Stores the UTF-8 bytes as given (texts read from a settings file).
    void SetStr(const std::string& key, const std::string& utf8);
    // Stores the program's text converted by AnsiToUtf8.
    void SetText(const std::string& key, const std::string& text);
    void SetReal(const std::string& key, double d);
    void SetNum(const std::string& key, int32_t n);

    std::string name; // bytes as written in the file, compared exactly
    uint8_t type = kNone;
    bool boolValue = false;
    std::string stringValue; // always UTF-8
    double realValue = 0.0;
    int32_t numValue = 0;
    std::vector<uint8_t> blob; // never filled or written; copied with the value
};

// The keys of one section in the order of their creation.
using CConfigValues = std::vector<CConfigValue>;
// One CConfigValues per section.
using CConfigValuesList = std::vector<CConfigValues>;

} // namespace kiln
