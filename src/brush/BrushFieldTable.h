#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "brush/TBrushType.h"

namespace kiln {

// The brush settings, listed once. The brush file reader and writer, the
// brush designer and the script binding all read these rows, so a field's
// attribute name, default and range cannot drift apart between them.

// How a field is held and written.
enum class TBrushFieldKind : uint8_t {
    Type, // brush type code, stored as a type word
    Text, // UTF-8 text
    Number, // double
    Integer, // int
    Flag, // bool, stored "true" / "false"
};

// When a row's range is enforced.
enum class TBrushClamp : uint8_t {
    None, // no range: values are taken as they come
    Setter, // the field's clamping setter (CBrushInfo::SetRadius, SetMinR)
    Designer, // the designer's control offers only the range
};

enum class TBrushFieldId : uint8_t {
    Type,
    Name,
    Size,
    R,
    Alpha,
    MinR,
    PressWidth,
    PressTrans,
    Control,
    SoftEdge,
    CloneOffsetX,
    CloneOffsetY,
    DotSize,
    File,
    UseBase,
    Option, // the parameter values: attributes option0 .. option9
    Count
};

struct TBrushField {
    TBrushFieldId id;
    std::string_view name; // the member of CBrushInfo
    std::string_view xmlAttribute; // empty: not stored in the brush file
    TBrushFieldKind kind;
    double defaultValue; // flags 0 or 1; 0 for texts
    std::string_view defaultText; // texts only
    // The values the field can hold; none when they are equal. The brush
    // file reader holds every number it reads into them, whatever `clamp`
    // says, so a hand-edited file cannot bring in a diameter of 1e300.
    double minValue;
    double maxValue;
    TBrushClamp clamp;
    std::string_view caption; // the designer's label; empty when none
};

// A parameter a type writes into its property slot when a brush becomes
// that type. hasRange false leaves the slot's min and max as they were.
struct TBrushTypeParam {
    std::string_view name;
    int32_t value;
    int32_t minValue;
    int32_t maxValue;
    bool hasRange;
};

struct TBrushTypeInfo {
    uint8_t code;
    std::string_view word; // the brush file's type word
    std::string_view caption; // the designer's type list text
    int32_t paramCount;
    TBrushTypeParam params[3];
};

// Every field, in CBrushInfo's order, `Option` last.
std::span<const TBrushField> BrushFields();
const TBrushField& BrushField(TBrushFieldId id);

// The eight types in the designer's list order (pen, erase, watercolour,
// airbrush, edge, round, blur, program).
std::span<const TBrushTypeInfo> BrushTypes();
// The row of a code, or null for a code that is not a brush type.
const TBrushTypeInfo* FindBrushType(uint8_t code);
// The row of a file word (case-sensitive), or null.
const TBrushTypeInfo* FindBrushTypeWord(std::string_view word);

// Parameter value j is stored as "option" followed by j.
inline constexpr int kBrushOptionCount = 10;

} // namespace kiln
