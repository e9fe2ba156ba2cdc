/*
 * Binds each colour filter's settings to its kernels and hands the result back as a TFilterRun; no
 * pixel is touched until ApplyFilter calls the kernel for the active layer's depth. The settings
 * are captured by value, so a run stays usable after the caller's arguments are gone. A depth that
 * gets no kernel here keeps an empty std::function, and ApplyFilter then returns before it takes
 * an undo record.
 */
#include "commands/ApplyColorFilter.h"

#include <algorithm>
#include <array>

#include "filters/FilterHSV.h"
#include "filters/FilterMono.h"
#include "filters/FilterPosterize.h"
#include "filters/FilterToneCurve.h"
#include "image/TFilterScope.h"

namespace kiln {

TFilterRun HsvFilterRun(double hueTurn, double saturationFactor, double valueFactor)
{
    TFilterRun run;
    run.caption = "Filter (HSV)";
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) {
        FilterHSV32(scope, pixels, hueTurn, saturationFactor, valueFactor);
    };
    return run;
}

TFilterRun PosterizeFilterRun(int n)
{
    TFilterRun run;
    run.caption = "Filter (Poster)";
    run.run32 = [n](TFilterScope& scope, CImageTile32& pixels) { FilterPosterize32(scope, pixels, n); };
    run.run8 = [n](TFilterScope& scope, CImageTile8& pixels) { FilterPosterize8(scope, pixels, n); };
    return run;
}

TFilterRun ChannelFilterRun(int red, int green, int blue)
{
    TFilterRun run;
    run.caption = "Filter (Channel)";
    run.run32 = [=](TFilterScope& scope, CImageTile32& pixels) { FilterChannel32(scope, pixels, red, green, blue); };
    return run;
}

TFilterRun MonoFilterRun(int kind)
{
    TFilterRun run;
    run.caption = kind == 0 ? "Filter (Mono/Y)" : "Filter (Mono/RGB)";
    // These kernels have no settings to bind, so they are stored without a lambda. Any kind other
    // than 0 selects the average.
    run.run32 = kind == 0 ? FilterMonoY32 : FilterMonoAverage32;
    return run;
}

TFilterRun LevelFilterRun(const TLevelParam& param)
{
    TFilterRun run;
    run.caption = "Filter (Level)";
    run.run32
        = [param](TFilterScope& scope, CImageTile32& pixels) { FilterLevel32(scope, pixels, param, param, param); };
    run.run8 = [param](TFilterScope& scope, CImageTile8& pixels) { FilterLevel8(scope, pixels, param); };
    return run;
}

TFilterRun ToneCurveFilterRun(const double* red, const double* green, const double* blue, const double* master)
{
    using Curve = std::array<double, 256>;
    // Reads exactly 256 doubles, so each of the four pointers must reach a full table, whatever
    // depth the layer turns out to have.
    const auto copy = [](const double* table) {
        Curve curve;
        std::copy(table, table + curve.size(), curve.begin());
        return curve;
    };
    TFilterRun run;
    run.caption = "Filter (Tonecurve)";
    // The arrays live inside the closure, so copying the run copies them too: 3 x 256 doubles for
    // this kernel.
    run.run32 = [r = copy(red), g = copy(green), b = copy(blue)](TFilterScope& scope, CImageTile32& pixels) {
        FilterToneCurve32(scope, pixels, r.data(), g.data(), b.data());
    };
    run.run8
        = [m = copy(master)](TFilterScope& scope, CImageTile8& pixels) { FilterToneCurve8(scope, pixels, m.data()); };
    return run;
}

TFilterRun BalanceFilterRun(const TBalanceParam& param)
{
    TFilterRun run;
    run.caption = "Filter (Balance)";
    run.run32 = [param](TFilterScope& scope, CImageTile32& pixels) { FilterBalance32(scope, pixels, param); };
    return run;
}

} // namespace kiln
