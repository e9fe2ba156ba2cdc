// What a program brush costs beside a built-in one: opening its script (a
// fresh sandboxed state, the file read and run once, as at every stroke
// start and redraw), one dab drawn by a script's main through bs_ellipse
// next to the same dab stamped directly, and a stroke of a script that never
// finishes: what the stroke's budget lets it hold the program.
#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "image/CImageTile.h"
#include "script/CLuaScriptHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace kiln;

// A script of typical size: a few parameters and helpers, a main of one dab.
const char* const kScript = R"(
function param1() return "size", 1, 100, 50 end
function param2() return "density", 0, 100, 80 end
function use_base() return false end
local function jitter(v, spread) return v + bs_grand(0, spread) end
function main(x, y, p)
  local w = bs_width()
  local r, g, b = bs_fore()
  bs_ellipse(x, y, w, w, 0, r, g, b, 255)
  return 1
end
)";

struct TScriptFixture {
    std::string folder;
    CBrushInfo info;
    CBrushStroke stroke;
    CImageTile32 layer;
    CLuaScriptHost host;

    explicit TScriptFixture(const char* script = kScript)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pw-script-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern + "/";
        std::FILE* f = std::fopen((folder + "dab.bs").c_str(), "wb");
        std::fputs(script, f);
        std::fclose(f);
        host.SetFolder(folder);
        info.SetProgramType();
        info.file = "dab.bs";
        stroke.SetBrushInfo(&info);
        layer.Resize(512, 512);
    }
    ~TScriptFixture() { std::filesystem::remove_all(folder); }
};

void BM_OpenScript(benchmark::State& state)
{
    TScriptFixture fx;
    CMangaBrush brush(fx.host);
    for (auto _ : state) {
        brush.OpenScript(fx.stroke);
        benchmark::DoNotOptimize(brush.scriptLoaded);
    }
}
BENCHMARK(BM_OpenScript);

constexpr double kDabDiameter = 24.0;

void BM_ScriptEllipseDab(benchmark::State& state)
{
    TScriptFixture fx;
    CMangaBrush brush(fx.host);
    brush.SetTarget32(nullptr, &fx.layer, nullptr, nullptr, nullptr, nullptr, nullptr);
    brush.OpenScript(fx.stroke);
    brush.width = kDabDiameter;
    brush.foreColor = 0xff203040u;
    int i = 0;
    for (auto _ : state) {
        brush.CallScriptMain(100.0 + (i & 255), 200.0, 1.0);
        ++i;
    }
}
BENCHMARK(BM_ScriptEllipseDab);

// The reference: the same dab stamped by the brush itself.
void BM_StampRoundDab(benchmark::State& state)
{
    TScriptFixture fx;
    CMangaBrush brush;
    brush.SetTarget32(nullptr, &fx.layer, nullptr, nullptr, nullptr, nullptr, nullptr);
    int i = 0;
    for (auto _ : state) {
        brush.StampRoundDab(100.0 + (i & 255), 200.0, kDabDiameter / 2.0, 0xff203040u, 255, true, 1.0);
        ++i;
    }
}
BENCHMARK(BM_StampRoundDab);

// A stroke of a script whose main spends four million instructions a dab
// (within a call's budget), drawn as the renderer draws one (the script
// opened at the first dab) until the stroke's budget stops it: what one
// stroke of such a brush holds the program.
void BM_ScriptLoopingStroke(benchmark::State& state)
{
    TScriptFixture fx("function main(x, y, p) local n = 0 for i = 1, 2000000 do n = n + i end end\n");
    CMangaBrush brush(fx.host);
    brush.SetTarget32(nullptr, &fx.layer, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        brush.StartScriptStroke();
        brush.OpenScript(fx.stroke);
        while (!brush.scriptRanOut)
            brush.CallScriptMain(100.0, 200.0, 1.0);
    }
}
BENCHMARK(BM_ScriptLoopingStroke)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
