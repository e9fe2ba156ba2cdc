#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// The paper presets of the new-canvas and page-adding dialogs: the combo
// item and the size in centimetres as the edit boxes show it.
struct TPaperPreset {
    const char* item;
    const char* widthCm;
    const char* heightCm;
};

constexpr int32_t kPaperPresetCount = 23;
extern const TPaperPreset kPaperPresets[kPaperPresetCount];

// For a preset index sets both texts to its size in cm; any other index
// leaves them as they are.
void GetPaperSizeCm(int32_t type, std::string& width, std::string& height);

} // namespace kiln
