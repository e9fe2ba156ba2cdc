#pragma once
#include <cstdint>
#include <string>

#include "dialogs/CMangaStyles.h"

namespace kiln {

class TAppServices;
class CMangaVector;
class TFormNew;

// What File > New makes of the new-canvas dialog's size page: the page in
// whole pixels within the engine's limits, the resolution, the first
// layer's kind, the paper preset (-1 none) and the style as typed.
struct TNewPageValues {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpi = 0;
    int32_t layerKind = 0;
    int32_t preset = -1;
    TMangaStyle style;
    // A side typed outside 1..32760 pixels was brought inside; the style
    // holds the size made.
    bool limited = false;
};

// False when the dpi or a size text is not a number.
bool ReadNewPageValues(const TFormNew& form, TNewPageValues& values);

// A blank page in a new document window: one layer of the kind, and for
// presets 0 to 3 a vector layer "背景" under it holding a manuscript guide,
// the drawing layer staying active. Sides are clamped to 1..32760. False
// when no page or no window could be made.
// The page takes the services' engine settings and goes to their document
// windows.
bool NewDocumentWithPresets(
    TAppServices& services, int32_t width, int32_t height, int32_t dpi, int32_t kind, int32_t preset);

// The manuscript guides of the presets 0 to 3.
struct TComicGuidePreset {
    const char* name;
    // The doujinshi frame sizes, else those for submission.
    bool doujinshi;
    bool spread;
};
// Null for any other preset.
const TComicGuidePreset* FindComicGuidePreset(int32_t preset);

} // namespace kiln
