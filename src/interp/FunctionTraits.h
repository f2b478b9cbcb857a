// What a function's row tells the engine about its handler, beyond the handler itself:
// whether the per-line plans (PreScan.h) may hand it its arguments, and the kernel that
// computes it without the handler when its arguments are numbers.
//
// A family states the traits in its install rows (FunctionRow, Interp.h); the handlers
// that have a kernel call the same kernel, so the arithmetic is written once, beside the
// handler.  A trait that does not hold changes results silently: PlanTraitsTest checks
// every kernel against its handler.
#pragma once

#include <cstdint>

namespace cv {

// An integer function of two 32-bit values (the second is 0 and unused for a function
// of one): the result wraps around modulo 2^32.  False when the function fails (a
// division by zero): its handler then reports the error.
using IntegerKernel = bool (*)(int32_t a, int32_t b, int32_t& result);

// How many numbers an integer function takes: one, two, or two and more folded from the
// left through the kernel (a + b + c ...).
enum class IntegerArgs : uint8_t { One, Two, Fold };

// A comparison of two values whose order is known (< 0, 0 or > 0): whether it holds
// (the result "1"; otherwise the result is empty).
using OrderKernel = bool (*)(int order);

struct FunctionTraits {
  // The handler reads its arguments only through the argument readers (NextArgView,
  // NextArgInt, MoreArgs, ...) and changes nothing but its result, ErrorCode and OkFlag.
  bool pure = false;
  // For a pure integer function: its kernel and how many numbers it takes.  Its handler
  // reads the numbers with NextArgInt (error 25 for a non-number), sets the OK flag, and
  // gives error 26 when the kernel fails.
  IntegerKernel integer = nullptr;
  IntegerArgs integerArgs = IntegerArgs::One;
  // For a pure comparison of two arguments: the kernel applied to their order, which for
  // two numbers is NumberOrder of their fixed-point values (NumberFormat.h).
  OrderKernel compare = nullptr;
};

// The traits of a pure function without a kernel (a row points at its traits).
inline constexpr FunctionTraits kPure{.pure = true};

}  // namespace cv
