// Arithmetic, comparison and floating-point functions.
#include <cmath>
#include <limits>

#include "functions/Functions.h"
#include "interp/Evaluate.h"
#include "interp/NumberFormat.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

enum class IntOp { Sum, Diff, Prod, Div, Succ, Pred };

// Integers wrap around modulo 2^32; a non-number is error 25, a bad division 26.
void Integer(Interp& in, std::string& r, IntOp op) {
  uint32_t a = static_cast<uint32_t>(NextArgInt(in));
  if (!in.okFlag) {
    SetError(in, RunError::NotANumber);
    return;
  }
  uint32_t b = 0;
  if (op == IntOp::Sum || op == IntOp::Diff || op == IntOp::Prod || op == IntOp::Div) {
    b = static_cast<uint32_t>(NextArgInt(in));
    if (!in.okFlag) {
      SetError(in, RunError::NotANumber);
      return;
    }
  }
  uint32_t v = 0;
  switch (op) {
    case IntOp::Sum: {
      v = a + b;
      while (MoreArgs(in)) {
        uint32_t more = static_cast<uint32_t>(NextArgInt(in));
        if (!in.okFlag) {
          SetError(in, RunError::NotANumber);
          return;
        }
        v += more;
      }
      break;
    }
    case IntOp::Diff:
      v = a - b;
      break;
    case IntOp::Prod:
      v = a * b;
      break;
    case IntOp::Div: {
      int32_t sa = static_cast<int32_t>(a);
      int32_t sb = static_cast<int32_t>(b);
      if (sb == 0 || (sa == std::numeric_limits<int32_t>::min() && sb == -1)) {
        SetError(in, RunError::CalculationFailed);
        return;
      }
      v = static_cast<uint32_t>(sa / sb);
      break;
    }
    case IntOp::Succ:
      v = a + 1;
      break;
    case IntOp::Pred:
      v = a - 1;
      break;
  }
  AppendInt(r, static_cast<int32_t>(v));
}

void Sum(Interp& in, std::string& r) { Integer(in, r, IntOp::Sum); }
void Diff(Interp& in, std::string& r) { Integer(in, r, IntOp::Diff); }
void Prod(Interp& in, std::string& r) { Integer(in, r, IntOp::Prod); }
void Div(Interp& in, std::string& r) { Integer(in, r, IntOp::Div); }
void Succ(Interp& in, std::string& r) { Integer(in, r, IntOp::Succ); }
void Pred(Interp& in, std::string& r) { Integer(in, r, IntOp::Pred); }

void Zero(Interp& in, std::string& r) {
  if (NextArgInt(in) == 0) r = "1";
}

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
  std::string_view a = ArgAt(in, first);
  double x, y;
  if (ParseFixedPoint(a, x) && ParseFixedPoint(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  std::string aText(a);
  std::string bText(b);
  bool exact = EqualsIgnoreCase(NextArgView(in), "EXACT");
  size_t n = std::min(aText.size(), bText.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(exact ? aText[i] : UpperChar(aText[i]));
    unsigned char cb = static_cast<unsigned char>(exact ? bText[i] : UpperChar(bText[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return aText.size() < bText.size() ? -1 : (aText.size() > bText.size() ? 1 : 0);
}

void Equal(Interp& in, std::string& r) {
  if (Compare(in) == 0) r = "1";
}

void Greater(Interp& in, std::string& r) {
  if (Compare(in) > 0) r = "1";
}

enum class FloatOp { Add, Sub, Mul, Div, Ln, Exp, Sqt, Sin, Cos, Atn };

bool IsBinary(FloatOp op) {
  return op == FloatOp::Add || op == FloatOp::Sub || op == FloatOp::Mul || op == FloatOp::Div;
}

void Float(Interp& in, std::string& r, FloatOp op) {
  double x = 0, y = 0;
  bool ok = ParseFloatingPoint(NextArgView(in), in.decimalSeparator, x);
  if (ok && IsBinary(op)) ok = ParseFloatingPoint(NextArgView(in), in.decimalSeparator, y);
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
  if (!valid || !std::isfinite(v)) {
    SetError(in, RunError::CalculationFailed);
    return;
  }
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

}  // namespace

void InstallMathFunctions(Interp& in) {
  InstallFunction(in, Fn::Sum, Sum);
  InstallFunction(in, Fn::Diff, Diff);
  InstallFunction(in, Fn::Prod, Prod);
  InstallFunction(in, Fn::Div, Div);
  InstallFunction(in, Fn::Succ, Succ);
  InstallFunction(in, Fn::Pred, Pred);
  InstallFunction(in, Fn::Zero, Zero);
  InstallFunction(in, Fn::Numeric, Numeric);
  InstallFunction(in, Fn::Equal, Equal);
  InstallFunction(in, Fn::Greater, Greater);
  InstallFunction(in, Fn::FAdd, FAdd);
  InstallFunction(in, Fn::FSub, FSub);
  InstallFunction(in, Fn::FMul, FMul);
  InstallFunction(in, Fn::FDiv, FDiv);
  InstallFunction(in, Fn::FLn, FLn);
  InstallFunction(in, Fn::FExp, FExp);
  InstallFunction(in, Fn::FSqt, FSqt);
  InstallFunction(in, Fn::FSin, FSin);
  InstallFunction(in, Fn::FCos, FCos);
  InstallFunction(in, Fn::FAtn, FAtn);
  InstallFunction(in, Fn::Format, Format);
  InstallFunction(in, Fn::Hex, Hex);
}

}  // namespace cv
