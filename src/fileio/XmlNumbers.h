#pragma once
// The number forms of the vector layer XML as its readers take them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <vector>

#include "fileio/VectorLayerXml.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeTrunc.h"
#include "util/XmlHelpers.h"

namespace kiln {

// A number of the file, which must be finite: "nan" and "inf" are as
// malformed as any other text that is no number.
inline std::optional<double> ParseDouble(const TiXmlElement* e, const char* name)
{
    const std::optional<double> value = StringToDouble(GetAttributeString(e, name));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

inline bool Present(const TiXmlElement* e, const char* name)
{
    return e->Attribute(name) != nullptr;
}

inline uint32_t ReadColor(const TiXmlElement* e, const char* name)
{
    return HexToInt(GetAttributeString(e, name)) | 0xFF000000u;
}

// Coordinates far off any canvas are kept at the edge of the range every
// drawing routine handles.
inline double ClampCoord(double v)
{
    return std::clamp(v, -double(kMaxPixelCoord), double(kMaxPixelCoord));
}

// Reads the numbers of one element; the first that fails to parse marks
// the read failed, after which every read gives 0.
class CNumbers {
public:
    explicit CNumbers(const TiXmlElement* e)
        : m_e(e)
    {
    }
    double Double(const char* name)
    {
        if (!m_ok)
            return 0.0;
        const std::optional<double> v = ParseDouble(m_e, name);
        m_ok = v.has_value();
        return v.value_or(0.0);
    }
    int32_t Int(const char* name)
    {
        if (!m_ok)
            return 0;
        const std::optional<int32_t> v = StringToInt(GetAttributeString(m_e, name));
        m_ok = v.has_value();
        return v.value_or(0);
    }
    // Split at commas, empty pieces dropped.
    std::vector<double> List(const char* name)
    {
        std::vector<double> values;
        const std::string text = GetAttributeString(m_e, name);
        size_t start = 0;
        while (m_ok && start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start) {
                const std::optional<double> v = StringToDouble(std::string_view(text).substr(start, end - start));
                m_ok = v && std::isfinite(*v);
                values.push_back(ClampCoord(v.value_or(0.0)));
            }
            start = end + 1;
        }
        return values;
    }
    // An absent attribute gives the fallback; a present one must parse.
    double DoubleOr(const char* name, double fallback) { return Present(m_e, name) ? Double(name) : fallback; }
    int32_t IntOr(const char* name, int32_t fallback) { return Present(m_e, name) ? Int(name) : fallback; }
    bool Ok() const { return m_ok; }

private:
    const TiXmlElement* m_e;
    bool m_ok = true;
};

inline void SetNumber(TiXmlElement& e, const char* name, double value)
{
    e.SetAttribute(name, FormatXmlNumber(value));
}
// The other forms: G (six significant digits), I, B and H (six hex
// digits, no alpha).
inline void SetGeneral(TiXmlElement& e, const char* name, double value)
{
    e.SetAttribute(name, DoubleToString(value));
}
inline void SetInt(TiXmlElement& e, const char* name, int32_t value)
{
    e.SetAttribute(name, IntToString(value));
}
inline void SetBool(TiXmlElement& e, const char* name, bool value)
{
    e.SetAttribute(name, BoolToString(value));
}
inline void SetColor(TiXmlElement& e, const char* name, uint32_t color)
{
    e.SetAttribute(name, UIntToHex(color & 0xFFFFFFu, 6));
}

} // namespace kiln
