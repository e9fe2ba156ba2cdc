#pragma once
#include <cstdint>
#include <string>

#include "brush/BrushFieldTable.h"
#include "brush/CBrushProperty.h"
#include "brush/TPaintPickup.h"

namespace kiln {

class IBrushScriptHost;

// A brush definition: a plain value that the brush panel, the tool settings,
// the designer and the brush file copy freely. The defaults, attribute names
// and ranges of its fields are the rows of BrushFields(). Its type changes
// only through the type setters, which write the type's parameters into
// `property`; a type change resets property.count, so the old type's slots
// stay but are no longer in use.
class CBrushInfo {
public:
    uint8_t type;
    std::string name; // UTF-8
    double size; // working diameter at full pressure
    double R; // defined diameter, the value stored in the file
    double alpha;
    double minR; // diameter at zero pressure, as a fraction of size
    bool pressWidth;
    bool pressTrans;
    double control; // exponent of the pressure curve
    bool softEdge;
    int32_t cloneOffsetX;
    int32_t cloneOffsetY;
    int32_t dotSize;
    TPaintPickup pickup; // the watercolour load; never stored
    CBrushProperty property;
    std::string file; // script of a program brush
    bool useBase;

    CBrushInfo();

    // Nothing when the brush already is of that type.
    void SetPen();
    void SetErase();
    void SetEdge();
    void SetBlur();
    void SetWatercolour();
    void SetAir();
    // Also raises size and minR to the round pen's floors (R stays).
    void SetRound();
    // The script reader sets the parameters.
    void SetProgramType();
    // The setter of a type code, as above; unknown codes change nothing.
    void SetType(uint8_t code);
    // A program brush's parameter slots and useBase from its script: slot i
    // is the script's function "param" i + 1 (a slot whose function fails
    // keeps its old texts and range), count the functions that answered; the
    // values take the script's defaults only with resetValues, and are then
    // clamped into their ranges. Nothing for other brush types.
    static void LoadScriptParams(IBrushScriptHost& scripts, CBrushInfo& brush, bool resetValues);

    // For the factory brushes: no clamping.
    void SetSizeAndPressure(double diameter, bool pressWidth_, bool pressTrans_, double minR_);

    // The diameter at pressure p (already curved); equals size at p = 1.
    double PressureRadius(double p) const { return ApplyPressure(size, p); }
    double ApplyPressure(double v, double p) const;
    // p to the power control, held to 0..1.
    double PressureCurve(double p) const;

    double MinRadius() const;
    // size = d within [MinRadius, 500]; NaN gives MinRadius.
    void SetRadius(double d);
    double MinRFloor() const;
    // minR = m within [MinRFloor, 1]; NaN gives MinRFloor.
    void SetMinR(double m);

    bool CanRedrawStroke() const;
    bool CanDither() const;
    bool HasSoftEdge() const;
    bool HasSoftDabs() const;
    bool IsBlur() const;
    bool IsFullyOpaque() const;

private:
    void BecomeType(uint8_t code);
};

} // namespace kiln
