/*
 * Drives the device wrapper against SANE's software test scanner, so no hardware is needed. Each
 * test sets up a SANE configuration, starts a session and lists its devices; the scanning tests
 * then open the first device by name, Apply a mode and resolution, and Scan into an image. The
 * configuration is declared before the session, so it also outlives it.
 */
#include "platform_qt/SaneDevice.h"

#include "support/SaneTestConfig.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::SaneTestConfig;

// The test scanner's picture in each mode: the sample depth and format the
// image readers rely on, and a size that follows the resolution.
TEST(SaneDevice, TheTestScannerDeliversEachModeAsAsked)
{
    const SaneTestConfig config("test");
    const SaneSession session;
    ASSERT_TRUE(session.IsOpen());
    const std::vector<SaneSession::TDevice> devices = session.Devices();
    ASSERT_FALSE(devices.empty());
    SaneDevice device;
    ASSERT_TRUE(device.Open(devices[0].name));
    ASSERT_EQ(device.Modes(),
        (std::vector<SaneDevice::Mode> {
            SaneDevice::Mode::kLineart, SaneDevice::Mode::kGrey, SaneDevice::Mode::kColour }));
    EXPECT_LE(device.MinDpi(), 5);
    EXPECT_GE(device.MaxDpi(), 50);

    struct Case {
        const char* name;
        SaneDevice::Mode mode;
        int32_t dpi;
        int32_t format;
        int32_t depth;
    } const cases[] = {
        { "grey", SaneDevice::Mode::kGrey, 20, TScanImage::kGrey, 8 },
        { "colour", SaneDevice::Mode::kColour, 30, TScanImage::kRgb, 8 },
        { "lineart", SaneDevice::Mode::kLineart, 20, TScanImage::kGrey, 1 },
        { "5 dpi", SaneDevice::Mode::kGrey, 5, TScanImage::kGrey, 8 },
    };
    // One open device serves all the cases, so each Apply has to replace the mode and resolution
    // before it. At 20 dpi the expected width is 80 / 25.4 * 20, about 63 pixels.
    for (const Case& c : cases) {
        ASSERT_TRUE(device.Apply(c.mode, c.dpi)) << c.name;
        TScanImage image;
        ASSERT_TRUE(device.Scan(image)) << c.name;
        EXPECT_EQ(image.format, c.format) << c.name;
        EXPECT_EQ(image.depth, c.depth) << c.name;
        EXPECT_EQ(image.dpi, c.dpi) << c.name;
        // The test picture is 80 mm wide.
        EXPECT_NEAR(image.pixelsPerLine, 80 / 25.4 * c.dpi, 1.5) << c.name;
        // Used as a divisor below, so a zero has to stop the test here.
        ASSERT_GT(image.bytesPerLine, 0) << c.name;
        EXPECT_EQ(image.data.size() % static_cast<size_t>(image.bytesPerLine), 0u) << c.name;
        EXPECT_GT(image.data.size(), 0u) << c.name;
    }
}

TEST(SaneDevice, ACancelledDeviceScansNothing)
{
    const SaneTestConfig config("test");
    const SaneSession session;
    const std::vector<SaneSession::TDevice> devices = session.Devices();
    ASSERT_FALSE(devices.empty());
    SaneDevice device;
    ASSERT_TRUE(device.Open(devices[0].name));
    ASSERT_TRUE(device.Apply(SaneDevice::Mode::kGrey, 10));
    // Cancel comes before Scan, so the request has to be remembered for the scan that follows.
    device.Cancel();
    TScanImage image;
    EXPECT_FALSE(device.Scan(image));
    EXPECT_TRUE(image.data.empty());
}

TEST(SaneDevice, AnEmptyConfigurationFindsNoDevice)
{
    // A session without devices still counts as open; an empty list is no error.
    const SaneTestConfig config("");
    const SaneSession session;
    EXPECT_TRUE(session.IsOpen());
    EXPECT_TRUE(session.Devices().empty());
}

} // namespace
} // namespace kiln
