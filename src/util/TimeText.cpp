#include "util/TimeText.h"

#include "util/NumberText.h"

namespace kiln {

std::string ZeroPadNumber(int value, int digits)
{
    std::string zeros;
    if (value < 1000 && digits >= 4)
        zeros += '0';
    if (value < 100 && digits >= 3)
        zeros += '0';
    if (value < 10 && digits >= 2)
        zeros += '0';
    return zeros + IntToString(value);
}

std::string DateText(int year, int month, int day, const std::string& separator)
{
    return ZeroPadNumber(year, 4) + separator + ZeroPadNumber(month, 2) + separator + ZeroPadNumber(day, 2);
}

std::string TimeText(int hour, int minute, int second, const std::string& separator)
{
    return ZeroPadNumber(hour, 2) + ":" + ZeroPadNumber(minute, 2) + separator + ZeroPadNumber(second, 2);
}

std::string DateTimeText(std::time_t t)
{
    // localtime_r: no shared static buffer, and a null answer (a year that
    // does not fit its int) is seen instead of dereferenced.
    std::tm local {};
    if (!localtime_r(&t, &local))
        return std::string();
    return DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, "-") + "T"
        + TimeText(local.tm_hour, local.tm_min, local.tm_sec, ":");
}

} // namespace kiln
