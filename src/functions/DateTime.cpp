// Dates and times: the packed FileDateTime, parsing with the regional conventions, the
// format codes of @DATETIME and the function itself.
#include "functions/DateTime.h"

#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// Seven bits hold the year offset, so 1980 + 127 gives the last packed year.
constexpr int32_t kFirstPackedYear = 1980;
constexpr int32_t kLastPackedYear = 2107;
// An empty format gives the packed number only for these years, "0" otherwise.
constexpr int32_t kLastWrittenYear = 2099;
// Formats inside formats (c, ddddd, t) are expanded this deep.
constexpr int kMaxFormatDepth = 2;

// The Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(int32_t y, int32_t m) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 to index kDays. IsValidDate checks the month before it calls this.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Only ASCII letters are lowered; other bytes pass through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool StartsWithIgnoreCase(std::string_view text, size_t at, std::string_view word) {
  // An empty word, a start past the end, or too little text left after at all give false.
  if (word.empty() || at > text.size() || text.size() - at < word.size()) return false;
  return EqualsIgnoreCase(text.substr(at, word.size()), word);
}

// A small reader over the text being parsed.
struct Reader {
  std::string_view text;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  bool AtEnd() const { return pos >= text.size(); }
  bool Char(char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // One to four decimal digits.
  std::optional<int32_t> Number() {
    size_t start = pos;
    int32_t value = 0;
    // At most four digits are read, so the value stays within 9999. "20240" reads 2024 and leaves
    // the final 0 unread.
    while (pos < text.size() && pos - start < 4 && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + (text[pos] - '0');
      ++pos;
    }
    if (pos == start) return std::nullopt;
    return value;
  }
};

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of the first day, month or year code of the short date format.
DateOrder OrderOf(const LocaleConventions& loc) {
  // Quoted runs are skipped, and the first d, y or m outside them decides the order: "yyyy-MM-dd"
  // gives YearMonthDay and "dd.MM.yyyy" gives DayMonthYear.
  bool quoted = false;
  char quote = 0;
  for (char c : loc.shortDateFormat) {
    if (quoted) {
      quoted = c != quote;
      continue;
    }
    if (c == '\'' || c == '"') {
      quoted = true;
      quote = c;
      continue;
    }
    switch (Lower(c)) {
      case 'd':
        return DateOrder::DayMonthYear;
      case 'y':
        return DateOrder::YearMonthDay;
      case 'm':
        return DateOrder::MonthDayYear;
      default:
        break;
    }
  }
  // A format with no day, month or year code falls back to month, day, year.
  return DateOrder::MonthDayYear;
}

bool ReadDate(Reader& r, const LocaleConventions& loc, const CivilTime& today, CivilTime& out) {
  r.SkipBlanks();
  int32_t n[3] = {0, 0, 0};
  int count = 0;
  for (; count < 3; ++count) {
    // The locale's date separator must come before the second and third numbers. A separator with
    // no number after it, as in "5.", fails the whole date.
    if (count > 0 && !r.Char(loc.dateSeparator)) break;
    auto v = r.Number();
    if (!v) return false;
    n[count] = *v;
  }
  if (count < 2) return false;
  int32_t y, m, d;
  DateOrder order = OrderOf(loc);
  // With two numbers the year is today's. Only DayMonthYear puts the day first, so in YearMonthDay
  // the pair is read as month then day.
  if (count == 2) {
    y = today.year;
    m = order == DateOrder::DayMonthYear ? n[1] : n[0];
    d = order == DateOrder::DayMonthYear ? n[0] : n[1];
  } else if (order == DateOrder::MonthDayYear) {
    m = n[0], d = n[1], y = n[2];
  } else if (order == DateOrder::DayMonthYear) {
    d = n[0], m = n[1], y = n[2];
  } else {
    y = n[0], m = n[1], d = n[2];
  }
  // Years below 100 take today's century: 7 becomes 2007 when today's year is 2024. A three-digit
  // year is kept as it stands.
  if (y < 100) y += today.year / 100 * 100;
  if (!IsValidDate(y, m, d)) return false;
  out.year = y, out.month = m, out.day = d;
  return true;
}

bool ReadTime(Reader& r, const LocaleConventions& loc, CivilTime& out) {
  r.SkipBlanks();
  auto h = r.Number();
  if (!h) return false;
  int32_t minute = 0, second = 0;
  if (r.Char(loc.timeSeparator)) {
    auto m = r.Number();
    if (!m) return false;
    minute = *m;
    if (r.Char(loc.timeSeparator)) {
      auto s = r.Number();
      if (!s) return false;
      second = *s;
    }
  }
  r.SkipBlanks();
  int32_t hour = *h;
  const std::string_view rest = r.text.substr(r.pos);
  // The locale's designator is tried before the plain English one, both case-insensitively. The
  // result is the length matched, or 0 when neither matches.
  auto designator = [&](const std::string& local, std::string_view plain) -> size_t {
    if (!local.empty() && StartsWithIgnoreCase(rest, 0, local)) return local.size();
    if (StartsWithIgnoreCase(rest, 0, plain)) return plain.size();
    return 0;
  };
  // With a designator the hour must be at most 12. 12 AM becomes 0, 1 PM becomes 13, and 12 PM
  // stays 12.
  if (size_t am = designator(loc.amDesignator, "AM"); am > 0) {
    if (hour > 12) return false;
    if (hour == 12) hour = 0;
    r.pos += am;
  } else if (size_t pm = designator(loc.pmDesignator, "PM"); pm > 0) {
    if (hour > 12) return false;
    if (hour < 12) hour += 12;
    r.pos += pm;
  }
  // Hours without a designator are taken as 24-hour and checked here along with the minutes and
  // seconds.
  if (hour > 23 || minute > 59 || second > 59) return false;
  out.hour = hour, out.minute = minute, out.second = second;
  return true;
}

bool OnlyBlanksLeft(Reader& r) {
  r.SkipBlanks();
  return r.AtEnd();
}

// Writes a number with at least `digits` digits.
void AppendPadded(std::string& out, int32_t value, int digits) {
  std::string text = IntToText(value);
  // Padding only widens the number and never cuts it: 7 with two digits gives "07", while 123
  // stays "123".
  if (static_cast<int>(text.size()) < digits) out.append(digits - text.size(), '0');
  out += text;
}

// Whether an am/pm code comes later in the format (outside quoted text).
bool AmPmFollows(std::string_view f, size_t from) {
  // The scan runs to the end of the format, skipping quoted text, so an am/pm code anywhere after
  // an h switches it to a 12-hour clock.
  char quote = 0;
  for (size_t i = from; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (Lower(c) == 'a' &&
               (StartsWithIgnoreCase(f, i, "am/pm") || StartsWithIgnoreCase(f, i, "a/p") ||
                StartsWithIgnoreCase(f, i, "ampm"))) {
      return true;
    }
  }
  return false;
}

void Format(std::string& out, std::string_view f, const CivilTime& t, const LocaleConventions& loc,
            int depth) {
  // The last letter code lets m after h mean minutes: in "hh:mm" it writes minutes, and in "dd/mm"
  // it writes the month.
  char lastCode = 0;
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    const char code = Lower(c);
    size_t count = 1;
    // Runs of one letter are counted case-insensitively, so "dDdD" counts as 4. Other characters
    // always count 1.
    if (code >= 'a' && code <= 'z') {
      while (i + count < f.size() && Lower(f[i + count]) == code) ++count;
    }
    auto nested = [&](const std::string& inner) {
      // Nested formats expand only while depth is below kMaxFormatDepth; past that limit they
      // write nothing.
      if (depth < kMaxFormatDepth) Format(out, inner, t, loc, depth + 1);
    };
    switch (code) {
      case '\'':
      case '"': {
        // Quoted text is copied without the quotes. An unclosed quote runs to the end of the
        // format. The continue skips the update of lastCode.
        size_t close = f.find(c, i + 1);
        if (close == std::string_view::npos) close = f.size();
        out.append(f.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
      // c writes the short date, and adds the long time only when the time is not exactly
      // midnight. count is reset to 1, so "cc" writes this twice.
      case 'c':
        nested(loc.shortDateFormat);
        if (t.hour != 0 || t.minute != 0 || t.second != 0) {
          out += ' ';
          nested(loc.longTimeFormat);
        }
        count = 1;
        break;
      case 'd':
        if (count <= 2) {
          AppendPadded(out, t.day, static_cast<int>(count));
        } else if (count == 3) {
          // DayOfWeek gives 0 to 6, with 0 for Sunday, which indexes the locale's day names.
          out += loc.shortDayNames[static_cast<size_t>(DayOfWeek(t.year, t.month, t.day))];
        } else if (count == 4) {
          out += loc.longDayNames[static_cast<size_t>(DayOfWeek(t.year, t.month, t.day))];
        } else if (count == 5) {
          nested(loc.shortDateFormat);
        } else {
          nested(loc.longDateFormat);
        }
        break;
      case 'm':
        if (lastCode == 'h' && count <= 2) {
          AppendPadded(out, t.minute, static_cast<int>(count));
        } else if (count <= 2) {
          AppendPadded(out, t.month, static_cast<int>(count));
        } else if (count == 3) {
          out += loc.shortMonthNames[static_cast<size_t>(t.month - 1)];
        } else {
          out += loc.longMonthNames[static_cast<size_t>(t.month - 1)];
        }
        break;
      case 'y':
        if (count <= 2) {
          // One or two y give the last two digits; three or more give the full year, padded to
          // four digits.
          AppendPadded(out, t.year % 100, 2);
        } else {
          AppendPadded(out, t.year, 4);
        }
        break;
      case 'h': {
        int32_t hour = t.hour;
        // With a later am/pm code, 0 becomes 12 and 13 becomes 1.
        if (AmPmFollows(f, i + count)) {
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        AppendPadded(out, hour, count >= 2 ? 2 : 1);
        break;
      }
      case 'n':
        AppendPadded(out, t.minute, count >= 2 ? 2 : 1);
        break;
      case 's':
        AppendPadded(out, t.second, count >= 2 ? 2 : 1);
        break;
      case 't':
        // One t expands the short time format; tt or more expands the long time format.
        nested(count == 1 ? loc.shortTimeFormat : loc.longTimeFormat);
        break;
      case 'a': {
        const bool pm = t.hour >= 12;
        // am/pm copies "am" or "pm" in the format's own case, so "AM/PM" at 15:00 gives "PM". a/p
        // copies one letter, and ampm uses the locale's designators.
        if (StartsWithIgnoreCase(f, i, "am/pm")) {
          out.append(f.substr(pm ? i + 3 : i, 2));
          count = 5;
        } else if (StartsWithIgnoreCase(f, i, "a/p")) {
          out += f[pm ? i + 2 : i];
          count = 3;
        } else if (StartsWithIgnoreCase(f, i, "ampm")) {
          out += pm ? loc.pmDesignator : loc.amDesignator;
          count = 4;
        } else {
          out += c;
          count = 1;
        }
        break;
      }
      case '/':
        out += loc.dateSeparator;
        break;
      case ':':
        out += loc.timeSeparator;
        break;
      default:
        // A run of any other letter is copied as it stands; for example, "xx" stays "xx".
        out.append(f.substr(i, count));
        break;
    }
    if (code >= 'a' && code <= 'z') lastCode = code;
    i += count;
  }
}

// @DATETIME(format, value).
void DateTimeFunction(Interp& in, std::string& r) {
  std::string format = NextArg(in);
  std::string value = NextArg(in);
  CivilTime now;
  const bool haveNow = in.host->LocalNow(now);
  std::optional<CivilTime> when;
  // An empty value means now. A value containing the date separator is parsed as text, with today
  // supplying a missing year and the century. Any other value is read as a packed number.
  if (value.empty() || value.find(in.locale.dateSeparator) != std::string::npos) {
    if (!haveNow) {
      Unavailable(in, "@DATETIME");
      return;
    }
    when = value.empty() ? std::optional<CivilTime>(now) : ParseDateTime(value, in.locale, now);
  } else {
    // A packed number whose fields do not form a valid date and time gives nothing, which the next
    // step reports as BadValue.
    when = UnpackFileDateTime(static_cast<uint32_t>(TextToInt(value)));
  }
  if (!when) SetError(in, RunError::BadValue);
  if (HasError(in)) return;
  if (format.empty()) {
    // Only years 1980 to 2099 give the packed number; others give "0".
    const bool inRange = when->year >= kFirstPackedYear && when->year <= kLastWrittenYear;
    // The packed value is a signed 32-bit number (years from 2044 on are negative), so
    // that TextToInt reads it back.
    r = inRange ? IntToText(static_cast<int32_t>(PackFileDateTime(*when))) : "0";
    return;
  }
  r = FormatDateTime(format, *when, in.locale);
}

}  // namespace

// Years 1 to 9999 are accepted, with the day checked against the month's length in that year.
bool IsValidDate(int32_t year, int32_t month, int32_t day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int32_t DayOfWeek(int32_t year, int32_t month, int32_t day) {
  // Sakamoto's method.
  static constexpr int32_t kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  // The result is 0 to 6, with 0 for Sunday. January and February count as part of the previous
  // year.
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

std::optional<CivilTime> UnpackFileDateTime(uint32_t packed) {
  CivilTime t;
  // The layout from the top bit down is: 7 bits of year offset, 4 of month, 5 of day, 5 of hour, 6
  // of minute and 5 of half-seconds.
  t.year = static_cast<int32_t>(packed >> 25) + kFirstPackedYear;
  t.month = static_cast<int32_t>((packed >> 21) & 0xF);
  t.day = static_cast<int32_t>((packed >> 16) & 0x1F);
  t.hour = static_cast<int32_t>((packed >> 11) & 0x1F);
  t.minute = static_cast<int32_t>((packed >> 5) & 0x3F);
  // Seconds are stored halved, so an odd second comes back one lower: 59 is stored as 29 and read
  // back as 58.
  t.second = static_cast<int32_t>(packed & 0x1F) * 2;
  // Month 0 or day 0 fail here, so a packed 0 is rejected rather than read as 1980.
  if (!IsValidDate(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

uint32_t PackFileDateTime(const CivilTime& t) {
  // Years outside 1980 to 2107 pack to 0, which UnpackFileDateTime rejects.
  if (t.year < kFirstPackedYear || t.year > kLastPackedYear) return 0;
  return static_cast<uint32_t>(t.year - kFirstPackedYear) << 25 |
         static_cast<uint32_t>(t.month) << 21 | static_cast<uint32_t>(t.day) << 16 |
         static_cast<uint32_t>(t.hour) << 11 | static_cast<uint32_t>(t.minute) << 5 |
         static_cast<uint32_t>(t.second / 2);
}

std::optional<CivilTime> ParseDate(std::string_view text, const LocaleConventions& loc,
                                   const CivilTime& today) {
  Reader r{text};
  CivilTime t;
  // Only blanks may follow the date; anything else fails the whole parse.
  if (!ReadDate(r, loc, today, t) || !OnlyBlanksLeft(r)) return std::nullopt;
  return t;
}

std::optional<CivilTime> ParseTime(std::string_view text, const LocaleConventions& loc) {
  Reader r{text};
  CivilTime t;
  if (!ReadTime(r, loc, t) || !OnlyBlanksLeft(r)) return std::nullopt;
  return t;
}

std::optional<CivilTime> ParseDateTime(std::string_view text, const LocaleConventions& loc,
                                       const CivilTime& today) {
  Reader r{text};
  CivilTime t;
  if (!ReadDate(r, loc, today, t)) return std::nullopt;
  // A date on its own is accepted with the time left as it was in t. Otherwise a time must follow,
  // with only blanks after it.
  if (OnlyBlanksLeft(r)) return t;
  if (!ReadTime(r, loc, t) || !OnlyBlanksLeft(r)) return std::nullopt;
  return t;
}

std::string FormatDateTime(std::string_view format, const CivilTime& t,
                           const LocaleConventions& loc) {
  std::string out;
  Format(out, format, t, loc, 0);
  return out;
}

// Installs DateTimeFunction as the implementation of Fn::DateTime.
void InstallDateTimeFunction(Interp& in) { InstallFunction(in, Fn::DateTime, DateTimeFunction); }

}  // namespace cv
