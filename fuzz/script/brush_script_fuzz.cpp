// Runs arbitrary bytes as a brush script the way a stroke and the brush
// panels do: open, draw a few dabs into a layer of a large page, draw a
// whole stroke through the stroke renderer (so a script that spends its
// calls' limits over and over meets the stroke's budget), read the
// parameters.
// Whatever a script holds, it must end in a result or a failed call, never
// a crash, a hang or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "image/CImageTile.h"
#include "script/CLuaScriptHost.h"
#include "script/ScriptSandbox.h"

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pw-script-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiln;
    TScriptCallLimits limits;
    limits.budget = 200'000;
    limits.timeMs = 200;
    limits.strokeBudget = 1'000'000;
    limits.strokeTimeMs = 500;
    limits.previewBudget = 400'000;
    limits.previewTimeMs = 200;
    CLuaScriptHost host(Folder(), limits);
    {
        std::FILE* f = std::fopen((Folder() + "fuzz.bs").c_str(), "wb");
        if (!f)
            return 0;
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CBrushInfo info;
    info.SetProgramType();
    info.file = "fuzz.bs";
    CBrushStroke stroke;
    stroke.SetBrushInfo(&info);

    // The depth follows the input's length, so every depth sees every script.
    // A page as large as a B4 sheet at 600 dpi: tiles come only where the
    // script draws.
    constexpr int32_t kWidth = 6000, kHeight = 8600;
    CImageTile32 layer32;
    layer32.Resize(kWidth, kHeight);
    CImageTile8 layer8;
    layer8.Resize(kWidth, kHeight);
    CImageTile1 layer1;
    layer1.Resize(kWidth, kHeight);
    CImageTile8 selection;
    selection.Resize(kWidth, kHeight);
    selection.SetPixel(5, 5, 255);
    CMangaBrush brush(host);
    if (size % 3 == 0)
        brush.SetTarget32(&stroke, &layer32, nullptr, nullptr, nullptr, nullptr, &selection);
    else if (size % 3 == 1)
        brush.SetTarget8(&stroke, &layer8, nullptr, nullptr, nullptr, &selection);
    else
        brush.SetTarget1(&stroke, &layer1, nullptr, nullptr, nullptr, nullptr);
    brush.OpenScript(stroke);
    for (int i = 0; i < 3; ++i)
        brush.CallScriptMain(10.0 * i, 20.0, 0.5);
    brush.CloseScript();

    // A whole stroke of a few hundred samples.
    for (int i = 0; i < 2; ++i) {
        TStrokePoint p;
        p.x = 40.0 + 3000.0 * i;
        p.y = 50.0 + 20.0 * i;
        p.pressure = 1.0;
        stroke.points.push_back(p);
    }
    brush.SetKind(14);
    TBrushDrawOption option;
    option.scale = 10.0;
    NRECT area;
    brush.DrawStroke(stroke, area, option, 0, 1);
    brush.CloseScript();

    std::string name;
    int32_t min = 0, max = 0, value = 0;
    CMangaBrush reader(host);
    reader.ReadScriptParam(stroke, 0, name, min, max, value);
    bool flag = false;
    reader.ReadUseBase(stroke, flag);
    return 0;
}
