#include "commands/ApplyColorFilter.h"

#include "filters/FilterHSV.h"
#include "filters/FilterMono.h"
#include "filters/FilterPosterize.h"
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
    run.run32 = kind == 0 ? FilterMonoY32 : FilterMonoAverage32;
    return run;
}

} // namespace kiln
