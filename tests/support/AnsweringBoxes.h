#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace kiln::test {

// Message boxes that record what they were asked and give a set answer.
class AnsweringBoxes : public MessageBoxBackend {
public:
    explicit AnsweringBoxes(MessageResult answer = kResultCancel)
        : answer(answer)
    {
    }
    MessageResult Show(
        void* owner, const std::string&, const std::string& text, MessageIcon icon, MessageButtons buttons) override
    {
        asked.push_back(text);
        lastOwner = owner;
        lastIcon = icon;
        lastButtons = buttons;
        if (onShow)
            onShow();
        return answer;
    }
    MessageResult answer;
    std::vector<std::string> asked;
    MessageIcon lastIcon = kIconNone;
    MessageButtons lastButtons = kButtonsOk;
    // The window the last box stood over, as its caller named it.
    void* lastOwner = nullptr;
    // Run as each box shows, as what the user does while it stands.
    std::function<void()> onShow;
};

} // namespace kiln::test
