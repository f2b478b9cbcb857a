// Real numbers to and from text, in the runtime's own syntaxes whatever the C locale says.
//
// The conversions themselves are the C library's (strtod, snprintf), which round exactly on
// every build: the floating-point parts of <charconv> would add some 230 KB of tables and
// code to the shipped runtime.  The C locale's decimal point is swapped in and out, so the
// result never depends on it.
#include "interp/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace cv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal point of the C library's number conversions (LC_NUMERIC).
char CDecimalPoint() {
  const char* point = std::localeconv()->decimal_point;
  return point && point[0] ? point[0] : '.';
}

// snprintf of one double into out, with "." as the decimal point.
void PrintDouble(std::string& out, const char* format, int precision, double value) {
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, format, precision, value);
  out.assign(buf, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
  if (char point = CDecimalPoint(); point != '.') {
    for (char& ch : out) {
      if (ch == point) ch = '.';
    }
  }
}

// Converts the normalised text "[-]digits[.digits][e[-]digits]" to a double; false when
// the value lies beyond the range of a double.
bool ToDouble(std::string normal, double& value) {
  if (normal.empty() || normal == "-") {
    value = 0;
    return true;
  }
  size_t lead = normal[0] == '-' ? 1 : 0;
  if (normal[lead] == '.') normal.insert(lead, 1, '0');
  size_t e = normal.find('e');
  std::string_view mantissa(normal.data(), e == std::string::npos ? normal.size() : e);
  if (char point = CDecimalPoint(); point != '.') {
    if (size_t dot = mantissa.find('.'); dot != std::string::npos) normal[dot] = point;
  }
  char* end = nullptr;
  double parsed = std::strtod(normal.c_str(), &end);
  if (end != normal.c_str() + normal.size()) return false;
  // Out of range: infinite, or zero although a digit of the mantissa is not.
  bool nonZeroDigit = mantissa.find_first_of("123456789") != std::string_view::npos;
  if (std::isinf(parsed) || (parsed == 0 && nonZeroDigit)) {
    // Too large, or so small that it underflows: underflow is not an error.
    bool hugeExponent = e != std::string::npos && normal[e + 1] != '-';
    bool bigMantissa = e == std::string::npos;
    if (hugeExponent || bigMantissa) return false;
    value = normal[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  value = parsed;
  return true;
}

// Decimal digits and exponent of |value| rounded to `digits` significant digits:
// value = 0.d1d2d3... x 10^exponent (so exponent is the number of integer digits).
void Digits(double value, int digits, std::string& mantissa, int& exponent) {
  std::string s;
  PrintDouble(s, "%.*e", digits - 1, std::fabs(value));
  size_t e = s.find('e');
  mantissa.clear();
  for (size_t i = 0; i < e; ++i) {
    if (IsDigit(s[i])) mantissa += s[i];
  }
  exponent = std::atoi(s.substr(e + 1).c_str()) + 1;
}

// Reads "E" or "e", an optional sign and digits from position i on, writing them as
// "e[-]digits" into exp; returns the number of exponent digits.
size_t ReadExponent(std::string_view text, size_t& i, std::string& exp) {
  const size_t n = text.size();
  ++i;
  exp = "e";
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') exp += '-';
    ++i;
  }
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) exp += text[i++], ++digits;
  return digits;
}

// True when |value| lies exactly halfway between two multiples of 10^-decimals.  With
// value = m * 2^k and m odd, value * 2 * 10^decimals = m * 5^decimals * 2^(k+1+decimals)
// is an odd whole number exactly when k = -(decimals + 1).
bool IsExactTie(double value, int decimals) {
  if (value == 0 || !std::isfinite(value)) return false;
  int exp = 0;
  double f = std::frexp(std::fabs(value), &exp);
  auto m = static_cast<uint64_t>(std::ldexp(f, 53));
  int k = exp - 53;
  while ((m & 1) == 0) {
    m >>= 1;
    ++k;
  }
  return k == -(decimals + 1);
}

// |value| in fixed-point notation with `decimals` digits after the point ("." as the
// point), rounded to nearest with exact ties away from zero, and no "-" on a result
// whose digits are all zero.
void RoundFixed(double value, int decimals, std::string& out) {
  if (IsExactTie(value, decimals)) {
    // The text with one more digit is exact and ends in "5": drop it and count the
    // remaining digits up by one.
    PrintDouble(out, "%.*f", decimals + 1, value);
    out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    size_t i = out.size();
    for (;;) {
      if (i == 0 || out[i - 1] == '-') {
        out.insert(i, 1, '1');
        break;
      }
      --i;
      if (out[i] == '.') continue;
      if (out[i] == '9') {
        out[i] = '0';
        continue;
      }
      ++out[i];
      break;
    }
  } else {
    PrintDouble(out, "%.*f", decimals, value);
  }
  if (!out.empty() && out[0] == '-' && out.find_first_of("123456789") == std::string::npos) {
    out.erase(0, 1);
  }
}

}  // namespace

bool ParseFixedPoint(std::string_view text, double& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  // Plain integers of up to 15 digits are exact as doubles: no conversion needed.
  {
    size_t k = i;
    bool negative = k < n && text[k] == '-';
    if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
    const size_t digitsStart = k;
    if (n > digitsStart && n - digitsStart <= 15) {
      int64_t whole = 0;
      while (k < n && IsDigit(text[k])) whole = whole * 10 + (text[k++] - '0');
      if (k == n) {
        value = static_cast<double>(negative ? -whole : whole);
        return true;
      }
    }
  }
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  size_t mantissaDigits = 0;
  while (i < n && IsDigit(text[i])) normal += text[i++], ++mantissaDigits;
  bool exponentFollows = false;
  if (i < n && text[i] == '.') {
    ++i;
    if (i < n && IsDigit(text[i])) {
      normal += '.';
      while (i < n && IsDigit(text[i])) normal += text[i++], ++mantissaDigits;
    } else if (i < n && (text[i] == 'E' || text[i] == 'e')) {
      exponentFollows = true;
    } else {
      return false;
    }
  }
  bool hasExponent = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    std::string exp;
    if (ReadExponent(text, i, exp) == 0) return false;
    hasExponent = true;
    if (mantissaDigits > 0) normal += exp;
  } else if (exponentFollows) {
    return false;
  }
  if (i != n) return false;
  if (mantissaDigits == 0 && !hasExponent) return false;
  if (mantissaDigits == 0) {
    value = 0;
    return true;
  }
  if (!ToDouble(normal, value)) value = normal[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  return true;
}

bool ParseFloatingPoint(std::string_view text, char separator, double& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  size_t digits = 0;
  bool sawSeparator = false;
  while (i < n && IsDigit(text[i])) normal += text[i++], ++digits;
  if (i < n && text[i] == separator) {
    sawSeparator = true;
    ++i;
    normal += '.';
    while (i < n && IsDigit(text[i])) normal += text[i++], ++digits;
  }
  if (digits == 0 && !sawSeparator) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    std::string exp;
    if (ReadExponent(text, i, exp) > 0 && digits > 0) normal += exp;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  if (digits == 0) {
    value = 0;
    return true;
  }
  if (normal.back() == '.') normal.pop_back();
  return ToDouble(normal, value);
}

std::string FormatGeneral(double value, int digits, char separator) {
  if (value == 0 || !std::isfinite(value)) return "0";
  std::string mantissa;
  int e = 0;
  Digits(value, digits, mantissa, e);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string out;
  if (value < 0) out += '-';
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      out += '0';
      out += separator;
      out.append(static_cast<size_t>(-e), '0');
      out += mantissa;
    } else {
      size_t intDigits = static_cast<size_t>(e);
      if (mantissa.size() <= intDigits) {
        out += mantissa;
        out.append(intDigits - mantissa.size(), '0');
      } else {
        out.append(mantissa, 0, intDigits);
        out += separator;
        out.append(mantissa, intDigits);
      }
    }
  } else {
    out += mantissa[0];
    if (mantissa.size() > 1) {
      out += separator;
      out.append(mantissa, 1);
    }
    out += 'E';
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, e - 1);
    out.append(buf, r.ptr);
  }
  return out;
}

bool FormatFixed(double value, std::string_view format, char separator, std::string& out) {
  constexpr int kMaxDigits = 18;
  size_t i = 0;
  while (i < format.size() && IsDigit(format[i])) ++i;
  int decimals = 2;
  if (i < format.size() && format[i] == '.') {
    ++i;
    decimals = 0;
    while (i < format.size() && IsDigit(format[i])) {
      if (decimals < 1000) decimals = decimals * 10 + (format[i] - '0');
      ++i;
    }
  }
  if (i != format.size()) return false;
  if (decimals > kMaxDigits) decimals = kMaxDigits;
  if (!std::isfinite(value)) return false;

  std::string mantissa;
  int e = 0;
  if (value != 0) Digits(value, kMaxDigits, mantissa, e);
  if (e > kMaxDigits) {
    out = FormatGeneral(value, kMaxDigits, separator);
    return true;
  }
  if (value == 0 || e + decimals <= kMaxDigits) {
    RoundFixed(value, decimals, out);
  } else {
    // More digits asked for than are significant: 18 digits, then zeros.
    const int shown = kMaxDigits - e;
    RoundFixed(value, shown, out);
    if (decimals > 0 && shown <= 0) out += '.';
    out.append(static_cast<size_t>(decimals - (shown > 0 ? shown : 0)), '0');
  }
  for (char& ch : out) {
    if (ch == '.') ch = separator;
  }
  return true;
}

}  // namespace cv
