// The regional conventions of dates, times and numbers, read once when the runtime
// starts and shared by @DATETIME, FILE SETDATE and the number conversions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cv {

// A local date and time of day, to the second.
struct CivilTime {
  int32_t year = 0;
  int32_t month = 0;  // 1..12
  int32_t day = 0;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// Formats are written in the format codes of @DATETIME (d, m, y, h, n, s, ampm, "/",
// ":"); the host converts the system's own notation when it reads them.  The start
// values are the plain C conventions.
struct LocaleConventions {
  char decimalSeparator = '.';
  char dateSeparator = '/';
  char timeSeparator = ':';
  std::string shortDateFormat = "m/d/yyyy";
  std::string longDateFormat = "dddd, mmmm d, yyyy";
  std::string shortTimeFormat = "h:nn ampm";
  std::string longTimeFormat = "h:nn:ss ampm";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  // Sunday first, as the weekday numbers of CivilTime arithmetic go.
  std::array<std::string, 7> shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
};

}  // namespace cv
