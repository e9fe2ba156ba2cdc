/*
 * Checks the binding between a size in pixels and the text boxes and unit combos that show it.
 * Pixels are what the binding stores; the text is worked out from them by unit and resolution, and
 * typed text changes them when ReadWidth or ReadHeight is called. A separate base size, taken over
 * when a size is set, is what percent refers to. The tests call the binding by hand at the points
 * where a dialog would react to its controls.
 */
#include "dialogs/CUnitSizeEdit.h"

#include "support/QtTestSuite.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// A binding over real controls, the unit combos listing percent too.
class CUnitSizeEditTest : public test::QtTestSuite {
protected:
    void SetUp() override
    {
        // The order must follow the SizeUnit constants, because ChooseWidthUnit passes such a
        // constant as the combo's index.
        for (QComboBox* combo : { &wCombo, &hCombo })
            combo->addItems({ "pixel", "cm", "inch", "%" });
        size.Attach(&wEdit, &wCombo, &hEdit, &hCombo);
    }
    // The user picks a unit in the width combo.
    void ChooseWidthUnit(int unit, int32_t dpi)
    {
        // The index goes first: WidthUnitChanged receives just the resolution and has to find the
        // new unit in the combo.
        wCombo.setCurrentIndex(unit);
        size.WidthUnitChanged(dpi);
    }
    std::string WidthText() const { return wEdit.text().toStdString(); }

    QLineEdit wEdit, hEdit;
    QComboBox wCombo, hCombo;
    // Declared after the controls, so it is destroyed before the widgets it was attached to.
    CUnitSizeEdit size;
};

TEST_F(CUnitSizeEditTest, StartsAt512PixelsAndAttachShowsPixel)
{
    CUnitSizeEdit fresh;
    EXPECT_EQ(fresh.width, 512.0);
    EXPECT_EQ(fresh.baseHeight, 512.0);
    EXPECT_EQ(fresh.widthUnit, SizeUnitPixel);
    wCombo.setCurrentIndex(2);
    fresh.widthUnit = SizeUnitCm;
    // A side may come without a combo, as the height does here.
    fresh.Attach(&wEdit, &wCombo, &hEdit, nullptr);
    EXPECT_EQ(wCombo.currentIndex(), 0);
    EXPECT_EQ(fresh.widthUnit, SizeUnitCm); // Attach leaves the stored unit
}

TEST_F(CUnitSizeEditTest, ConversionsAndTextForms)
{
    // Pixels are cut toward zero (511.9 to 511, -3.7 to -3), while lengths keep up to two
    // decimals: 1000 / 600 * 2.54 = 4.233 shows as 4.23. Percent uses the starting base: 256 / 512
    // = 50. An unknown unit gives empty text.
    const struct {
        double pixels;
        int32_t dpi;
        int32_t unit;
        const char* text;
    } cases[] = {
        { 511.9, 600, SizeUnitPixel, "511" },
        { 590.55, 600, SizeUnitPixel, "590" },
        { -3.7, 600, SizeUnitPixel, "-3" },
        { 1e12, 600, SizeUnitPixel, "1000000000000" }, // no int overflow
        { 1000, 600, SizeUnitCm, "4.23" },
        { 600, 600, SizeUnitInch, "1" },
        { 900, 600, SizeUnitInch, "1.5" },
        { 600, 0, SizeUnitCm, "0" }, // no resolution, no length
        { 256, 600, SizeUnitPercent, "50" },
        { 600, 600, 9, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(size.FormatInUnit(c.pixels, c.dpi, c.unit, CUnitSizeEdit::Side::Width), c.text)
            << c.pixels << " " << c.unit;

    EXPECT_NEAR(size.ToPixels(2.54, 600, SizeUnitCm, CUnitSizeEdit::Side::Width), 600.0, 1e-9);
    EXPECT_EQ(size.ToPixels(2, 300, SizeUnitInch, CUnitSizeEdit::Side::Width), 600.0);
    EXPECT_EQ(size.ToPixels(25, 300, SizeUnitPercent, CUnitSizeEdit::Side::Height), 128.0);
    // In this direction an unknown unit passes the number through as pixels.
    EXPECT_EQ(size.ToPixels(123.4, 300, 7, CUnitSizeEdit::Side::Height), 123.4);
}

TEST_F(CUnitSizeEditTest, TypedCentimetresSwitchUnitsWithoutMovingThePixels)
{
    // The unit is set before the text, since ReadWidth takes the text in the current unit: 2.54 cm
    // at 600 dpi is 600 pixels.
    size.SetWidthUnit(SizeUnitCm, 600);
    wEdit.setText("2.54");
    size.ReadWidth(600);
    EXPECT_NEAR(size.width, 600.0, 1e-9);
    ChooseWidthUnit(SizeUnitInch, 600);
    EXPECT_EQ(WidthText(), "1");
    ChooseWidthUnit(SizeUnitPixel, 600);
    EXPECT_EQ(WidthText(), "600");
    EXPECT_EQ(size.widthUnit, SizeUnitPixel);
    EXPECT_EQ(size.baseWidth, 512.0); // reading and unit changes keep the base
}

TEST_F(CUnitSizeEditTest, PercentIsOfTheSizeLastSet)
{
    size.SetSize(SizeUnitPixel, SizeUnitPixel, 800, 600, 600);
    EXPECT_EQ(WidthText(), "800");
    ChooseWidthUnit(SizeUnitPercent, 600);
    EXPECT_EQ(WidthText(), "100");
    wEdit.setText("50");
    size.ReadWidth(600);
    EXPECT_EQ(size.width, 400.0);
    EXPECT_EQ(size.baseWidth, 800.0);

    // Setting in percent takes the old base, then the result is the base.
    size.SetWidth(SizeUnitPercent, 25, 600);
    // 25 percent of the base 800, not of the current 400, which would give 100.
    EXPECT_EQ(size.width, 200.0);
    EXPECT_EQ(size.baseWidth, 200.0);
    EXPECT_EQ(WidthText(), "100");

    // A side set to 0 pixels has base 0: its percent shows 0, not "inf".
    size.SetWidth(SizeUnitPixel, 0, 600);
    ChooseWidthUnit(SizeUnitPercent, 600);
    EXPECT_EQ(WidthText(), "0");
}

TEST_F(CUnitSizeEditTest, TextThatIsNotANumberKeepsThePixels)
{
    size.SetSize(SizeUnitPixel, SizeUnitPixel, 300, 200, 600);
    // A partly numeric text such as 12px counts as no number, and so do inf and nan, which would
    // otherwise end up in the stored size.
    for (const char* text : { "", "abc", "-", "+", "12px", "inf", "nan", "1,5" }) {
        wEdit.setText(text);
        size.ReadWidth(600);
        EXPECT_EQ(size.width, 300.0) << text;
        EXPECT_EQ(WidthText(), text); // the text stays as typed
    }
    hEdit.setText("1e12");
    size.ReadHeight(600);
    EXPECT_EQ(size.height, 1e12); // the binding clamps nothing; dialogs do
}

TEST_F(CUnitSizeEditTest, ChoosingTheShownUnitChangesNothingEvenWithUnreadText)
{
    size.SetSize(SizeUnitCm, SizeUnitPixel, 10, 100, 300);
    wEdit.setText("99");
    ChooseWidthUnit(SizeUnitCm, 300);
    EXPECT_EQ(WidthText(), "99");
    // 10 / 2.54 * 300 = 1181.1: the typed 99 was not read either.
    EXPECT_NEAR(size.width, 1181.1, 0.01);
}

TEST_F(CUnitSizeEditTest, RefreshRewritesTextsAtANewDpiAndSettersNeedTheirControls)
{
    size.SetSize(SizeUnitCm, SizeUnitCm, 21.0, 29.7, 600);
    EXPECT_NEAR(size.width, 4960.63, 0.01);
    EXPECT_NEAR(size.height, 7015.75, 0.01);
    EXPECT_EQ(WidthText(), "21");
    size.Refresh(300);
    // The pixels stay at 4960.63, so half the resolution doubles the length: 4960.63 / 300 * 2.54
    // = 42.
    EXPECT_EQ(WidthText(), "42");
    EXPECT_EQ(hEdit.text().toStdString(), "59.4");
    EXPECT_NEAR(size.width, 4960.63, 0.01);

    size.SetWidthPixels(1000, 600);
    EXPECT_EQ(WidthText(), "4.23");
    // SetWidthPixels leaves the percent base alone, unlike SetWidth.
    EXPECT_NEAR(size.baseWidth, 4960.63, 0.01);

    CUnitSizeEdit bare;
    bare.Attach(&wEdit, nullptr, &hEdit, nullptr);
    // Without a width combo the call does nothing, neither to the stored width nor to the text box
    // both bindings share.
    bare.SetWidth(SizeUnitPixel, 42, 600);
    EXPECT_EQ(bare.width, 512.0);
    EXPECT_EQ(WidthText(), "4.23");
}

} // namespace
} // namespace kiln
