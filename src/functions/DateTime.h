// Dates and times: the packed FileDateTime, parsing dates and times with the regional
// conventions, and the format codes of @DATETIME.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interp/Interp.h"
#include "interp/Locale.h"

namespace cv {

// The FAT file system's packed layout: year-1980 in bits 25..31, month 21..24, day
// 16..20, hour 11..15, minute 5..10, second/2 0..4.  Unpacking fails for a value that
// holds no valid date and time.
std::optional<CivilTime> UnpackFileDateTime(uint32_t packed);
// Packs a date and time (odd seconds become the even second below); 0 for a year
// outside 1980..2107.
uint32_t PackFileDateTime(const CivilTime& t);

bool IsValidDate(int32_t year, int32_t month, int32_t day);
// 0 Sunday .. 6 Saturday.
int32_t DayOfWeek(int32_t year, int32_t month, int32_t day);

// A date of two or three numbers in the order of the short date format, separated by
// the date separator (two numbers: the current year; a year below 100 in the current
// century), with nothing else around it but blanks.  `today` supplies the year.
std::optional<CivilTime> ParseDate(std::string_view text, const LocaleConventions& loc,
                                   const CivilTime& today);
// A time of hours and minutes and optional seconds, separated by the time separator,
// with an optional morning or afternoon designator.  The date fields stay 0.
std::optional<CivilTime> ParseTime(std::string_view text, const LocaleConventions& loc);
// A date, optionally followed by a blank and a time.
std::optional<CivilTime> ParseDateTime(std::string_view text, const LocaleConventions& loc,
                                       const CivilTime& today);

// Applies the format codes of @DATETIME to a point in time.
std::string FormatDateTime(std::string_view format, const CivilTime& t,
                           const LocaleConventions& loc);

// Installs @DATETIME.
void InstallDateTimeFunction(Interp& in);

}  // namespace cv
