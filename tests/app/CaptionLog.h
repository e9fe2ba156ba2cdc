/*
 * Records each text a list draws instead of painting it, for tests to search.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "lists/PanelText.h"

namespace kiln::test {

// The captions the panels' lists write, in order.
class CaptionLog final : public IPanelText {
public:
    void Draw(CImage32&, int32_t, int32_t, const std::string& text, int32_t, bool, uint32_t) override
    {
        captions.push_back(text);
    }
    bool Wrote(const std::string& text) const
    {
        // Matches whole strings only, and captions from earlier repaints still count unless the
        // test clears them.
        return std::find(captions.begin(), captions.end(), text) != captions.end();
    }
    std::vector<std::string> captions;
};

} // namespace kiln::test
