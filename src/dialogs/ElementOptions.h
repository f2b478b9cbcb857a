// The option words of element definitions.  BITMAP and DLGTYPE read theirs as packed
// keywords (a leading part of a word selects it); the other elements (TEXT, EDIT,
// CHECK, RADIO, LIST, COMBO) compare whole words without regard to case, each from a
// small table declared beside the element's builder.
//
// Adding an element's options:
//   1. an enum of its options with a None value;
//   2. beside the builder, one row {Id, "WORD"} per option, the words in upper case:
//        constexpr auto kFooOptions = MakeOptionWords<FooOption>(
//            {{FooOption::Sorted, "SORTED"}, {FooOption::Click, "CLICK"}});
//      The build stops when a word is empty, holds a lower-case letter, or stands twice;
//   3. read the fields with ReadOptions(b, element, kFooOptions, apply) (Elements.h),
//      which applies styles, looks each other word up and makes the unknown error 16;
//      apply(FooOption) runs what the option does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interp/Keywords.h"

namespace cv::dialogs {

// BITMAP's option words.
enum class BitmapOption : uint8_t { None, Click, Hand, Cross, Stretch };
inline constexpr auto kBitmapOptions = MakeKeywords<BitmapOption>(
    "CLICK;HAND;CROSS;STRETCH;", {
                                     {1, BitmapOption::Click, "CLICK"},
                                     {7, BitmapOption::Hand, "HAND"},
                                     {12, BitmapOption::Cross, "CROSS"},
                                     {18, BitmapOption::Stretch, "STRETCH"},
                                 });

// DLGTYPE's option words.
enum class DlgTypeOption : uint8_t { None, DragDrop, NoSys, NoMin, OnTop, SavePos, SmallCap };
inline constexpr auto kDlgTypeOptions = MakeKeywords<DlgTypeOption>(
    "DRAGDROP;NOSYS;NOMIN;ONTOP;SAVEPOS;SMALLCAP;", {
                                                        {1, DlgTypeOption::DragDrop, "DRAGDROP"},
                                                        {10, DlgTypeOption::NoSys, "NOSYS"},
                                                        {16, DlgTypeOption::NoMin, "NOMIN"},
                                                        {22, DlgTypeOption::OnTop, "ONTOP"},
                                                        {28, DlgTypeOption::SavePos, "SAVEPOS"},
                                                        {36, DlgTypeOption::SmallCap, "SMALLCAP"},
                                                    });

// True when word is option (upper case) letter for letter, a..z taken as A..Z.
constexpr bool IsOptionWord(std::string_view word, std::string_view option) {
  if (word.size() != option.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != option[i]) return false;
  }
  return true;
}

template <class Id>
struct OptionRow {
  Id id;
  std::string_view word;
};

// The whole-word options of one element kind.
template <class Id, size_t Rows>
class OptionWords {
 public:
  // The option that word is, in any case; None for any other text (a part of a word
  // included).
  constexpr Id Find(std::string_view word) const {
    for (const OptionRow<Id>& row : rows_)
      if (IsOptionWord(word, row.word)) return row.id;
    return Id::None;
  }

  // Built only by MakeOptionWords.
  std::array<OptionRow<Id>, Rows> rows_{};
};

namespace option_words_detail {
// Not constexpr: reaching it while a table is built stops the build with its name.
inline void WordIsEmptyOrNotUpperCase() {}
inline void RowStandsTwice() {}
inline void RowIsNone() {}
}  // namespace option_words_detail

template <class Id, size_t Rows>
consteval OptionWords<Id, Rows> MakeOptionWords(const OptionRow<Id> (&rows)[Rows]) {
  OptionWords<Id, Rows> table{};
  for (size_t i = 0; i < Rows; ++i) {
    const OptionRow<Id>& row = rows[i];
    if (row.id == Id::None) option_words_detail::RowIsNone();
    if (row.word.empty()) option_words_detail::WordIsEmptyOrNotUpperCase();
    for (char c : row.word)
      if (c >= 'a' && c <= 'z') option_words_detail::WordIsEmptyOrNotUpperCase();
    for (size_t j = 0; j < i; ++j)
      if (rows[j].word == row.word || rows[j].id == row.id) option_words_detail::RowStandsTwice();
    table.rows_[i] = row;
  }
  return table;
}

}  // namespace cv::dialogs
