/*
 * Checks the settings record that documents share: grid spacing, selection indicator, overlay
 * opacities and clipboard data. Setters limit what they are given, so the tests pass values
 * outside the range and read the stored fields back. For pasting in place, RecordCopy notes a
 * document, a position and a resolution, and GetCopyOrigin later hands the position back to that
 * same document alone.
 */
#include "engine/CMangaSystem.h"

#include <memory>

#include "engine/CMangaEngine.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(TMangaGrid, SettersClampThePairAndMakeItsUnitCurrent)
{
    TMangaGrid grid;
    EXPECT_EQ(grid.GridUnit, 1);
    EXPECT_EQ(grid.GridPixelX, 100);
    EXPECT_EQ(grid.GridCmY, 1.0);

    grid.SetPixelSpacing(3, 2000);
    EXPECT_EQ(grid.GridPixelX, 5);
    EXPECT_EQ(grid.GridPixelY, 1000);
    EXPECT_EQ(grid.GridUnit, 0);

    grid.SetCmSpacing(0.05, 250.0);
    EXPECT_EQ(grid.GridCmX, 0.1);
    EXPECT_EQ(grid.GridCmY, 100.0);
    EXPECT_EQ(grid.GridUnit, 1);

    // NaN fails every ordered comparison, so a plain range check would let it through; here it has
    // to end up at the lower limit of 0.1.
    grid.SetThirdSpacing(std::numeric_limits<double>::quiet_NaN(), 2.5);
    EXPECT_EQ(grid.thirdX, 0.1);
    EXPECT_EQ(grid.thirdY, 2.5);
    EXPECT_EQ(grid.GridUnit, 2);
}

TEST(CMangaSystem, SelectionIndicatorItemsNeverTurnBothOff)
{
    struct Case {
        int32_t from;
        int32_t afterAnts;
        int32_t afterColor;
    };
    // Bit 1 stands for the ants and bit 2 for the colour. Switching off the last active item turns
    // the other one on, so 1 becomes 2 when the ants are toggled. 0 is treated like 1.
    for (const Case& c : { Case { 1, 2, 3 }, Case { 2, 3, 1 }, Case { 3, 2, 1 }, Case { 0, 2, 3 } }) {
        CMangaSystem system;
        system.selectIndicator = c.from;
        system.ToggleSelectAnts();
        EXPECT_EQ(system.selectIndicator, c.afterAnts) << c.from;
        system.selectIndicator = c.from;
        system.ToggleSelectColor();
        EXPECT_EQ(system.selectIndicator, c.afterColor) << c.from;
    }
    CMangaSystem system;
    // Toggling twice does not undo itself: from 1 the ants go to 2, then to 3.
    system.ToggleSelectAnts();
    system.ToggleSelectAnts();
    EXPECT_EQ(system.selectIndicator, 3);
}

TEST(CMangaSystem, SelectionKeysFromTheSettings)
{
    struct Case {
        bool ants, color;
        int32_t want;
    };
    for (const Case& c :
        { Case { true, true, 3 }, Case { true, false, 1 }, Case { false, true, 2 }, Case { false, false, 1 } }) {
        CMangaSystem system;
        system.ApplySelectIndicatorKeys(c.ants, c.color);
        EXPECT_EQ(system.selectIndicator, c.want) << c.ants << c.color;
    }
    CMangaSystem system;
    // With both keys off the present value stays, so 2 is kept here and a new record keeps its 1.
    system.selectIndicator = 2;
    system.ApplySelectIndicatorKeys(false, false);
    EXPECT_EQ(system.selectIndicator, 2);
}

TEST(CMangaSystem, OverlayOpacitiesStayWithin16To240)
{
    CMangaSystem system;
    // Opacities are limited to 16 and 240, while the colours pass unchanged, alpha byte included.
    system.SetOverlayColors(0xff00ff00, 5, 0xff0000ff, 250);
    EXPECT_EQ(system.SelectColorValue, 0xff00ff00u);
    EXPECT_EQ(system.SelectColorAlpha, 16);
    EXPECT_EQ(system.QuickMaskColor, 0xff0000ffu);
    EXPECT_EQ(system.QuickMaskAlpha, 240);
}

TEST(CMangaSystem, DefaultsOfANewRecord)
{
    const CMangaSystem system;
    EXPECT_FALSE(system.NewView);
    EXPECT_TRUE(system.CheckerBG);
    EXPECT_EQ(system.copyDpi, 600);
    EXPECT_EQ(system.copySource, 0u);
    EXPECT_EQ(system.GetThumbnailSize(), 50);
    EXPECT_EQ(system.FrameMarginY, 6);
    EXPECT_EQ(system.dither.GetStyle(), 0);
}

TEST(CMangaSystem, ClipboardDpiTakes600ForZeroAndAnswersWhatItWasGiven)
{
    CMangaSystem system;
    system.copyDpi = 72;
    // The return value echoes the argument, so it is 0 here although 600 is stored.
    EXPECT_EQ(system.SetClipboardDPI(0), 0);
    EXPECT_EQ(system.copyDpi, 600);
    EXPECT_EQ(system.SetClipboardDPI(350), 350);
    EXPECT_EQ(system.copyDpi, 350);
}

TEST(GetCopyOrigin, OnlyTheSourceDocumentGetsTheRecordedOrigin)
{
    CMangaSystem system;
    CMangaEngine source(nullptr, &system);
    CMangaEngine other(nullptr, &system);
    // Values of -1 show that the origin is written even when the answer is (0, 0).
    int32_t x = -1, y = -1;
    GetCopyOrigin(system, x, y, &source);
    EXPECT_EQ(x, 0) << "nothing copied yet";

    source.dpi = 0; // a document that reports no resolution
    system.RecordCopy(source, 120, 80);
    // A resolution of 0 is recorded as 600, the same replacement SetClipboardDPI makes.
    EXPECT_EQ(system.copyDpi, 600);
    GetCopyOrigin(system, x, y, &source);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    GetCopyOrigin(system, x, y, &other);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    GetCopyOrigin(system, x, y, nullptr);
    EXPECT_EQ(x, 0);
}

// Mend: the copy source is recognised by serial, so a new document that
// happens to be built where the closed source lay does not paste in place.
TEST(GetCopyOrigin, ANewDocumentNeverMatchesAClosedSource)
{
    CMangaSystem system;
    auto closed = std::make_unique<CMangaEngine>(nullptr, &system);
    closed->SetDPI(350);
    system.RecordCopy(*closed, 64, 32);
    EXPECT_EQ(system.copyDpi, 350);
    // Read before the reset, since the document is gone afterwards.
    const uint64_t closedSerial = closed->GetSerial();
    closed.reset();
    for (int i = 0; i < 4; ++i) {
        // Each new document is freed at the end of its turn, so several get the chance to reuse
        // the closed one's address.
        auto fresh = std::make_unique<CMangaEngine>(nullptr, &system);
        EXPECT_NE(fresh->GetSerial(), closedSerial);
        int32_t x = -1, y = -1;
        GetCopyOrigin(system, x, y, fresh.get());
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

} // namespace
} // namespace kiln
