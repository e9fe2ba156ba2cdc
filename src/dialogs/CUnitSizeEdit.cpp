#include "dialogs/CUnitSizeEdit.h"

#include <cmath>

#include <QComboBox>
#include <QLineEdit>

#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

// The fields of one side, so each operation is written once.
struct TSideRef {
    QLineEdit* edit;
    QComboBox* combo;
    double& base;
    int32_t& unit;
    double& pixels;
};

TSideRef SideOf(CUnitSizeEdit& e, CUnitSizeEdit::Side side)
{
    if (side == CUnitSizeEdit::Side::Width)
        return { e.widthEdit, e.widthUnitCombo, e.baseWidth, e.widthUnit, e.width };
    return { e.heightEdit, e.heightUnitCombo, e.baseHeight, e.heightUnit, e.height };
}

void SetText(QLineEdit* edit, const std::string& text)
{
    if (edit)
        edit->setText(QString::fromStdString(text));
}

void SetComboIndex(QComboBox* combo, int32_t unit)
{
    if (combo)
        combo->setCurrentIndex(unit);
}

// The integer part of a pixel size as text; to_chars of the truncated
// double, so sizes beyond the int range print instead of overflowing.
std::string TruncatedText(double pixels)
{
    if (!std::isfinite(pixels))
        return "0";
    const double t = std::trunc(pixels);
    return DoubleToTrimmedString(t == 0.0 ? 0.0 : t, 0);
}

// Lengths converted back from pixels carry rounding noise in the last bits
// (29.7 cm at 600 dpi comes back as 29.699999999999992), which would print
// as "29.70"; at a nanometre's precision the noise is gone.
double WithoutNoise(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e6 ? std::round(value * 1e9) / 1e9 : value;
}

} // namespace

std::optional<double> ParseSizeText(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::optional<double> v = StringToDouble(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::optional<int32_t> ParseDpiText(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return StringToInt(text);
}

void CUnitSizeEdit::Attach(QLineEdit* wEdit, QComboBox* wCombo, QLineEdit* hEdit, QComboBox* hCombo)
{
    widthEdit = wEdit;
    widthUnitCombo = wCombo;
    heightEdit = hEdit;
    heightUnitCombo = hCombo;
    SetComboIndex(widthUnitCombo, SizeUnitPixel);
    SetComboIndex(heightUnitCombo, SizeUnitPixel);
}

double CUnitSizeEdit::ToPixels(double value, int32_t dpi, int32_t unit, Side side) const
{
    switch (unit) {
    case SizeUnitCm:
        return CmToPixel(value, dpi);
    case SizeUnitInch:
        return InchToPixel(value, dpi);
    case SizeUnitPercent:
        return value * 0.01 * (side == Side::Width ? baseWidth : baseHeight);
    default:
        return value;
    }
}

std::string CUnitSizeEdit::FormatInUnit(double pixels, int32_t dpi, int32_t unit, Side side) const
{
    switch (unit) {
    case SizeUnitPixel:
        return TruncatedText(pixels);
    case SizeUnitCm:
        return DoubleToTrimmedString(WithoutNoise(PixelToCm(pixels, dpi)), 2);
    case SizeUnitInch:
        return DoubleToTrimmedString(WithoutNoise(PixelToInch(pixels, dpi)), 2);
    case SizeUnitPercent: {
        // A side set to 0 pixels has no 100 percent; "0" is truer than "inf".
        const double base = side == Side::Width ? baseWidth : baseHeight;
        return DoubleToTrimmedString(base == 0.0 ? 0.0 : WithoutNoise(pixels / base * 100.0), 2);
    }
    default:
        return {};
    }
}

void CUnitSizeEdit::SetSize(int32_t wUnit, int32_t hUnit, double wValue, double hValue, int32_t dpi)
{
    SetWidth(wUnit, wValue, dpi);
    SetHeight(hUnit, hValue, dpi);
}

void CUnitSizeEdit::SetSide(Side side, int32_t unit, double value, int32_t dpi)
{
    TSideRef s = SideOf(*this, side);
    if (!s.combo || !s.edit)
        return;
    s.unit = unit;
    SetComboIndex(s.combo, unit);
    // A percent value is of the old base; the result is the new one.
    s.pixels = ToPixels(value, dpi, unit, side);
    s.base = s.pixels;
    SetText(s.edit, FormatInUnit(s.pixels, dpi, unit, side));
}

void CUnitSizeEdit::SetSideUnit(Side side, int32_t unit, int32_t dpi)
{
    TSideRef s = SideOf(*this, side);
    s.unit = unit;
    SetComboIndex(s.combo, unit);
    SetText(s.edit, FormatInUnit(s.pixels, dpi, unit, side));
}

void CUnitSizeEdit::SetSidePixels(Side side, double pixels, int32_t dpi)
{
    TSideRef s = SideOf(*this, side);
    s.pixels = pixels;
    SetText(s.edit, FormatInUnit(pixels, dpi, s.unit, side));
}

void CUnitSizeEdit::ReadSide(Side side, int32_t dpi)
{
    TSideRef s = SideOf(*this, side);
    if (!s.edit)
        return;
    if (const std::optional<double> v = ParseSizeText(s.edit->text().toStdString()))
        s.pixels = ToPixels(*v, dpi, s.unit, side);
}

void CUnitSizeEdit::SideUnitChanged(Side side, int32_t dpi)
{
    TSideRef s = SideOf(*this, side);
    if (!s.combo || s.combo->currentIndex() == s.unit)
        return;
    const int32_t unit = s.combo->currentIndex();
    SetText(s.edit, FormatInUnit(s.pixels, dpi, unit, side));
    s.unit = unit;
}

// The side that follows the proportions is a whole pixel count, rounded as
// the size commands round: the box truncates pixels, so a half pixel kept
// here would show one size and make the next (2480 wide on a 4960 x 7015
// page is 3507.5 high).
void CUnitSizeEdit::KeepAspectFromWidth(double w, double h, int32_t dpi)
{
    if (w != 0.0)
        SetHeightPixels(RoundHalfAway(width * h / w), dpi);
}

void CUnitSizeEdit::KeepAspectFromHeight(double w, double h, int32_t dpi)
{
    if (h != 0.0)
        SetWidthPixels(RoundHalfAway(height * w / h), dpi);
}

void CUnitSizeEdit::SetWidth(int32_t unit, double value, int32_t dpi)
{
    SetSide(Side::Width, unit, value, dpi);
}
void CUnitSizeEdit::SetHeight(int32_t unit, double value, int32_t dpi)
{
    SetSide(Side::Height, unit, value, dpi);
}
void CUnitSizeEdit::SetWidthUnit(int32_t unit, int32_t dpi)
{
    SetSideUnit(Side::Width, unit, dpi);
}
void CUnitSizeEdit::SetHeightUnit(int32_t unit, int32_t dpi)
{
    SetSideUnit(Side::Height, unit, dpi);
}
void CUnitSizeEdit::SetWidthPixels(double pixels, int32_t dpi)
{
    SetSidePixels(Side::Width, pixels, dpi);
}
void CUnitSizeEdit::SetHeightPixels(double pixels, int32_t dpi)
{
    SetSidePixels(Side::Height, pixels, dpi);
}
void CUnitSizeEdit::ReadWidth(int32_t dpi)
{
    ReadSide(Side::Width, dpi);
}
void CUnitSizeEdit::ReadHeight(int32_t dpi)
{
    ReadSide(Side::Height, dpi);
}
void CUnitSizeEdit::WidthUnitChanged(int32_t dpi)
{
    SideUnitChanged(Side::Width, dpi);
}
void CUnitSizeEdit::HeightUnitChanged(int32_t dpi)
{
    SideUnitChanged(Side::Height, dpi);
}

void CUnitSizeEdit::Refresh(int32_t dpi)
{
    SetWidthPixels(width, dpi);
    SetHeightPixels(height, dpi);
}

} // namespace kiln
