// The whole-word option tables of dialog elements: a field is an option only when it is
// the option's word, in any case.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dialogs/ElementOptions.h"

namespace {

enum class Option : uint8_t { None, Sorted, List, Click };
constexpr auto kOptions = cv::dialogs::MakeOptionWords<Option>({
    {Option::Sorted, "SORTED"},
    {Option::List, "LIST"},
    {Option::Click, "CLICK"},
});

TEST(ElementOptionWords, WholeWordsInAnyCase) {
  struct Case {
    const char* field;
    Option want;
  };
  const std::vector<Case> cases = {
      {"SORTED", Option::Sorted},  {"sorted", Option::Sorted},
      {"SoRtEd", Option::Sorted},  {"LIST", Option::List},
      {"click", Option::Click},    {"SORT", Option::None},  // a leading part is no option
      {"ORTED", Option::None},                              // nor a part inside
      {"SORTEDX", Option::None},                            // nor a longer word
      {" CLICK", Option::None},                             // blanks are part of the field
      {"CLICK;", Option::None},    {"", Option::None},
      {"LISTCLICK", Option::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(kOptions.Find(c.field), c.want);
  }
}

}  // namespace
