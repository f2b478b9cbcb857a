// libFuzzer target: arbitrary bytes run as a script through the language core.
//
// Two ways to read an input:
//   - Plain: the input is the script text, split into lines at CR LF, LF or CR (as cvcon
//     does).
//   - Generated: an input that starts with the 4 bytes FF "GEN" is a small program whose
//     output is the script text, so that a short input can stand for long lines and deep
//     nesting (libFuzzer keeps its inputs short).  After the marker every byte is copied
//     to the output, except byte 01 followed by three bytes L, R0, R1: the last L bytes of
//     the output so far are appended again R0 + 256 * R1 times.  "@LEN(" 01 05 E8 03 gives
//     1001 nested calls; "%A" 01 02 FF FF gives 65,536 references in one line.  The output
//     stops growing at kMaxGeneratedBytes.
//
// Differential check: every script runs twice, once with the fast paths (the per-line
// plans that evaluate a parameter without splicing text) and once with every line read
// by the plain text splice.  The two runs must end alike: error code, line, flags,
// variables, pending event, title and every text shown in a box; a difference aborts.
//
// The core's own handlers are installed and the script runs to its end.  The host below
// answers every question at once and in a fixed cycle, and it ends runs that would go on
// for ever or grow without bound:
//   - Sleep does nothing and TickCount advances 1000 ms per call, so WAIT ends fast;
//   - ProcessMessages (before every line and in every WAIT pass) counts its calls and
//     sets stopFlag after kLineBudget of them, or as soon as a variable holds more than
//     the variable limit (so "%A = %A%A" loops stop before memory runs out), or once the
//     text it has seen (all variables, summed over the calls) passes
//     kTextBudget: a loop that copies a large or slowly growing variable on every line
//     does quadratic work and would otherwise take many seconds under the sanitizers
//     (the line itself is not counted: an append in place never holds the value there,
//     and both ways of running a script must stop at the same line);
//   - message boxes answer by cycling through button codes, input dialogs answer OK
//     and Cancel in turn;
//   - no file exists, and priority changes are ignored.
// One line can copy a variable once per "%" in it, before the host is asked again: the
// variable limit is kMaxLineExpansion divided by the most "%" in any line of the script
// (at most 1 MiB), so that no line can expand past kMaxLineExpansion.
//
// Guards that stay until the core bounds them itself (inputs past them are not run):
//   - a line with more than kMaxCallsPerLine "@": every nested call is a native recursion,
//     and the sanitizers' larger frames overflow the stack at a few thousand levels;
//   - a line with more than kMaxPercentPerLine "%", and generated output past
//     kMaxGeneratedBytes: the scanning of a line is not yet linear in its length (a line of
//     a million quotes or references takes seconds, tens of seconds under the sanitizers).
//
// Build: the fuzz preset (cmake --preset fuzz && cmake --build --preset fuzz), or by hand:
//   clang++-16 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -fno-sanitize-recover=all -Isrc fuzz/fuzz_script.cpp src/interp/*.cpp \
//     src/functions/*.cpp -o /tmp/fuzz_script
// Run (with a scratch copy of the seed corpus as the working corpus):
//   cp -r fuzz/corpus /tmp/fuzz-corpus
//   /tmp/fuzz_script -max_total_time=300 -max_len=4096 -rss_limit_mb=2048 \
//     -dict=fuzz/fuzz_script.dict /tmp/fuzz-corpus
// fuzz_script.dict holds the command words, "@NAME(" of every function, the option names
// and the generator's marker and repeats; scripts/test.sh passes it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "interp/Host.h"
#include "interp/Interp.h"
#include "lib/CoreLibraries.h"

namespace {

constexpr uint32_t kLineBudget = 20000;
constexpr size_t kMaxVariableBytes = size_t{1} << 20;    // 1 MiB
constexpr uint64_t kTextBudget = uint64_t{64} << 20;     // 64 MiB
constexpr size_t kMaxLineExpansion = size_t{256} << 20;  // 256 MiB
constexpr size_t kMaxPercentPerLine = 65536;
constexpr size_t kMaxCallsPerLine = 2000;
constexpr size_t kMaxGeneratedBytes = size_t{256} << 10;  // 256 KiB
constexpr char kGenerateMarker[] = "\xFFGEN";
constexpr uint8_t kRepeat = 0x01;

class FuzzHost final : public cv::Host {
 public:
  explicit FuzzHost(size_t maxVariableBytes) : maxVariableBytes_(maxVariableBytes) {}
  void ProcessMessages(cv::Interp& in) override {
    if (++calls_ >= kLineBudget) in.stopFlag = true;
    for (const std::string& v : in.variables) {
      if (v.size() > maxVariableBytes_) in.stopFlag = true;
      text_ += v.size();
    }
    if (text_ > kTextBudget) in.stopFlag = true;
  }
  void Sleep(int32_t) override {}
  uint32_t TickCount() override {
    ticks_ += 1000;
    return ticks_;
  }
  int32_t ShowMessageBox(cv::Interp&, const std::string& caption, const std::string& text,
                         uint16_t style, cv::BoxKind) override {
    shown += caption;
    shown += '\0';
    shown += text;
    shown += '\0';
    shown += std::to_string(style);
    shown += '\n';
    // OK, Yes, Cancel, No, Abort, Retry, Ignore.
    static constexpr std::array<int32_t, 7> kAnswers = {1, 6, 2, 7, 3, 4, 5};
    return kAnswers[boxes_++ % kAnswers.size()];
  }
  bool ShowInputDialog(cv::Interp&, const std::string& prompt, const std::string& initial,
                       std::string& value, bool) override {
    shown += prompt;
    shown += '\0';
    shown += initial;
    shown += '\n';
    // OK and Cancel in turn; the OK answers include text that must not be expanded.
    static constexpr std::array<const char*, 3> kTexts = {"typed", "", "%A@LEN(xyz),\"q"};
    if (inputs_++ % 2 != 0) return false;
    value = kTexts[(inputs_ / 2) % kTexts.size()];
    return true;
  }
  std::string ApplicationTitle() override { return title_; }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  bool ExistingFullPath(const std::string&, std::string&) override { return false; }
  void SetPriorityClass(int32_t) override {}
  // LIST LOADFILE and SAVEFILE never touch the disk: nothing can be read, and what is
  // written is dropped.
  bool ReadWholeFile(const std::string&, std::string&) override { return false; }
  bool WriteWholeFile(const std::string&, std::string_view) override { return true; }

  std::string shown;  // every box and input dialog, in order

 private:
  size_t maxVariableBytes_;
  uint32_t calls_ = 0;
  uint64_t text_ = 0;
  uint32_t ticks_ = 0;
  size_t boxes_ = 0;
  size_t inputs_ = 0;
  std::string title_ = "Corvane";
};

// Splits at CR LF, LF or CR; a line end at the end of the data starts no further line.
std::vector<std::string> SplitLines(const char* data, size_t size) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    lines.emplace_back(data + start, i - start);
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size || lines.empty()) lines.emplace_back(data + start, size - start);
  return lines;
}

// The script text of a generated input (see the top of this file).
std::string Generate(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size && out.size() < kMaxGeneratedBytes; ++i) {
    if (data[i] != kRepeat || i + 3 >= size) {
      out += static_cast<char>(data[i]);
      continue;
    }
    size_t length = std::min<size_t>(data[i + 1], out.size());
    size_t times = data[i + 2] | size_t{data[i + 3]} << 8;
    i += 3;
    if (length == 0) continue;
    const size_t from = out.size() - length;
    for (size_t t = 0; t < times && out.size() < kMaxGeneratedBytes; ++t)
      out.append(out, from, std::min(length, kMaxGeneratedBytes - out.size()));
  }
  return out;
}

struct LineCounts {
  size_t percent = 0;  // the most "%" in one line
  size_t calls = 0;    // the most "@" in one line
};

LineCounts MostPerLine(const std::vector<std::string>& lines) {
  LineCounts most;
  for (const std::string& line : lines) {
    size_t percent = 0, calls = 0;
    for (char c : line) {
      percent += c == '%';
      calls += c == '@';
    }
    most.percent = std::max(most.percent, percent);
    most.calls = std::max(most.calls, calls);
  }
  return most;
}

// What a run leaves behind, for the differential check.
struct Outcome {
  int32_t errorCode = 0;
  int32_t lineNumber = 0;
  bool okFlag = false;
  bool stopFlag = false;
  bool unexpectedError = false;
  std::array<std::string, 36> variables;
  std::string pendingEvent;
  std::string title;
  std::string unavailable;
  std::string shown;
  bool operator==(const Outcome&) const = default;
};

Outcome Run(const std::vector<std::string>& lines, size_t maxVariableBytes, bool fastPaths) {
  FuzzHost host(maxVariableBytes);
  cv::Interp in(host);
  cv::InstallCoreLibraries(in);
  in.fastPaths = fastPaths;
  in.appendInPlace = fastPaths;
  // Low enough that expansions reach it, so that both ways of reading meet the limit.
  in.maxTextLength = size_t{1} << 20;
  in.scriptLines = lines;
  in.scriptFileName = "C:\\fuzz\\s.exe";
  in.scriptDirectory = "C:\\fuzz\\";
  in.userScriptKey = "UserScripts\\s";
  cv::InitInterpreter(in, "\"p\" \"s.exe\" a b", 1);
  cv::ExecuteScript(in);
  // What the hosts do after a run: the report texts, then the clean-up.
  if (in.errorCode > 0) (void)cv::RunTimeErrorText(in);
  Outcome out;
  out.errorCode = in.errorCode;
  out.lineNumber = in.lineNumber;
  out.okFlag = in.okFlag;
  out.stopFlag = in.stopFlag;
  out.unexpectedError = in.unexpectedError;
  out.variables = in.variables;
  out.pendingEvent = in.pendingEvent;
  out.title = in.scriptTitle;
  out.unavailable = in.unavailable;
  out.shown = std::move(host.shown);
  cv::FreeScriptResources(in);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t marker = sizeof kGenerateMarker - 1;
  std::vector<std::string> lines;
  if (size >= marker && std::memcmp(data, kGenerateMarker, marker) == 0) {
    std::string text = Generate(data + marker, size - marker);
    lines = SplitLines(text.data(), text.size());
  } else {
    lines = SplitLines(reinterpret_cast<const char*>(data), size);
  }
  const LineCounts most = MostPerLine(lines);
  if (most.percent > kMaxPercentPerLine || most.calls > kMaxCallsPerLine)
    return -1;  // not added to the corpus

  const size_t maxVariableBytes =
      std::min(kMaxVariableBytes, kMaxLineExpansion / std::max<size_t>(most.percent, 1));
  const Outcome spliced = Run(lines, maxVariableBytes, false);
  const Outcome fast = Run(lines, maxVariableBytes, true);
  if (!(spliced == fast)) {
    std::fprintf(stderr, "fast paths differ from the text splice: error %d/%d line %d/%d\n",
                 spliced.errorCode, fast.errorCode, spliced.lineNumber, fast.lineNumber);
    std::abort();
  }
  return 0;
}
