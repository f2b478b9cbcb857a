// The portable parts of starting programs: the priority words and the splitting of a
// RUN command line into program and parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cv {

// The system priority classes.
inline constexpr int32_t kPriorityNormal = 32;
inline constexpr int32_t kPriorityIdle = 64;
inline constexpr int32_t kPriorityHigh = 128;
inline constexpr int32_t kPriorityRealTime = 256;

// PriorityNames: the word (any case) looked up by its first occurrence in
// "HIGHREALTIMEIDLE"; any other word, empty included, gives normal.
int32_t PriorityClassFor(std::string_view word);

struct RunLine {
  std::string program;
  std::string parameters;
};

// Quotes group blanks into the program part and are removed; the program part ends at
// the first blank outside quotes; the parameters are the rest after the blanks (at most
// 1024 characters).
RunLine SplitRunLine(std::string_view line);

}  // namespace cv
