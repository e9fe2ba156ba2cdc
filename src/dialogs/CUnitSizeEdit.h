#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/TSizeUnit.h"

class QComboBox;
class QLineEdit;

namespace kiln {

// Binds a width and a height edit box, each with a unit combo box, to a
// size kept in (fractional) pixels, so that every size dialog converts and
// writes its texts the same way. Percent is of the side's base, the pixel
// size the side was last set to with SetWidth/SetHeight/SetSize.
//
// Embedded by value in its dialog; it owns none of the controls. The dialog
// calls Attach once, a setter when it prepares itself, ReadWidth/ReadHeight
// on each key release in an edit, WidthUnitChanged/HeightUnitChanged on a
// unit choice and Refresh when its resolution changes; after OK it reads
// width and height and rounds them as it needs.
struct CUnitSizeEdit {
    enum class Side { Width, Height };

    QLineEdit* widthEdit = nullptr;
    QLineEdit* heightEdit = nullptr;
    QComboBox* widthUnitCombo = nullptr; // may stay null
    QComboBox* heightUnitCombo = nullptr; // may stay null
    double baseWidth = 512.0;
    double baseHeight = 512.0;
    int32_t widthUnit = SizeUnitPixel;
    int32_t heightUnit = SizeUnitPixel;
    double width = 512.0;
    double height = 512.0;

    // Stores the controls and shows "pixel" in each combo; the stored units
    // stay as they are.
    void Attach(QLineEdit* wEdit, QComboBox* wCombo, QLineEdit* hEdit, QComboBox* hCombo);

    // Pixels of value given in unit; no rounding, no clamping.
    double ToPixels(double value, int32_t dpi, int32_t unit, Side side) const;
    // The text of pixels in unit: a truncated integer for pixels, at most two
    // decimals otherwise, empty for an unknown unit. A percent side of base 0
    // shows 0.
    std::string FormatInUnit(double pixels, int32_t dpi, int32_t unit, Side side) const;

    void SetSize(int32_t wUnit, int32_t hUnit, double wValue, double hValue, int32_t dpi);
    // Nothing unless the side's edit and combo are attached. The value is in
    // unit; the side's pixels become its new base.
    void SetWidth(int32_t unit, double value, int32_t dpi);
    void SetHeight(int32_t unit, double value, int32_t dpi);
    // Shows the stored pixels in another unit.
    void SetWidthUnit(int32_t unit, int32_t dpi);
    void SetHeightUnit(int32_t unit, int32_t dpi);
    // New pixels, shown in the current unit; base and unit stay.
    void SetWidthPixels(double pixels, int32_t dpi);
    void SetHeightPixels(double pixels, int32_t dpi);
    // Rewrites both texts at dpi; the pixels stay.
    void Refresh(int32_t dpi);
    // Takes the edit's text when it is a decimal number; otherwise nothing
    // changes.
    void ReadWidth(int32_t dpi);
    void ReadHeight(int32_t dpi);
    // The combo's choice: the text shows the stored pixels in the new unit.
    // Choosing the unit already shown changes nothing.
    void WidthUnitChanged(int32_t dpi);
    void HeightUnitChanged(int32_t dpi);
    // "约束长宽比": the other side from this one in the proportions w : h
    // of the thing being sized; nothing when this side's share is 0.
    void KeepAspectFromWidth(double w, double h, int32_t dpi);
    void KeepAspectFromHeight(double w, double h, int32_t dpi);

private:
    void SetSide(Side side, int32_t unit, double value, int32_t dpi);
    void SetSideUnit(Side side, int32_t unit, int32_t dpi);
    void SetSidePixels(Side side, double pixels, int32_t dpi);
    void ReadSide(Side side, int32_t dpi);
    void SideUnitChanged(Side side, int32_t dpi);
};

// A finite decimal number filling the whole text; empty text, letters, a
// lone sign, "inf" and "nan" give nothing. What the size dialogs accept.
std::optional<double> ParseSizeText(std::string_view text);
// A decimal integer filling the whole text (a dpi box).
std::optional<int32_t> ParseDpiText(std::string_view text);

} // namespace kiln
