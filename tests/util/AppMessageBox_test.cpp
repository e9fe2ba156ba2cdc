/*
 * Checks how the message box calls turn a caption, an icon number and a button number into what a
 * backend is asked to show, and how the backend's answer comes back. The fixture installs a
 * recording fake and a known app title, so a test calls the function and then reads the fake's
 * last values. Backend and title outlive a single call, so the fixture clears both after each
 * test.
 */
#include "util/AppMessageBox.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Records what the box would have shown and answers with a set result.
class FakeMessageBoxes : public MessageBoxBackend {
public:
    MessageResult Show(void* owner, const std::string& caption, const std::string& text, MessageIcon icon,
        MessageButtons buttons) override
    {
        lastOwner = owner;
        lastCaption = caption;
        lastText = text;
        lastIcon = icon;
        lastButtons = buttons;
        return answer;
    }

    MessageResult answer = kResultOk;
    void* lastOwner = nullptr;
    std::string lastCaption, lastText;
    MessageIcon lastIcon = kIconNone;
    MessageButtons lastButtons = kButtonsOk;
};

class AppMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxBackend(&boxes_);
        SetAppTitle("Panelwise");
    }
    // boxes_ dies with the fixture, so the backend pointer set in SetUp is cleared first.
    void TearDown() override
    {
        SetMessageBoxBackend(nullptr);
        SetAppTitle("");
    }

    FakeMessageBoxes boxes_;
};

TEST_F(AppMessageBoxTest, CaptionIsTheAppTitleUnlessOneIsGiven)
{
    // Only its address matters: an opaque handle that must arrive unchanged.
    int owner = 0;
    boxes_.answer = kResultNo;
    EXPECT_EQ(AppMessageBox(&owner, "要在关闭前保存吗？", 2, 3), kResultNo);
    EXPECT_EQ(boxes_.lastOwner, &owner);
    EXPECT_EQ(boxes_.lastCaption, "Panelwise");
    EXPECT_EQ(boxes_.lastText, "要在关闭前保存吗？");
    EXPECT_EQ(boxes_.lastIcon, kIconWarning);
    EXPECT_EQ(boxes_.lastButtons, kButtonsYesNoCancel);

    MessageBoxWithCaption(nullptr, "数位板信息", "text", 1, 0);
    EXPECT_EQ(boxes_.lastCaption, "数位板信息");
    MessageBoxWithCaption(nullptr, "", "text", 1, 0);
    EXPECT_EQ(boxes_.lastCaption, "Panelwise");
}

TEST_F(AppMessageBoxTest, UnknownKindsBecomeNoIconAndOk)
{
    // Icons are known from 0 to 3 but buttons from 0 to 4, so the row 4, 4 loses its icon and
    // keeps Retry/Cancel.
    struct Case {
        int icon, buttons;
        MessageIcon shownIcon;
        MessageButtons shownButtons;
    } cases[] = {
        { 0, 0, kIconNone, kButtonsOk },
        { 1, 1, kIconInformation, kButtonsOkCancel },
        { 2, 2, kIconWarning, kButtonsYesNo },
        { 3, 3, kIconQuestion, kButtonsYesNoCancel },
        { 4, 4, kIconNone, kButtonsRetryCancel },
        { -1, 5, kIconNone, kButtonsOk },
        { 255, -1, kIconNone, kButtonsOk },
    };
    for (const Case& c : cases) {
        AppMessageBox(nullptr, "t", c.icon, c.buttons);
        EXPECT_EQ(boxes_.lastIcon, c.shownIcon) << c.icon;
        EXPECT_EQ(boxes_.lastButtons, c.shownButtons) << c.buttons;
    }
}

TEST_F(AppMessageBoxTest, NoBoxGivesResultZero)
{
    // The fake would answer kResultOk, so kResultNone shows that it was not asked.
    SetMessageBoxBackend(nullptr);
    EXPECT_EQ(AppMessageBox(nullptr, "t", 1, 1), kResultNone);
}

} // namespace
} // namespace kiln
