// Run time error numbers and their meanings.
//
// The list below is the one source of the numbers and their meanings: the enum, the
// words cvcon prints beside a number, and the tests all come from it.  A failure only
// sets the interpreter's errorCode (SetError and SetErrorIfNone in Interp.h); the main
// loop looks at it when the line is complete.
// Numbers 18, 24 and 29 are not used.  Any other positive value is a status that an
// extension library returned.
#pragma once

#include <cstdint>
#include <string_view>

namespace cv {

// X(number, Name, "meaning")
#define CV_RUN_ERRORS(X)                                                    \
  X(1, UnknownCommand, "unknown command")                                   \
  X(2, MissingParameter, "a required parameter is empty")                   \
  X(3, DuplicateStyle, "a dialog style of that name exists already")        \
  X(4, BadList, "no such list, or an unknown LIST operation")               \
  X(5, BadTarget, "no such variable or dialog element to assign to")        \
  X(6, MissingEquals, "no \"=\" after the variable name")                   \
  X(7, UnknownFunction, "unknown function")                                 \
  X(8, MissingParenthesis, "no \"(\" after the function name")              \
  X(9, UnmatchedBlock, "IF or ELSE without a matching ELSE or END")         \
  X(10, StackFull, "GOSUB or REPEAT nested more than seven levels")         \
  X(11, MissingArgument, "a required function argument is empty")           \
  X(12, MissingLabel, "no such label")                                      \
  X(13, BadValue, "an argument has a value the operation does not accept")  \
  X(14, UnknownOperation, "unknown operation or option word")               \
  X(15, UntilWithoutRepeat, "UNTIL without REPEAT")                         \
  X(16, UnknownElementOption, "the element type does not know that option") \
  X(17, DialogExists, "a dialog exists already")                            \
  X(19, ListIndex, "the list index is outside the list")                    \
  X(20, IconFile, "the tray icon's file cannot be loaded")                  \
  X(21, ElementFailed, "the dialog element could not be created")           \
  X(22, NoDialog, "there is no dialog")                                     \
  X(23, BadElementName, "no dialog element of that name")                   \
  X(25, NotANumber, "an operand is not a number")                           \
  X(26, CalculationFailed, "the calculation failed")                        \
  X(27, ExtensionFault, "the extension library failed")                     \
  X(28, ExtensionLoad, "the extension library could not be loaded")

enum class RunError : int32_t {
  None = 0,
#define CV_ERROR_ENUM(number, name, meaning) name = number,
  CV_RUN_ERRORS(CV_ERROR_ENUM)
#undef CV_ERROR_ENUM
};

constexpr int32_t Code(RunError e) { return static_cast<int32_t>(e); }

// The words for an error number; empty for numbers that are no built-in error (a
// library's status).
constexpr std::string_view RunErrorMeaning(int32_t number) {
  switch (number) {
#define CV_ERROR_CASE(n, name, meaning) \
  case n:                               \
    return meaning;
    CV_RUN_ERRORS(CV_ERROR_CASE)
#undef CV_ERROR_CASE
    default:
      return {};
  }
}

}  // namespace cv
