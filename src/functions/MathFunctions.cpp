// Arithmetic, comparison and floating-point functions.
#include <cmath>
#include <limits>

#include "functions/Functions.h"
#include "interp/Evaluate.h"
#include "interp/NumberFormat.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The integer kernels (FunctionTraits.h): values wrap around modulo 2^32.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
// Casting to unsigned before the arithmetic makes overflow well defined, since unsigned values
// wrap modulo 2^32; Wrap reads the bits back as signed, so 2147483647 + 1 gives -2147483648.
uint32_t Bits(int32_t v) { return static_cast<uint32_t>(v); }

// Never fails; @SUM applies it to the first two arguments and then folds each further argument
// into the running total.
bool Add(int32_t a, int32_t b, int32_t& r) {
  r = Wrap(Bits(a) + Bits(b));
  return true;
}
bool Subtract(int32_t a, int32_t b, int32_t& r) {
  r = Wrap(Bits(a) - Bits(b));
  return true;
}
bool Multiply(int32_t a, int32_t b, int32_t& r) {
  r = Wrap(Bits(a) * Bits(b));
  return true;
}
// Fails for a division by zero and for the one quotient beyond the range (-2^31 / -1).
bool Divide(int32_t a, int32_t b, int32_t& r) {
  // A zero divisor has no quotient, and -2147483648 / -1 would be 2147483648, one past the int32
  // maximum. Division truncates toward zero, so -7 / 2 gives -3.
  if (b == 0 || (a == std::numeric_limits<int32_t>::min() && b == -1)) return false;
  r = a / b;
  return true;
}
// The second operand is ignored, because IntegerArgs::One leaves it at 0.
bool Successor(int32_t a, int32_t, int32_t& r) {
  r = Wrap(Bits(a) + 1);
  return true;
}
bool Predecessor(int32_t a, int32_t, int32_t& r) {
  r = Wrap(Bits(a) - 1);
  return true;
}

// An integer function through its kernel: a non-number is error 25, a failing kernel 26.
template <IntegerKernel kernel, IntegerArgs args>
void Integer(Interp& in, std::string& r) {
  // The kernel writes its result into v, which is also its first operand, so with Fold each step
  // builds on the last: @SUM(1,2,3) gives 1+2=3, then 3+3=6.
  int32_t v = NextArgInt(in);
  // NextArgInt reports a non-number only through okFlag, so the flag is checked after every read.
  if (!in.okFlag) {
    SetError(in, RunError::NotANumber);
    return;
  }
  int32_t b = 0;
  if (args != IntegerArgs::One) {
    b = NextArgInt(in);
    if (!in.okFlag) {
      SetError(in, RunError::NotANumber);
      return;
    }
  }
  if (!kernel(v, b, v)) {
    SetError(in, RunError::CalculationFailed);
    return;
  }
  if (args == IntegerArgs::Fold) {
    while (MoreArgs(in)) {
      const int32_t more = NextArgInt(in);
      if (!in.okFlag) {
        SetError(in, RunError::NotANumber);
        return;
      }
      if (!kernel(v, more, v)) {
        SetError(in, RunError::CalculationFailed);
        return;
      }
    }
  }
  AppendInt(r, v);
}

// The row of an integer function: its handler and its traits from the same kernel.
template <IntegerKernel kernel, IntegerArgs args>
constexpr FunctionTraits kIntegerTraits{.pure = true, .integer = kernel, .integerArgs = args};

// The handler and the traits come from the same template arguments, so the row cannot pair one
// kernel's handler with another kernel's traits.
template <IntegerKernel kernel, IntegerArgs args>
constexpr FunctionRow IntegerRow(Fn fn) {
  return {fn, Integer<kernel, args>, &kIntegerTraits<kernel, args>};
}

// An empty result means false and "1" means true, as in every predicate here.
void Zero(Interp& in, std::string& r) {
  if (NextArgInt(in) == 0) r = "1";
}

// The parsed value is thrown away; only whether the text parses as fixed point counts.
void Numeric(Interp& in, std::string& r) {
  double v;
  if (ParseFixedPoint(NextArgView(in), v)) r = "1";
}

// Compares two values: as numbers when both are numbers, otherwise as texts (reading
// the third argument only then).  Returns <0, 0 or >0.
int Compare(Interp& in) {
  // Later scans only edit the line behind the cursor, so the first argument's text
  // stays where it is: keep its place rather than a copy.
  const ArgPlace first = PlaceOfArg(in, NextArgView(in));
  std::string_view b = NextArgView(in);
  // The first argument's text is fetched from its kept place only after the second scan.
  std::string_view a = ArgAt(in, first);
  double x, y;
  // When both values are numbers they are compared by value, so "10" is greater than "9", although
  // as text "1" sorts below "9".
  if (ParseFixedPoint(a, x) && ParseFixedPoint(b, y)) return NumberOrder(x, y);
  // The copies are made before the third argument is scanned, so the comparison does not rely on
  // the views outliving that scan.
  std::string aText(a);
  std::string bText(b);
  // Any third argument other than EXACT (in any case) compares case-insensitively.
  bool exact = EqualsIgnoreCase(NextArgView(in), "EXACT");
  // Bytes are compared as unsigned values up to the shorter length; if they all match, the shorter
  // text orders first, so "AB" < "ABC".
  size_t n = std::min(aText.size(), bText.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(exact ? aText[i] : UpperChar(aText[i]));
    unsigned char cb = static_cast<unsigned char>(exact ? bText[i] : UpperChar(bText[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return aText.size() < bText.size() ? -1 : (aText.size() > bText.size() ? 1 : 0);
}

// The comparison kernels (FunctionTraits.h).
bool IsEqual(int order) { return order == 0; }
bool IsGreater(int order) { return order > 0; }

template <OrderKernel kernel>
void Comparison(Interp& in, std::string& r) {
  // The kernel turns the order from Compare into a truth value: equal to 0 for @EQUAL, above 0 for
  // @GREATER.
  if (kernel(Compare(in))) r = "1";
}

template <OrderKernel kernel>
constexpr FunctionTraits kComparisonTraits{.pure = true, .compare = kernel};

template <OrderKernel kernel>
constexpr FunctionRow ComparisonRow(Fn fn) {
  return {fn, Comparison<kernel>, &kComparisonTraits<kernel>};
}

// Only Add, Sub, Mul and Div take a second argument, as IsBinary decides.
enum class FloatOp { Add, Sub, Mul, Div, Ln, Exp, Sqt, Sin, Cos, Atn };

bool IsBinary(FloatOp op) {
  return op == FloatOp::Add || op == FloatOp::Sub || op == FloatOp::Mul || op == FloatOp::Div;
}

void Float(Interp& in, std::string& r, FloatOp op) {
  double x = 0, y = 0;
  // The second argument is read only for a binary operation, and only after the first one parsed.
  bool ok = ParseFloatingPoint(NextArgView(in), in.decimalSeparator, x);
  if (ok && IsBinary(op)) ok = ParseFloatingPoint(NextArgView(in), in.decimalSeparator, y);
  // okFlag holds the result of parsing, so a later @OK shows whether the arguments were numbers.
  in.okFlag = ok;
  if (!ok) {
    SetError(in, RunError::NotANumber);
    return;
  }
  double v = 0;
  bool valid = true;
  switch (op) {
    case FloatOp::Add:
      v = x + y;
      break;
    case FloatOp::Sub:
      v = x - y;
      break;
    case FloatOp::Mul:
      v = x * y;
      break;
    case FloatOp::Div:
      // Operations with no real result are refused before computing: dividing by zero, the
      // logarithm of x <= 0 and the square root of x < 0.
      valid = y != 0;
      v = valid ? x / y : 0;
      break;
    case FloatOp::Ln:
      valid = x > 0;
      v = valid ? std::log(x) : 0;
      break;
    case FloatOp::Exp:
      v = std::exp(x);
      break;
    case FloatOp::Sqt:
      valid = x >= 0;
      v = valid ? std::sqrt(x) : 0;
      break;
    case FloatOp::Sin:
      v = std::sin(x);
      break;
    case FloatOp::Cos:
      v = std::cos(x);
      break;
    case FloatOp::Atn:
      v = std::atan(x);
      break;
  }
  // Overflow to infinity is caught here as well, for example @FEXP(1000), and gives error 26 like
  // the refused inputs.
  if (!valid || !std::isfinite(v)) {
    SetError(in, RunError::CalculationFailed);
    return;
  }
  // The result uses the same decimal separator the arguments were parsed with.
  r = FormatGeneral(v, 15, in.decimalSeparator);
}

void FAdd(Interp& in, std::string& r) { Float(in, r, FloatOp::Add); }
void FSub(Interp& in, std::string& r) { Float(in, r, FloatOp::Sub); }
void FMul(Interp& in, std::string& r) { Float(in, r, FloatOp::Mul); }
void FDiv(Interp& in, std::string& r) { Float(in, r, FloatOp::Div); }
void FLn(Interp& in, std::string& r) { Float(in, r, FloatOp::Ln); }
void FExp(Interp& in, std::string& r) { Float(in, r, FloatOp::Exp); }
void FSqt(Interp& in, std::string& r) { Float(in, r, FloatOp::Sqt); }
void FSin(Interp& in, std::string& r) { Float(in, r, FloatOp::Sin); }
void FCos(Interp& in, std::string& r) { Float(in, r, FloatOp::Cos); }
void FAtn(Interp& in, std::string& r) { Float(in, r, FloatOp::Atn); }

// The second argument is the pattern for FormatFixed; on failure, whatever it has partly written
// is cleared before error 26.
void Format(Interp& in, std::string& r) {
  double x = 0;
  in.okFlag = ParseFloatingPoint(NextArgView(in), in.decimalSeparator, x);
  if (!in.okFlag) {
    SetError(in, RunError::NotANumber);
    return;
  }
  std::string_view format = NextArgView(in);
  if (!FormatFixed(x, format, in.decimalSeparator, r)) {
    r.clear();
    SetError(in, RunError::CalculationFailed);
  }
}

// The number is read as its 32-bit pattern, so -1 gives FFFFFFFF. Digits are collected lowest
// first and written out in reverse. The width, 4 by default, only pads with zeros (255 gives
// 00FF); a width above 15 or at most the digit count adds nothing and never truncates.
void Hex(Interp& in, std::string& r) {
  uint32_t n = static_cast<uint32_t>(NextArgInt(in));
  int32_t digits = TextToInt(NextArgOrDefault(in, "4"));
  char buf[16];
  int k = 0;
  do {
    buf[k++] = "0123456789ABCDEF"[n & 15];
    n >>= 4;
  } while (n != 0);
  if (digits >= 0 && digits <= 15 && digits > k) r.append(static_cast<size_t>(digits - k), '0');
  while (k > 0) r += buf[--k];
}

constexpr FunctionRow kRows[] = {
    IntegerRow<Add, IntegerArgs::Fold>(Fn::Sum),
    IntegerRow<Subtract, IntegerArgs::Two>(Fn::Diff),
    IntegerRow<Multiply, IntegerArgs::Two>(Fn::Prod),
    IntegerRow<Divide, IntegerArgs::Two>(Fn::Div),
    IntegerRow<Successor, IntegerArgs::One>(Fn::Succ),
    IntegerRow<Predecessor, IntegerArgs::One>(Fn::Pred),
    {Fn::Zero, Zero, &kPure},
    {Fn::Numeric, Numeric, &kPure},
    ComparisonRow<IsEqual>(Fn::Equal),
    ComparisonRow<IsGreater>(Fn::Greater),
    {Fn::FAdd, FAdd},
    {Fn::FSub, FSub},
    {Fn::FMul, FMul},
    {Fn::FDiv, FDiv},
    {Fn::FLn, FLn},
    {Fn::FExp, FExp},
    {Fn::FSqt, FSqt},
    {Fn::FSin, FSin},
    {Fn::FCos, FCos},
    {Fn::FAtn, FAtn},
    {Fn::Format, Format},
    {Fn::Hex, Hex},
};

}  // namespace

void InstallMathFunctions(Interp& in) { InstallFunctions(in, kRows); }

}  // namespace cv
