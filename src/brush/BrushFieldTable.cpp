#include "brush/BrushFieldTable.h"

#include <array>

namespace kiln {

namespace {

using K = TBrushFieldKind;
using C = TBrushClamp;
using F = TBrushFieldId;

// The size and minR floors are those of every type but the round pen, which
// raises them to 20 and 0.6 (CBrushInfo::MinRadius, CBrushInfo::MinRFloor).
constexpr std::array<TBrushField, static_cast<size_t>(F::Count)> kFields { {
    { F::Type, "type", "type", K::Type, 0, "", 0, 255, C::None, "" },
    { F::Name, "name", "name", K::Text, 0, "NONAME", 0, 0, C::None, "" },
    // The working diameter; the file stores R and reads it into both.
    { F::Size, "size", "", K::Number, 10.0, "", 1.0, 500.0, C::Setter, "" },
    // The stored diameter has no floor of its own (a file without R reads
    // 0, a round pen keeps an R below its floor) but the size's ceiling.
    { F::R, "R", "R", K::Number, 10.0, "", 0.0, 500.0, C::None, "" },
    { F::Alpha, "alpha", "alpha", K::Number, 1.0, "", 0.0, 1.0, C::Designer, "不透明度" },
    { F::MinR, "minR", "minR", K::Number, 0.0, "", 0.0, 1.0, C::Setter, "最小直径" },
    { F::PressWidth, "pressWidth", "pressWidth", K::Flag, 1, "", 0, 1, C::None, "直径压感" },
    { F::PressTrans, "pressTrans", "pressTrans", K::Flag, 0, "", 0, 1, C::None, "透明度压感" },
    { F::Control, "control", "control", K::Number, 1.0, "", 0, 0, C::None, "笔压调整" },
    // Stored only for the types of CBrushInfo::HasSoftEdge.
    { F::SoftEdge, "softEdge", "softEdge", K::Flag, 0, "", 0, 1, C::None, "柔化边缘" },
    { F::CloneOffsetX, "cloneOffsetX", "", K::Integer, 0, "", 0, 0, C::None, "" },
    { F::CloneOffsetY, "cloneOffsetY", "", K::Integer, 0, "", 0, 0, C::None, "" },
    { F::DotSize, "dotSize", "", K::Integer, 1, "", 1, 3, C::None, "" },
    // Stored only for program brushes.
    { F::File, "file", "file", K::Text, 0, "", 0, 0, C::None, "" },
    { F::UseBase, "useBase", "", K::Flag, 0, "", 0, 1, C::None, "" },
    // Slot defaults; each slot carries its own range (CBrushProperty).
    { F::Option, "values", "option", K::Integer, 50, "", 0, 100, C::Setter, "" },
} };

constexpr TBrushTypeParam kNone {};

constexpr std::array<TBrushTypeInfo, 8> kTypes { {
    { kBrushPen, "pen", "钢笔", 0, { kNone, kNone, kNone } },
    { kBrushErase, "erase", "橡皮擦", 0, { kNone, kNone, kNone } },
    { kBrushWatercolour, "wc", "水彩", 2, { { "影响周边", 55, 0, 0, false }, { "色补充", 50, 0, 0, false }, kNone } },
    { kBrushAir, "air", "喷枪", 0, { kNone, kNone, kNone } },
    { kBrushEdge, "edge", "描边笔", 1, { { "边宽", 25, 5, 80, true }, kNone, kNone } },
    { kBrushRound, "round", "圆笔", 3,
        { { "密度", 60, 5, 100, true }, { "粗细", 35, 20, 100, true }, { "浓度", 20, 0, 0, false } } },
    { kBrushBlur, "blur", "模糊", 1, { { "模糊度", 50, 20, 100, true }, kNone, kNone } },
    // The script reader sets the parameters of a program brush.
    { kBrushProgram, "program", "程序", 0, { kNone, kNone, kNone } },
} };

static_assert([] {
    for (size_t i = 0; i < kFields.size(); ++i)
        if (static_cast<size_t>(kFields[i].id) != i)
            return false;
    return true;
}());

} // namespace

std::span<const TBrushField> BrushFields()
{
    return kFields;
}

const TBrushField& BrushField(TBrushFieldId id)
{
    return kFields[static_cast<size_t>(id)];
}

std::span<const TBrushTypeInfo> BrushTypes()
{
    return kTypes;
}

const TBrushTypeInfo* FindBrushType(uint8_t code)
{
    for (const TBrushTypeInfo& t : kTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

const TBrushTypeInfo* FindBrushTypeWord(std::string_view word)
{
    for (const TBrushTypeInfo& t : kTypes)
        if (t.word == word)
            return &t;
    return nullptr;
}

} // namespace kiln
