// Feeds arbitrary bytes to the brush group file reader, writes what it read
// and reads that back, and draws a small preview of the first brushes:
// whatever a damaged or hostile brush.xml holds, reading must not crash,
// hang or allocate without bound, and every brush it yields must be one the
// writer and the renderer can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "brush/BrushScriptHost.h"
#include "brush/BrushSetFile.h"
#include "brush/CBrushInfo.h"
#include "brush/DrawBrushPreview.h"
#include "image/CImage32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<kiln::CBrushInfo> brushes(1);
    kiln::ReadBrushSetText(
        std::string_view(reinterpret_cast<const char*>(data), size), brushes, kiln::NoBrushScripts());

    // What the reader gives, the writer writes so that it reads back the same.
    const std::string text = kiln::BrushSetText(brushes);
    std::vector<kiln::CBrushInfo> again;
    kiln::TBrushSetStatus status = kiln::TBrushSetStatus::Broken;
    kiln::ReadBrushSetText(text, again, kiln::NoBrushScripts(), &status);
    if (status != kiln::TBrushSetStatus::Read || kiln::BrushSetText(again) != text)
        std::abort();

    kiln::CImage32 image(24, 10);
    for (size_t i = 0; i < brushes.size() && i < 3; ++i)
        kiln::DrawBrushPreview(&brushes[i], image, static_cast<int32_t>(i), true, kiln::NoBrushScripts());
    return 0;
}
