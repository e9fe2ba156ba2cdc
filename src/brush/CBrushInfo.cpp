/*
 * Implements the brush value: its defaults, its type changes, the limits on diameter and minimum
 * diameter, and the pressure arithmetic. Defaults and general ranges come from the field table and
 * type parameters from the type table; only the round pen's higher floors are kept here. Type
 * setters end in BecomeType, which fills the parameter slots. For a stroke diameter, raw pressure
 * goes through PressureCurve first and its result into ApplyPressure.
 */
#include "brush/CBrushInfo.h"

#include <cmath>

namespace kiln {

namespace {

double Default(TBrushFieldId id)
{
    return BrushField(id).defaultValue;
}

bool DefaultFlag(TBrushFieldId id)
{
    return Default(id) != 0.0;
}

int32_t DefaultInt(TBrushFieldId id)
{
    return static_cast<int32_t>(Default(id));
}

// Compared with size, so this is a diameter in spite of its name.
constexpr double kRoundMinRadius = 20.0;
constexpr double kRoundMinRFloor = 0.6;

// v raised to lo, then lowered to hi; NaN counts as below lo.
double RaiseThenLower(double v, double lo, double hi)
{
    // Written as a negated comparison because v < lo is false for NaN and would let it through.
    if (!(v >= lo))
        v = lo;
    return v > hi ? hi : v;
}

} // namespace

CBrushInfo::CBrushInfo()
    : type(static_cast<uint8_t>(Default(TBrushFieldId::Type)))
    , name(BrushField(TBrushFieldId::Name).defaultText)
    , size(Default(TBrushFieldId::Size))
    , R(Default(TBrushFieldId::R))
    , alpha(Default(TBrushFieldId::Alpha))
    , minR(Default(TBrushFieldId::MinR))
    , pressWidth(DefaultFlag(TBrushFieldId::PressWidth))
    , pressTrans(DefaultFlag(TBrushFieldId::PressTrans))
    , control(Default(TBrushFieldId::Control))
    , softEdge(DefaultFlag(TBrushFieldId::SoftEdge))
    , cloneOffsetX(DefaultInt(TBrushFieldId::CloneOffsetX))
    , cloneOffsetY(DefaultInt(TBrushFieldId::CloneOffsetY))
    , dotSize(DefaultInt(TBrushFieldId::DotSize))
    , file(BrushField(TBrushFieldId::File).defaultText)
    , useBase(DefaultFlag(TBrushFieldId::UseBase))
{
    // A pen from the start: the fresh property (count 0) is what SetPen
    // would leave.
}

void CBrushInfo::BecomeType(uint8_t code)
{
    // Choosing the current type again must not reset parameter values that have been changed
    // since.
    if (type == code)
        return;
    const TBrushTypeInfo* info = FindBrushType(code);
    if (info == nullptr)
        return;
    type = code;
    property.count = info->paramCount;
    for (int i = 0; i < info->paramCount; ++i) {
        const TBrushTypeParam& p = info->params[i];
        property.names[i] = p.name;
        property.values[i] = p.value;
        // Parameters without a range keep the slot's old one (the previous
        // type's, on a brush that changes type).
        if (p.hasRange) {
            // A round pen turned watercolour gets the value 55 in slot 0 but keeps the range 5 to
            // 100 there.
            property.mins[i] = p.minValue;
            property.maxs[i] = p.maxValue;
        }
    }
}

void CBrushInfo::SetPen()
{
    BecomeType(kBrushPen);
}

void CBrushInfo::SetErase()
{
    BecomeType(kBrushErase);
}

void CBrushInfo::SetEdge()
{
    BecomeType(kBrushEdge);
}

void CBrushInfo::SetBlur()
{
    BecomeType(kBrushBlur);
}

void CBrushInfo::SetWatercolour()
{
    BecomeType(kBrushWatercolour);
}

void CBrushInfo::SetAir()
{
    BecomeType(kBrushAir);
}

void CBrushInfo::SetRound()
{
    // BecomeType would return by itself, but the floors below would still be applied to a brush
    // that is already round. On a real change, size 10 and minR 0 become 20 and 0.6.
    if (type == kBrushRound)
        return;
    BecomeType(kBrushRound);
    if (size < kRoundMinRadius)
        size = kRoundMinRadius;
    if (minR < kRoundMinRFloor)
        minR = kRoundMinRFloor;
}

void CBrushInfo::SetProgramType()
{
    BecomeType(kBrushProgram);
}

void CBrushInfo::SetType(uint8_t code)
{
    // Round needs its own setter, as BecomeType alone does not raise size and minR.
    if (code == kBrushRound)
        SetRound();
    else
        BecomeType(code);
}

void CBrushInfo::SetSizeAndPressure(double diameter, bool pressWidth_, bool pressTrans_, double minR_)
{
    size = diameter;
    R = diameter;
    pressWidth = pressWidth_;
    pressTrans = pressTrans_;
    minR = minR_;
}

double CBrushInfo::ApplyPressure(double v, double p) const
{
    if (!pressWidth)
        return v;
    // A straight line from v * minR at no pressure to v at full pressure: with v 100, minR 0.2 and
    // p 0.5 it gives 40 + 20 = 60.
    return v * (1.0 - minR) * p + v * minR;
}

double CBrushInfo::PressureCurve(double p) const
{
    // A control of 0 or less, or NaN, from a hand-edited brush file would
    // give infinite or NaN diameters: the curve is held to 0..1, and a NaN
    // curve falls back to the plain pressure.
    double v = std::pow(p, control);
    if (std::isnan(v))
        v = p;
    // A control of 2 turns pressure 0.5 into 0.25; a control of -1 would give 2, which is held to
    // 1.
    return RaiseThenLower(v, 0.0, 1.0);
}

double CBrushInfo::MinRadius() const
{
    return type == kBrushRound ? kRoundMinRadius : BrushField(TBrushFieldId::Size).minValue;
}

void CBrushInfo::SetRadius(double d)
{
    // R is left alone, so the stored diameter does not follow the working one.
    size = RaiseThenLower(d, MinRadius(), BrushField(TBrushFieldId::Size).maxValue);
}

double CBrushInfo::MinRFloor() const
{
    return type == kBrushRound ? kRoundMinRFloor : BrushField(TBrushFieldId::MinR).minValue;
}

void CBrushInfo::SetMinR(double m)
{
    minR = RaiseThenLower(m, MinRFloor(), BrushField(TBrushFieldId::MinR).maxValue);
}

bool CBrushInfo::CanRedrawStroke() const
{
    return type == kBrushPen || type == kBrushEdge;
}

bool CBrushInfo::CanDither() const
{
    return type != kBrushProgram;
}

bool CBrushInfo::HasSoftEdge() const
{
    return type == kBrushErase || type == kBrushWatercolour;
}

bool CBrushInfo::HasSoftDabs() const
{
    // The softEdge flag counts only for types that have the setting; a flag left over from an
    // earlier type has no effect.
    return type == kBrushAir || type == kBrushBlur || (HasSoftEdge() && softEdge);
}

bool CBrushInfo::IsBlur() const
{
    return type == kBrushBlur;
}

bool CBrushInfo::IsFullyOpaque() const
{
    // The exact comparison works because 1.0 is both the default and the upper bound that larger
    // values are clamped to on reading.
    return alpha == 1.0 && !pressTrans;
}

} // namespace kiln
