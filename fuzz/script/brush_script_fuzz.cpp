// Runs arbitrary bytes as a brush script the way a stroke and the brush
// panels do: open, draw a few dabs into a small layer, read the parameters.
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
    CLuaScriptHost host(Folder(), { 200'000, 200 });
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
    CImageTile32 layer32;
    layer32.Resize(64, 64);
    CImageTile8 layer8;
    layer8.Resize(64, 64);
    CImageTile1 layer1;
    layer1.Resize(64, 64);
    CImageTile8 selection;
    selection.Resize(64, 64);
    selection.SetPixel(5, 5, 255);
    CMangaBrush brush(host);
    if (size % 3 == 0)
        brush.SetTarget32(nullptr, &layer32, nullptr, nullptr, nullptr, nullptr, &selection);
    else if (size % 3 == 1)
        brush.SetTarget8(nullptr, &layer8, nullptr, nullptr, nullptr, &selection);
    else
        brush.SetTarget1(nullptr, &layer1, nullptr, nullptr, nullptr, nullptr);
    brush.OpenScript(stroke);
    for (int i = 0; i < 3; ++i)
        brush.CallScriptMain(10.0 * i, 20.0, 0.5);

    std::string name;
    int32_t min = 0, max = 0, value = 0;
    CMangaBrush reader(host);
    reader.ReadScriptParam(stroke, 0, name, min, max, value);
    bool flag = false;
    reader.ReadUseBase(stroke, flag);
    return 0;
}
