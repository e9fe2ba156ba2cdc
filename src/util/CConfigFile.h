#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/CConfigValue.h"

class TiXmlDocument;

namespace kiln {

// The typed settings store behind config.xml and label.xml: values of type
// bool, str, real and num, grouped by section and key, kept in memory and
// read from and written to an XML file.
//
// Callers put the default into their variable and then call a getter; a
// missing key, or one that holds another type, leaves the variable as it
// was. No defaults live in the store. Sections and keys keep the order of
// their first creation; setting an existing key replaces it in place, type
// included. Names are plain bytes compared exactly ("Left" and "left" are two
// keys); str values are kept as UTF-8. Lookups are linear scans: a store
// holds tens of sections and hundreds of keys.
class CConfigFile {
public:
    CConfigFile();

    void SetInt(const std::string& section, const std::string& key, int32_t n);
    void SetDouble(const std::string& section, const std::string& key, double d);
    // The text is converted by AnsiToUtf8.
    void SetString(const std::string& section, const std::string& key, const std::string& text);
    void SetBool(const std::string& section, const std::string& key, bool b);

    // True, with the output set, when the key exists with that type;
    // otherwise false and the output untouched. Never converts types.
    bool GetInt(const std::string& section, const std::string& key, int32_t& n) const;
    bool GetDouble(const std::string& section, const std::string& key, double& d) const;
    // Hands out the stored text converted by Utf8ToAnsi.
    bool GetString(const std::string& section, const std::string& key, std::string& text) const;
    bool GetBool(const std::string& section, const std::string& key, bool& b) const;

    // Adds the keys of the XML file at path to the store; clears nothing
    // first. A missing file adds nothing and answers true. False when the
    // file exists but could not be read or parsed, is too large, or holds a
    // key that could not be taken (unknown type text, or a real or num value
    // that is not a number); everything readable is still added, and the
    // caller should then not write over the file.
    bool Load(const std::string& path);
    // Load's work on file contents already in memory.
    bool LoadText(std::string_view text);

    // Writes the whole store to path through a temporary file that replaces
    // the old file only when complete. False when it could not be written;
    // the old file is then untouched.
    bool Save(const std::string& path) const;

private:
    bool FindSection(const std::string& name, int& index) const;
    static bool FindKey(const CConfigValues& keys, const std::string& name, int& index);
    void AddSection(const std::string& name, int& index);
    bool FindValue(const std::string& section, const std::string& key, const CConfigValue*& value) const;
    // The value when the key exists with that type; null otherwise.
    const CConfigValue* FindTyped(const std::string& section, const std::string& key, uint8_t type) const;
    void PutValue(const std::string& section, const CConfigValue& value);
    std::string SaveText() const;
    // Adds the keys under the root element of doc; false when a key could
    // not be taken.
    bool TakeDocument(const TiXmlDocument& doc);

    std::string rootName; // "Config"
    std::vector<std::string> sectionNames; // same length as values
    CConfigValuesList values;
};

} // namespace kiln
