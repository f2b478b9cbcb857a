// Taking a definition apart: TYPE(FIELDS) into its type word and field text, the
// fields read one at a time, and item lists split at "|".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interp/Interp.h"
#include "interp/Scanner.h"

namespace cv::dialogs {

// A definition's type word and field text: TYPE(FIELDS).  The fields end before the
// last ")"; without one after the "(", the field text is empty.
struct Definition {
  std::string type;
  std::string fields;
};

inline Definition SplitDefinition(std::string_view parameter) {
  size_t open = parameter.find('(');
  if (open == std::string_view::npos) return {std::string(parameter), {}};
  Definition d{std::string(parameter.substr(0, open)), {}};
  size_t close = parameter.rfind(')');
  if (close != std::string_view::npos && close > open)
    d.fields.assign(parameter.substr(open + 1, close - open - 1));
  return d;
}

// Reads the ";"-separated fields of a definition from the front.  After each field the
// rest is cut to 1024 characters; reading past the last field gives empty fields.
class FieldReader {
 public:
  static constexpr size_t kMaxRest = 1024;

  explicit FieldReader(std::string fields) : rest_(std::move(fields)) {}

  // True while field text is left.
  bool More() const { return !rest_.empty(); }
  // The whole field text that is left, not split.
  const std::string& Rest() const { return rest_; }

  std::string Raw() {
    size_t end = rest_.find(';');
    std::string field;
    if (end == std::string::npos) {
      field.swap(rest_);
    } else {
      field.assign(rest_, 0, end);
      rest_.erase(0, end + 1);
      if (rest_.size() > kMaxRest) rest_.resize(kMaxRest);
    }
    return field;
  }

  // Blanks (and control characters) removed at both ends; empty gives the default.
  std::string Trimmed(std::string_view fallback) {
    std::string field = Raw();
    size_t begin = 0;
    size_t end = field.size();
    while (begin < end && static_cast<unsigned char>(field[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(field[end - 1]) <= ' ') --end;
    if (begin == end) return std::string(fallback);
    return field.substr(begin, end - begin);
  }

  // A whole number (leading blanks, a sign, "$" for hexadecimal); anything else, or
  // nothing, gives the default.
  int32_t Numeric(int32_t fallback) {
    std::string field = Raw();
    if (field.empty()) return fallback;
    int32_t value = TextToInt(field);
    return value == kInvalidNumber ? fallback : value;
  }

 private:
  std::string rest_;
};

// Texts separated by "|" (POPUP items, RADIO items): every piece, the last included.
inline std::vector<std::string> SplitItems(std::string_view text) {
  std::vector<std::string> items;
  size_t from = 0;
  for (;;) {
    size_t bar = text.find('|', from);
    if (bar == std::string_view::npos) {
      items.emplace_back(text.substr(from));
      return items;
    }
    items.emplace_back(text.substr(from, bar - from));
    from = bar + 1;
  }
}

}  // namespace cv::dialogs
