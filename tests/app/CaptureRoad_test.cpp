// Importing from a capture device on a machine without one, as a user
// does: File > "捕捉(&K)" > "从设备导入(&V)..." tells "找不到捕捉设备", shows no
// dialog and opens no page.
#include "app/TMainForm.h"
#include "panels/TFormCapture.h"

#include "MenuRoad.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class CaptureRoadTest : public test::MenuRoadSuite { };

TEST_F(CaptureRoadTest, NoCameraTellsSoAndOpensNothing)
{
    // The system's own device: this machine has no camera.
    StartMainWindow({ "FormCapture" });
    auto* form = qobject_cast<TFormCapture*>(main->FindForm("FormCapture"));
    ASSERT_NE(form, nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = form->isVisible();
        form->reject();
    });
    ASSERT_TRUE(Enabled("FileCaptureDeviceItem", "FileItem"));
    Pick("FileCaptureDeviceItem", "FileItem");
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "找不到捕捉设备" });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(form->connected);
    EXPECT_TRUE(DocumentWindows(*main).empty());
    SaveScreenshot(main->grab().toImage(), "capture-no-device");
}

} // namespace
} // namespace kiln
