// The packed FileDateTime, date and time parsing with the regional conventions, the
// format codes of @DATETIME, and the function itself on a fixed clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "functions/DateTime.h"
#include "lib/CoreLibraries.h"

namespace cvtest {
namespace {

// Saturday 3 October 2026, 14:05:06.
constexpr cv::CivilTime kInstant{2026, 10, 3, 14, 5, 6};

// Conventions like a German user's: day first, "." between the date's numbers, the
// 24-hour clock.
cv::LocaleConventions German() {
  // The tests use a default-constructed LocaleConventions as the English conventions, so the
  // German results differ from the English ones only through the fields overwritten here.
  cv::LocaleConventions loc;
  loc.decimalSeparator = ',';
  loc.dateSeparator = '.';
  // The parser takes its field order from this format, so "3.10" reads as day 3 of month 10 and
  // the year comes from the given today.
  loc.shortDateFormat = "d.m.yyyy";
  loc.longDateFormat = "dddd, d. mmmm yyyy";
  loc.shortTimeFormat = "hh:nn";
  loc.longTimeFormat = "hh:nn:ss";
  // The "ampm" format code prints these designators, and the parser accepts them after a time:
  // "2:05 nachm." reads as 14:05.
  loc.amDesignator = "vorm.";
  loc.pmDesignator = "nachm.";
  // Index 0 is Sunday, so the Saturday of kInstant prints as "Sa" through the last entry.
  loc.shortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  loc.longDayNames = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                      "Donnerstag", "Freitag", "Samstag"};
  // Index 0 is January, so October selects index 9, "Okt".
  loc.shortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                         "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  loc.longMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  return loc;
}

// The packed layout stores the year as an offset from 1980 (2026 gives 46) and the seconds halved
// (6 gives 3), which is why the hand computation ends in "| 3".
TEST(FileDateTime, PacksAndUnpacksTheFatLayout) {
  // 2026-10-03 14:05:06 by hand: (46 << 25) | (10 << 21) | (3 << 16) | (14 << 11) |
  // (5 << 5) | 3.
  EXPECT_EQ(cv::PackFileDateTime(kInstant), 1564700835u);
  // Unpacking returns something testable for presence, and it must be present before the fields
  // are read.
  auto back = cv::UnpackFileDateTime(1564700835u);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->year, 2026);
  // Field value 3 doubles back to 6.
  EXPECT_EQ(back->second, 6);
  // Odd seconds become the even second below.
  EXPECT_EQ(cv::PackFileDateTime({2026, 10, 3, 14, 5, 7}), 1564700835u);
  // A date before 1980 has no packed form and gives 0, and 0 is also the first value Unpack
  // rejects below.
  EXPECT_EQ(cv::PackFileDateTime({1979, 12, 31, 0, 0, 0}), 0u);
  struct Bad {
    uint32_t packed;
  };
  // Month 0, day 0, 30 February, hour 24, minute 60, seconds 60.
  for (uint32_t bad :
       {0u, (46u << 25) | (10u << 21), (46u << 25) | (2u << 21) | (30u << 16),
        1564700835u - (14u << 11) + (24u << 11), (46u << 25) | (1u << 21) | (1u << 16) | (60u << 5),
        (46u << 25) | (1u << 21) | (1u << 16) | 30u}) {
    // On a failure, the trace prints the packed number of the failing case.
    SCOPED_TRACE(bad);
    // In each value one field is out of range. The fourth value swaps kInstant's hour 14 for 24,
    // and the last stores 30 in the halved-seconds field, which means 60 seconds.
    EXPECT_FALSE(cv::UnpackFileDateTime(bad));
  }
}

// With one fixed instant, every code is checked against both conventions, so a difference between
// the columns comes only from the locale fields.
TEST(FormatDateTime, EveryCodeInTwoLocales) {
  struct Case {
    const char* format;
    const char* english;
    const char* german;
  };
  // These rows show that "c" is the short date plus the long time, and that "m" means minutes
  // right after an hour code ("hh:mm", "h mm") but months otherwise ("mm hh"). They also show that
  // "/" becomes the locale's date separator, quoted text is copied without its quotes (an unclosed
  // quote runs to the end), upper-case codes work like lower-case ones, and letters that are no
  // code are copied as they are.
  const std::vector<Case> cases = {
      {"c", "10/3/2026 2:05:06 PM", "3.10.2026 14:05:06"},
      {"d dd ddd dddd", "3 03 Sat Saturday", "3 03 Sa Samstag"},
      {"ddddd", "10/3/2026", "3.10.2026"},
      {"dddddd", "Saturday, October 3, 2026", "Samstag, 3. Oktober 2026"},
      {"m mm mmm mmmm", "10 10 Oct October", "10 10 Okt Oktober"},
      {"y yy yyy yyyy", "26 26 2026 2026", "26 26 2026 2026"},
      {"h hh n nn s ss", "14 14 5 05 6 06", "14 14 5 05 6 06"},
      {"hh:mm h:m", "14:05 14:5", "14:05 14:5"},
      {"mm hh", "10 14", "10 14"},
      {"h mm", "14 05", "14 05"},
      {"t", "2:05 PM", "14:05"},
      {"tt", "2:05:06 PM", "14:05:06"},
      {"h am/pm AM/PM a/p A/P ampm", "2 pm PM p P PM", "2 pm PM p P nachm."},
      {"hh Am/Pm", "02 Pm", "02 Pm"},
      {"yyyy/mm/dd", "2026/10/03", "2026.10.03"},
      {"'d'\"m\" x", "dm x", "dm x"},
      {"'unclosed", "unclosed", "unclosed"},
      {"DD-MMM-YY", "03-Oct-26", "03-Okt-26"},
      {"a b", "a b", "a b"},
  };
  // The defaults give month-first dates and the 12-hour clock with AM/PM.
  const cv::LocaleConventions english;
  const cv::LocaleConventions german = German();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(cv::FormatDateTime(c.format, kInstant, english), c.english);
    EXPECT_EQ(cv::FormatDateTime(c.format, kInstant, german), c.german);
  }
  // Midnight: c gives the date alone; the 12-hour clock shows 12.
  const cv::CivilTime midnight{2026, 1, 2, 0, 0, 0};
  // At 00:00:00 "c" leaves out the time part entirely.
  EXPECT_EQ(cv::FormatDateTime("c", midnight, english), "1/2/2026");
  // Hour 0 on the 12-hour clock prints as 12.
  EXPECT_EQ(cv::FormatDateTime("h a/p", midnight, english), "12 a");
}

TEST(ParseDateTime, FollowsTheShortDateOrderAndSeparators) {
  // This date supplies the year when the text has none ("10/3" gives 2031), and it is also the
  // reference for two-digit years ("26" gives 2026).
  const cv::CivilTime today{2031, 6, 15, 0, 0, 0};
  cv::LocaleConventions english;
  cv::LocaleConventions german = German();
  cv::LocaleConventions iso;
  // With year first, a date without a year keeps the remaining order, so "10-03" is month 10, day
  // 3.
  iso.shortDateFormat = "yyyy-mm-dd";
  iso.dateSeparator = '-';
  struct Case {
    const cv::LocaleConventions* loc;
    const char* text;
    bool valid;
    cv::CivilTime want;
  };
  // Blanks around the text are ignored. "12:00 AM" is hour 0, while "13:00 pm" and hour 25 are
  // refused. 29 February needs a leap year. Any text that is neither time nor AM/PM after the date
  // makes the parse fail, and German conventions refuse "/" as the separator.
  const std::vector<Case> cases = {
      {&english, "10/3/2026", true, {2026, 10, 3, 0, 0, 0}},
      {&english, " 10/3/2026 2:05:07 pm ", true, {2026, 10, 3, 14, 5, 7}},
      {&english, "10/3/2026 12:00 AM", true, {2026, 10, 3, 0, 0, 0}},
      {&english, "10/3", true, {2031, 10, 3, 0, 0, 0}},
      {&english, "10/3/26", true, {2026, 10, 3, 0, 0, 0}},
      {&english, "2/29/2024", true, {2024, 2, 29, 0, 0, 0}},
      {&english, "2/29/2023", false, {}},
      {&english, "13/1/2026", false, {}},
      {&english, "10/3/2026 25:00", false, {}},
      {&english, "10/3/2026 13:00 pm", false, {}},
      {&english, "10/3/2026 x", false, {}},
      {&english, "10/", false, {}},
      {&german, "3.10.2026 14:05", true, {2026, 10, 3, 14, 5, 0}},
      {&german, "3.10", true, {2031, 10, 3, 0, 0, 0}},
      {&german, "3.10.2026 2:05 nachm.", true, {2026, 10, 3, 14, 5, 0}},
      {&german, "10/3/2026", false, {}},
      {&iso, "2026-10-03", true, {2026, 10, 3, 0, 0, 0}},
      {&iso, "10-03", true, {2031, 10, 3, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = cv::ParseDateTime(c.text, *c.loc, today);
    // An ASSERT inside the loop ends the whole test at the first mismatch, so the cases after it
    // do not run.
    ASSERT_EQ(got.has_value(), c.valid);
    // A refused case has no fields to compare.
    if (!got) continue;
    EXPECT_EQ(got->year, c.want.year);
    EXPECT_EQ(got->month, c.want.month);
    EXPECT_EQ(got->day, c.want.day);
    EXPECT_EQ(got->hour, c.want.hour);
    EXPECT_EQ(got->minute, c.want.minute);
    EXPECT_EQ(got->second, c.want.second);
  }
  // A date alone and a time alone.
  EXPECT_FALSE(cv::ParseDate("10/3/2026 1:00", english, today));
  EXPECT_FALSE(cv::ParseTime("", english));
  auto t = cv::ParseTime("1:02:03 PM", english);
  ASSERT_TRUE(t);
  // PM adds 12 to hour 1.
  EXPECT_EQ(t->hour, 13);
}

// A host with a fixed clock.
class ClockHost : public TestHost {
 public:
  // Returning true tells @DATETIME that a clock exists; the seconds are odd on purpose so that
  // rounding is visible.
  bool LocalNow(cv::CivilTime& now) override {
    now = {2031, 6, 15, 9, 8, 7};
    return true;
  }
};

// Each case gets a new host and interpreter, so an error code from one case cannot leak into the
// next.
TEST(DateTimeFunction, ValuesFormatsAndErrors) {
  struct Case {
    const char* line;
    const char* want;
    cv::RunError error;
  };
  // With no value, the function packs the clock's 09:08:07, rounded down to :06. Dates outside the
  // packed range (1970, 2100) give "0" without an error. 4020223869 exceeds INT32_MAX and is
  // written as 4020223869 - 4294967296 = -274743427, and that signed form is accepted back. Text
  // that is not a number, 0, 30 February, and "1x" from @LEN are all BadValue.
  const std::vector<Case> cases = {
      {"@DATETIME()", "1724860675", cv::RunError::None},  // 2031-06-15 09:08:06
      {"@DATETIME(yyyy-mm-dd)", "2031-06-15", cv::RunError::None},
      {"@DATETIME(hh:nn,@DATETIME())", "09:08", cv::RunError::None},
      {"@DATETIME(,1/1/1970)", "0", cv::RunError::None},
      {"@DATETIME(,1/1/2100)", "0", cv::RunError::None},
      // 2099-12-31 23:59:58 is 4020223869 unsigned, written as a signed number that
      // reads back.
      {"@DATETIME(,12/31/2099 23:59:59)", "-274743427", cv::RunError::None},
      {"@DATETIME(yyyy-mm-dd hh:nn:ss,-274743427)", "2099-12-31 23:59:58", cv::RunError::None},
      {"@DATETIME(c,1564700835)", "10/3/2026 2:05:06 PM", cv::RunError::None},
      {"@DATETIME(dd,abc)", "", cv::RunError::BadValue},
      {"@DATETIME(dd,0)", "", cv::RunError::BadValue},
      {"@DATETIME(dd,2/30/2026)", "", cv::RunError::BadValue},
      {"@DATETIME(dd,@LEN(x)x)", "", cv::RunError::BadValue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ClockHost host;
    cv::Interp in(host);
    cv::InstallCoreLibraries(in);
    cv::InitInterpreter(in, "prog", 2);
    in.cursor.line = c.line;
    in.cursor.pos = 1;
    // A failing case returns "", so the error code is checked separately.
    EXPECT_EQ(cv::NextParam(in), c.want);
    EXPECT_EQ(in.errorCode, cv::Code(c.error));
  }
}

// The default test host has no clock: the run stops at @DATETIME() and records its name, and %B is
// never assigned.
TEST(DateTimeFunction, WithoutAClockTheRunEndsAsUnavailable) {
  auto s = RunScript({"%A = @DATETIME()", "%B = reached"});
  EXPECT_EQ(s->in.unavailable, "@DATETIME");
  EXPECT_EQ(s->Var('B'), "");
  // A packed value needs no clock.
  auto t = RunScript({"%A = @DATETIME(yyyy,1564700835)"});
  EXPECT_EQ(t->Var('A'), "2026");
}

}  // namespace
}  // namespace cvtest
