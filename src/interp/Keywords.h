// Packed keyword tables: words written one after another in one upper-case text, each
// known by the 1-based position at which it first occurs ("CREATECHANGEDELETE": CREATE
// at 1, CHANGE at 7, DELETE at 13).  A word selects the keyword whose position is that
// of its own first occurrence, so "CH" selects CHANGE, "CREATECH" selects CREATE, and
// "ATE" (found at 4) selects nothing.
//
// Adding a table:
//   1. an enum of its words with a None value;
//   2. the packed text verbatim and one row {position, Id, "WORD"} per word:
//        inline constexpr auto kFooWords = MakeKeywords<FooWord>(
//            "OPENWRITE", {{1, FooWord::Open, "OPEN"}, {5, FooWord::Write, "WRITE"}});
//      The table is built at compile time and the build stops when a row's word does
//      not first occur at its position, a position is used twice or the text holds a
//      lower-case letter;
//   3. look words up with LookupKeyword(in, word, kFooWords) (Scanner.h: an empty word
//      is error 2), or kFooWords.Find(word) where an empty word is no error.  A caller
//      that needs the raw position (0 not found, -1 empty) takes it from KeywordIndex
//      and turns it into the word with kFooWords.At(position).
// A word that stands for a value (a flag, a priority, a key number) carries it in its
// row, so the word and its value stand together: name the value's type and give each
// row a fourth column,
//        inline constexpr auto kBarWords = MakeKeywords<BarWord, uint32_t>(
//            "HIGHLOW", {{1, BarWord::High, "HIGH", 0x80}, {5, BarWord::Low, "LOW", 0x40}});
//   and take it with kBarWords.FindValue(word) or kBarWords.ValueAt(position) (nothing
//   where Find or At gives None).  A switch stays where each word runs code of its own.
// Adding a word: append it to the text if it is not in it, add its enum value and row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace cv {

// The 1-based position of the first occurrence of word in text, the word upper-cased
// (a..z only); 0 when word is empty or does not occur.  The one search behind every
// keyword lookup.
constexpr int32_t KeywordPosition(std::string_view word, std::string_view text) {
  if (word.empty() || word.size() > text.size()) return 0;
  for (size_t at = 0; at + word.size() <= text.size(); ++at) {
    size_t k = 0;
    for (; k < word.size(); ++k) {
      char c = word[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c != text[at + k]) break;
    }
    if (k == word.size()) return static_cast<int32_t>(at) + 1;
  }
  return 0;
}

// The value column of a table that has none.
struct NoValue {};

template <class Id, class Value = NoValue>
struct KeywordRow {
  int32_t position;
  Id id;
  std::string_view word;
  Value value{};
};

// A packed text of Length characters and the keyword that starts at each position.
template <class Id, size_t Length>
class KeywordTable {
 public:
  constexpr std::string_view Text() const { return text_; }

  // The keyword starting at a position; None at any other (0 and -1 included).
  constexpr Id At(int32_t position) const {
    if (position < 1 || position > static_cast<int32_t>(Length)) return Id::None;
    return at_[static_cast<size_t>(position - 1)];
  }

  // The keyword a word selects; None for an empty word, one not in the text and one
  // first found where no keyword starts.
  constexpr Id Find(std::string_view word) const { return At(KeywordPosition(word, text_)); }

  // Built only by MakeKeywords.
  std::string_view text_;
  std::array<Id, Length> at_{};
};

// A keyword table whose rows carry a value each: the value of the keyword that starts
// at each position.  It is a KeywordTable too, so Find, At and LookupKeyword work on it.
template <class Id, size_t Length, class Value>
class ValuedKeywordTable : public KeywordTable<Id, Length> {
 public:
  // The value of the keyword starting at a position; nothing at any other.
  constexpr std::optional<Value> ValueAt(int32_t position) const {
    if (this->At(position) == Id::None) return std::nullopt;
    return values_[static_cast<size_t>(position - 1)];
  }

  // The value of the keyword a word selects; nothing where Find gives None.
  constexpr std::optional<Value> FindValue(std::string_view word) const {
    return ValueAt(KeywordPosition(word, this->text_));
  }

  // Built only by MakeKeywords.
  std::array<Value, Length> values_{};
};

namespace keywords_detail {
// Not constexpr: reaching it while a table is built stops the build with its name.
inline void RowWordIsNotFirstAtItsPosition() {}
inline void PositionUsedTwice() {}
inline void TextHoldsLowerCase() {}
}  // namespace keywords_detail

// A KeywordTable, or a ValuedKeywordTable when Value is given.
template <class Id, class Value = NoValue, size_t TextSize, size_t Rows>
consteval auto MakeKeywords(const char (&text)[TextSize],
                            const KeywordRow<Id, Value> (&rows)[Rows]) {
  constexpr bool kValued = !std::is_same_v<Value, NoValue>;
  std::conditional_t<kValued, ValuedKeywordTable<Id, TextSize - 1, Value>,
                     KeywordTable<Id, TextSize - 1>>
      table{};
  table.text_ = std::string_view(text, TextSize - 1);
  for (Id& id : table.at_) id = Id::None;
  for (char c : table.text_)
    if (c >= 'a' && c <= 'z') keywords_detail::TextHoldsLowerCase();
  for (const KeywordRow<Id, Value>& row : rows) {
    if (row.position < 1 || row.word.empty() ||
        table.text_.find(row.word) != static_cast<size_t>(row.position - 1))
      keywords_detail::RowWordIsNotFirstAtItsPosition();
    Id& slot = table.at_[static_cast<size_t>(row.position - 1)];
    if (slot != Id::None) keywords_detail::PositionUsedTwice();
    slot = row.id;
    if constexpr (kValued) table.values_[static_cast<size_t>(row.position - 1)] = row.value;
  }
  return table;
}

}  // namespace cv
