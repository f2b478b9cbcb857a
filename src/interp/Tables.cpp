// Table lookups: the table of a first character, the word at a position, names.
#include "interp/Tables.h"

namespace cv {
namespace {

// Calls f with the command table of that number (1..5).
template <class F>
constexpr auto WithCommandTable(int table, F f) {
  // Any number outside 1..4 reaches table 5.
  switch (table) {
    case 1:
      return f(kCommandTable1);
    case 2:
      return f(kCommandTable2);
    case 3:
      return f(kCommandTable3);
    case 4:
      return f(kCommandTable4);
    default:
      return f(kCommandTable5);
  }
}

// Calls f with the function table of that group (1..8).
template <class F>
constexpr auto WithFunctionTable(int group, F f) {
  // Any group outside 1..7 reaches table 8.
  switch (group) {
    case 1:
      return f(kFunctionTable1);
    case 2:
      return f(kFunctionTable2);
    case 3:
      return f(kFunctionTable3);
    case 4:
      return f(kFunctionTable4);
    case 5:
      return f(kFunctionTable5);
    case 6:
      return f(kFunctionTable6);
    case 7:
      return f(kFunctionTable7);
    default:
      return f(kFunctionTable8);
  }
}

// Names in the order the command list gives them, read by CommandName at the Cmd's integer value.
constexpr const char* kCommandNames[] = {
#define CV_NAME(pos, id, word) word,
    CV_ALL_COMMANDS(CV_NAME)
#undef CV_NAME
};
constexpr const char* kFunctionNames[] = {
#define CV_NAME(pos, id, name) name,
    CV_ALL_FUNCTIONS(CV_NAME)
#undef CV_NAME
};

}  // namespace

// Splits by character code: up to 'C' (also digits and anything below 'A') is table 1, D-E 2, F-M
// 3, N-R 4, and anything above 'R' (lower-case letters too) 5, so words must be upper-cased first.
int CommandTableFor(unsigned char c) {
  if (c <= 'C') return 1;
  if (c <= 'E') return 2;
  if (c <= 'M') return 3;
  if (c <= 'R') return 4;
  return 5;
}

std::string_view CommandTableText(int table) {
  return WithCommandTable(table, [](const auto& t) { return t.Text(); });
}

Cmd CommandAt(int table, int position) {
  return WithCommandTable(table, [&](const auto& t) { return t.At(position); });
}

// The first character picks the table and Find searches only that one; for example "GOTO" starts
// with 'G' and is looked up in table 3.
Cmd LookupCommand(std::string_view upperWord) {
  if (upperWord.empty()) return Cmd::None;
  int table = CommandTableFor(static_cast<unsigned char>(upperWord[0]));
  return WithCommandTable(table, [&](const auto& t) { return t.Find(upperWord); });
}

const char* CommandName(Cmd cmd) { return kCommandNames[static_cast<int>(cmd)]; }

// 'D' alone is group 2; for example "STR" starts with 'S', which is at most 'T', so group 7.
int FunctionGroupFor(unsigned char c) {
  if (c <= 'C') return 1;
  if (c == 'D') return 2;
  if (c <= 'G') return 3;
  if (c <= 'M') return 4;
  if (c <= 'O') return 5;
  if (c <= 'R') return 6;
  if (c <= 'T') return 7;
  return 8;
}

std::string_view FunctionTableText(int group) {
  return WithFunctionTable(group, [](const auto& t) { return t.Text(); });
}

Fn FunctionAt(int group, int position) {
  return WithFunctionTable(group, [&](const auto& t) { return t.At(position); });
}

// As for commands, the name must be upper-cased, or its first character sends it to group 8.
Fn LookupFunction(std::string_view upperName) {
  if (upperName.empty()) return Fn::None;
  int group = FunctionGroupFor(static_cast<unsigned char>(upperName[0]));
  return WithFunctionTable(group, [&](const auto& t) { return t.Find(upperName); });
}

const char* FunctionName(Fn fn) { return kFunctionNames[static_cast<int>(fn)]; }

}  // namespace cv
