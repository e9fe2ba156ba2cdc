#pragma once
#include <ctime>
#include <string>

namespace kiln {

// Fixed-width date and time texts, as the document writer stores beside the
// numeric creation and update times ("2011-01-27T14:05:09", local time, no
// time-zone suffix).

// value in decimal with zeros in front up to digits (1 to 4) places; a wider
// value is never cut: (5, 2) -> "05", (45, 4) -> "0045", (12345, 2) -> "12345".
std::string ZeroPadNumber(int value, int digits);
// "2011" + separator + "01" + separator + "27".
std::string DateText(int year, int month, int day, const std::string& separator);
// hour ":" minute separator second, each with two digits. The first
// separator is always a colon; only the second one is chosen.
std::string TimeText(int hour, int minute, int second, const std::string& separator);
// The local time of t as DateText(..., "-") + "T" + TimeText(..., ":"). Empty
// when the C library cannot convert t (a value beyond its calendar).
std::string DateTimeText(std::time_t t);

} // namespace kiln
