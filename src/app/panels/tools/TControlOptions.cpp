/*
 * Holds the table that ties each tool option control to the tool-state field it drives. A row
 * carries the control's name, a key for saving, the control kind, its numbers and a function that
 * writes a value into CMangaControl. The writers share one signature, whatever the type of the
 * field, so a caller can walk the table and treat all rows alike. Most are made from a template by
 * member pointer; the few options that need more have a function of their own.
 */
#include "app/panels/tools/TControlOptions.h"

#include <array>

#include "toolstate/CMangaControl.h"

namespace kiln {

namespace {

using K = TOptionControl;

// The tool-state field a value is written to, as its own type.
template <auto Field> void Set(CMangaControl& state, int32_t value)
{
    using T = std::remove_reference_t<decltype(state.*Field)>;
    // The type comes from the field itself, so one template serves flags, numbers and
    // enumerations. A flag takes any value other than 0 as true, while the rest get a plain cast
    // with no range check; limits have to be applied before the call.
    if constexpr (std::is_same_v<T, bool>)
        state.*Field = value != 0;
    else
        state.*Field = static_cast<T>(value);
}

// A rate of 0 .. 100 percent as a fraction.
template <auto Field> void SetRate(CMangaControl& state, int32_t value)
{
    // A value of 75 is stored as 0.75 and 100 as 1.0, so the field needs a floating-point type.
    state.*Field = value * 0.01;
}

// The field holds a number and not a flag, so any value other than 0 is brought down to 1.
void SetBezier(CMangaControl& state, int32_t value)
{
    state.brushBezier = 0;
    if (value)
        state.brushBezier = 1;
}

// Dissolve stamps with a soft edge as "柔和" does; only "精确" is hard.
void SetStampType(CMangaControl& state, int32_t value)
{
    // The type and the edge of the stamp brush are set together so they cannot disagree: 0 gives a
    // hard edge, 1 and 2 a soft one.
    state.stampType = value;
    state.stampBrush.softEdge = value != 0;
}

// The eraser's settings lie inside the nested eraserBrush, which a single member pointer of
// CMangaControl cannot name. That is why this and the next two setters are written out instead of
// using the Set template.
void SetEraserPressureSize(CMangaControl& state, int32_t value)
{
    state.eraserBrush.pressWidth = value != 0;
}

void SetEraserPressureTrans(CMangaControl& state, int32_t value)
{
    state.eraserBrush.pressTrans = value != 0;
}

void SetEraserSoftEdge(CMangaControl& state, int32_t value)
{
    state.eraserBrush.softEdge = value != 0;
}

// clang-format off
constexpr std::array kOptions = {
    TControlOption{"CheckBoxBrushAA", "BrushAA", K::Check, 1, 0, 1, &Set<&CMangaControl::brushAA>},
    TControlOption{"CheckBoxBrushBezier", "BrushBezier", K::Check, 1, 0, 1, &SetBezier},
    TControlOption{"TrackBarBrushRedraw", "BrushCorrection", K::Track, 0, 0, 3, &Set<&CMangaControl::brushCorrection>},
    TControlOption{"UpDownDot", "BrushDot", K::Spin, 1, 1, 3, &Set<&CMangaControl::dotSize>},
    TControlOption{"ComboBoxStampType", "BrushStamp", K::Combo, 1, 0, 2, &SetStampType},
    TControlOption{"ComboBoxStampMode", "BrushStampMode", K::Combo, 1, 0, 1, &Set<&CMangaControl::stampMode>},
    TControlOption{"ComboBoxBrushBuffer", "BrushBuffer", K::Combo, 0, 0, 20, &Set<&CMangaControl::brushBuffer>},
    TControlOption{"CheckBoxErasePressureSize", "ErasePressureSize", K::Check, 1, 0, 1, &SetEraserPressureSize},
    TControlOption{"CheckBoxErasePressureTrans", "ErasePressureTrans", K::Check, 0, 0, 1, &SetEraserPressureTrans},
    TControlOption{"CheckBoxEraseFade", "EraseSoftEdge", K::Check, 0, 0, 1, &SetEraserSoftEdge},
    TControlOption{"CheckBoxFillAA", "FillAA", K::Check, 1, 0, 1, &Set<&CMangaControl::fillAA>},
    TControlOption{"EditFillWidth", "FillWidth", K::Width, 15, 1, 0, nullptr},
    TControlOption{"CheckBoxFillOddEven", "FillOddEven", K::Check, 0, 0, 1, &Set<&CMangaControl::fillOddEven>},
    TControlOption{"UpDownBucketThre", "FillBucketThreshold", K::Spin, 16, 1, 255, &Set<&CMangaControl::bucketThreshold>},
    TControlOption{"UpDownBucketExtend", "FillBucketExtend", K::Spin, 0, 0, 32, &Set<&CMangaControl::bucketExtend>},
    TControlOption{"ComboBoxBucketType", "FillBucketType", K::Combo, 0, 0, 1, &Set<&CMangaControl::bucketSource>},
    TControlOption{"CheckBoxBucketAA", "FillBucketAA", K::Check, 0, 0, 1, &Set<&CMangaControl::bucketAA>},
    TControlOption{"CheckBoxBucketProtect", "FillBucketProtect", K::Check, 1, 0, 1, &Set<&CMangaControl::bucketProtect>},
    TControlOption{"CheckBoxSelectAA", "SelectAA", K::Check, 1, 0, 1, &Set<&CMangaControl::selectAA>},
    TControlOption{"CheckBoxSelectOddEven", "SelectOddEven", K::Check, 0, 0, 1, &Set<&CMangaControl::selectOddEven>},
    TControlOption{"UpDownWandThre", "SelectWandThreshold", K::Spin, 16, 1, 255, &Set<&CMangaControl::wandThreshold>},
    TControlOption{"UpDownWandExtend", "SelectWandExtend", K::Spin, 0, 0, 32, &Set<&CMangaControl::wandExtend>},
    TControlOption{"ComboBoxWandType", "SelectWandType", K::Combo, 0, 0, 1, &Set<&CMangaControl::wandSource>},
    TControlOption{"UpDownRange", "SelectRangeThreshold", K::Spin, 8, 1, 255, &Set<&CMangaControl::rangeThreshold>},
    TControlOption{"CheckBoxSelectPenAA", "SelectPenAA", K::Check, 1, 0, 1, &Set<&CMangaControl::selectPenAA>},
    TControlOption{"CheckBoxWandRef", "SelectWandRef", K::Check, 1, 0, 1, &Set<&CMangaControl::wandRef>},
    TControlOption{"CheckBoxWandAA", "SelectWandAA", K::Check, 0, 0, 1, &Set<&CMangaControl::wandAA>},
    TControlOption{"ComboBoxGradType", "GradType", K::Combo, 0, 0, 2, &Set<&CMangaControl::gradType>},
    TControlOption{"ComboBoxGradWrap", "GradWrap", K::Combo, 0, 0, 2, &Set<&CMangaControl::gradWrap>},
    TControlOption{"ComboBoxGradFill", "GradFill", K::Combo, 0, 0, 1, &Set<&CMangaControl::gradFill>},
    TControlOption{"CheckBoxSpoitIgnore", "SpoitIgnoreColor", K::Check, 0, 0, 1, &Set<&CMangaControl::spoitIgnoreColor>},
    TControlOption{"CheckBoxSpoitDraft", "SpoitIgnoreDraft", K::Check, 1, 0, 1, &Set<&CMangaControl::spoitIgnoreDraft>},
    // Not kept between runs.
    TControlOption{"CheckBoxBrushPress", nullptr, K::Check, 1, 0, 1, &Set<&CMangaControl::brushPressure>},
    TControlOption{"CheckBoxBrushDither", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::brushDither>},
    TControlOption{"CheckBoxEraseDither", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::eraseDither>},
    TControlOption{"CheckBoxFillCenter", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::fillCenter>},
    TControlOption{"CheckBoxFillAspect", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::fillAspect>},
    TControlOption{"CheckBoxFillRound", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::fillRound>},
    TControlOption{"UpDownFillRound", nullptr, K::Spin, 100, 0, 100, &SetRate<&CMangaControl::fillRoundRate>},
    TControlOption{"CheckBoxSelectCenter", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::selectCenter>},
    TControlOption{"CheckBoxSelectAspect", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::selectAspect>},
    TControlOption{"CheckBoxSelectRound", nullptr, K::Check, 0, 0, 1, &Set<&CMangaControl::selectRound>},
    TControlOption{"UpDownSelectRound", nullptr, K::Spin, 100, 0, 100, &SetRate<&CMangaControl::selectRoundRate>},
};
// clang-format on

} // namespace

// The span looks into a constant table that lives as long as the program, so it may be kept. Rows
// come in table order, and the array takes its length from its entries, so a new row needs no
// count adjusted. Two columns may be null and have to be tested before use: the key, for options
// that are not kept between runs, and the setter, which the EditFillWidth row leaves out.
std::span<const TControlOption> ControlOptions()
{
    return kOptions;
}

} // namespace kiln
