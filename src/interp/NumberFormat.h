// Reading and writing real numbers in the runtime's two syntaxes.
#pragma once

#include <string>
#include <string_view>

namespace cv {

// The syntax of comparisons and @NUMERIC: "." as decimal point, an exponent allowed,
// no trailing blanks.  An exponent alone ("E5") is the number 0.
bool ParseFixedPoint(std::string_view text, double& value);

// The order of two numbers that comparisons read with ParseFixedPoint: < 0, 0 or > 0.
inline int NumberOrder(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

// The syntax of the floating-point functions: the given decimal separator, optional
// blanks around, an exponent whose digits may be missing.  False for text that is not
// a number and for values beyond the range of a double.
bool ParseFloatingPoint(std::string_view text, char separator, double& value);

// At most `digits` significant digits, trailing zeros dropped; positional notation for
// decimal exponents from -3 to 15, otherwise mantissa and "E" exponent.
std::string FormatGeneral(double value, int digits, char separator);

// Fixed-point notation for the format text "[width][.decimals]" (2 decimals when none
// are given, at most 18; at most 18 significant digits).  False for a format the
// formatter cannot use.
bool FormatFixed(double value, std::string_view format, char separator, std::string& out);

}  // namespace cv
