// Table lookups: the packed texts of Tables.h turned into position-indexed rows.
#include "interp/Tables.h"

#include <array>

namespace cv {
namespace {

constexpr bool FirstAt(std::string_view table, std::string_view name, int position) {
  return table.find(name) == static_cast<size_t>(position - 1);
}

// Every row's name must first occur in its packed text at the row's position.
#define CV_ASSERT_ROW(pos, id, word) static_assert(FirstAt(kTable, word, pos), word);
#define kTable kCommandTable1
CV_COMMANDS_1(CV_ASSERT_ROW)
#undef kTable
#define kTable kCommandTable2
CV_COMMANDS_2(CV_ASSERT_ROW)
#undef kTable
#define kTable kCommandTable3
CV_COMMANDS_3(CV_ASSERT_ROW)
#undef kTable
#define kTable kCommandTable4
CV_COMMANDS_4(CV_ASSERT_ROW)
#undef kTable
#define kTable kCommandTable5
CV_COMMANDS_5(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable1
CV_FUNCTIONS_1(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable2
CV_FUNCTIONS_2(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable3
CV_FUNCTIONS_3(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable4
CV_FUNCTIONS_4(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable5
CV_FUNCTIONS_5(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable6
CV_FUNCTIONS_6(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable7
CV_FUNCTIONS_7(CV_ASSERT_ROW)
#undef kTable
#define kTable kFunctionTable8
CV_FUNCTIONS_8(CV_ASSERT_ROW)
#undef kTable
#undef CV_ASSERT_ROW

constexpr size_t kMaxTable = 96;

template <typename Id>
struct PositionMap {
  std::array<Id, kMaxTable> at{};
  constexpr PositionMap() {
    for (auto& a : at) a = Id::None;
  }
};

using CommandMap = PositionMap<Cmd>;
using FunctionMap = PositionMap<Fn>;

// The row macros are laid out by hand.
// clang-format off
constexpr std::array<CommandMap, 5> BuildCommandMaps() {
  std::array<CommandMap, 5> maps{};
#define CV_ROW(n)                    \
  [&] {                              \
    auto& m = maps[n - 1];           \
    CV_COMMANDS_##n(CV_SET) (void) m; \
  }();
#define CV_SET(pos, id, word) m.at[pos] = Cmd::id;
  CV_ROW(1) CV_ROW(2) CV_ROW(3) CV_ROW(4) CV_ROW(5)
#undef CV_SET
#undef CV_ROW
  return maps;
}

constexpr std::array<FunctionMap, 8> BuildFunctionMaps() {
  std::array<FunctionMap, 8> maps{};
#define CV_ROW(n)                     \
  [&] {                               \
    auto& m = maps[n - 1];            \
    CV_FUNCTIONS_##n(CV_SET) (void) m; \
  }();
#define CV_SET(pos, id, name) m.at[pos] = Fn::id;
  CV_ROW(1) CV_ROW(2) CV_ROW(3) CV_ROW(4) CV_ROW(5) CV_ROW(6) CV_ROW(7) CV_ROW(8)
#undef CV_SET
#undef CV_ROW
  return maps;
}
// clang-format on

constexpr auto kCommandMaps = BuildCommandMaps();
constexpr auto kFunctionMaps = BuildFunctionMaps();

constexpr std::array<std::string_view, 5> kCommandTexts = {
    kCommandTable1, kCommandTable2, kCommandTable3, kCommandTable4, kCommandTable5};
constexpr std::array<std::string_view, 8> kFunctionTexts = {
    kFunctionTable1, kFunctionTable2, kFunctionTable3, kFunctionTable4,
    kFunctionTable5, kFunctionTable6, kFunctionTable7, kFunctionTable8};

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

static_assert(sizeof(kFunctionNames) / sizeof(kFunctionNames[0]) == 84);

}  // namespace

int CommandTableFor(unsigned char c) {
  if (c <= 'C') return 1;
  if (c <= 'E') return 2;
  if (c <= 'M') return 3;
  if (c <= 'R') return 4;
  return 5;
}

std::string_view CommandTableText(int table) { return kCommandTexts[table - 1]; }

Cmd CommandAt(int table, int position) {
  if (position < 1 || position >= static_cast<int>(kMaxTable)) return Cmd::None;
  return kCommandMaps[table - 1].at[position];
}

Cmd LookupCommand(std::string_view upperWord) {
  if (upperWord.empty()) return Cmd::None;
  int table = CommandTableFor(static_cast<unsigned char>(upperWord[0]));
  size_t found = kCommandTexts[table - 1].find(upperWord);
  if (found == std::string_view::npos) return Cmd::None;
  return CommandAt(table, static_cast<int>(found) + 1);
}

const char* CommandName(Cmd cmd) { return kCommandNames[static_cast<int>(cmd)]; }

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

std::string_view FunctionTableText(int group) { return kFunctionTexts[group - 1]; }

Fn FunctionAt(int group, int position) {
  if (position < 1 || position >= static_cast<int>(kMaxTable)) return Fn::None;
  return kFunctionMaps[group - 1].at[position];
}

Fn LookupFunction(std::string_view upperName) {
  if (upperName.empty()) return Fn::None;
  int group = FunctionGroupFor(static_cast<unsigned char>(upperName[0]));
  size_t found = kFunctionTexts[group - 1].find(upperName);
  if (found == std::string_view::npos) return Fn::None;
  return FunctionAt(group, static_cast<int>(found) + 1);
}

const char* FunctionName(Fn fn) { return kFunctionNames[static_cast<int>(fn)]; }

}  // namespace cv
