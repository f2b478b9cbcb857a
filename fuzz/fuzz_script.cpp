// libFuzzer target: arbitrary bytes run as a script through the language core.
//
// The input is split into lines at CR LF, LF or CR (as cvcon does), the core's own
// handlers are installed and the script runs to its end.  The host below answers every
// question at once and in a fixed cycle, and it ends runs that would go on for ever or
// grow without bound:
//   - Sleep does nothing and TickCount advances 1000 ms per call, so WAIT ends fast;
//   - ProcessMessages (before every line and in every WAIT pass) counts its calls and
//     sets stopFlag after kLineBudget of them, or as soon as a variable holds more than
//     kMaxVariableBytes (so "%A = %A%A" loops stop before memory runs out), or once the
//     text it has seen (all variables and the last line, summed over the calls) passes
//     kTextBudget: a loop that copies a large or slowly growing variable on every line
//     does quadratic work and would otherwise take many seconds under the sanitizers;
//   - message boxes answer by cycling through button codes, input dialogs answer OK
//     and Cancel in turn;
//   - no file exists, and priority changes are ignored.
//
// Build: the fuzz preset (cmake --preset fuzz && cmake --build --preset fuzz), or by hand:
//   clang++-16 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -fno-sanitize-recover=all -Isrc fuzz/fuzz_script.cpp src/interp/*.cpp \
//     src/functions/*.cpp -o /tmp/fuzz_script
// Run (with a scratch copy of the seed corpus as the working corpus):
//   cp -r fuzz/corpus /tmp/fuzz-corpus
//   /tmp/fuzz_script -max_total_time=300 -max_len=4096 -rss_limit_mb=2048 \
//     -dict=fuzz/fuzz_script.dict /tmp/fuzz-corpus
// fuzz_script.dict holds the command words, "@NAME(" of every function and the option
// names; scripts/test.sh passes it when it exists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interp/Host.h"
#include "interp/Interp.h"

namespace {

constexpr uint32_t kLineBudget = 20000;
constexpr size_t kMaxVariableBytes = size_t{1} << 20;  // 1 MiB
constexpr uint64_t kTextBudget = uint64_t{64} << 20;   // 64 MiB
// One line can copy a variable once per "%" reference in it: a 1 MiB variable and a
// line of 2,000 "%A" would ask for 2 GiB inside one line, before the host is asked
// again.  Inputs with a line holding more references than this are not run.
constexpr size_t kMaxPercentPerLine = 256;

class FuzzHost final : public cv::Host {
 public:
  void ProcessMessages(cv::Interp& in) override {
    if (++calls_ >= kLineBudget) in.stopFlag = true;
    text_ += in.cursor.line.size();
    for (const std::string& v : in.variables) {
      if (v.size() > kMaxVariableBytes) in.stopFlag = true;
      text_ += v.size();
    }
    if (text_ > kTextBudget) in.stopFlag = true;
  }
  void Sleep(int32_t) override {}
  uint32_t TickCount() override {
    ticks_ += 1000;
    return ticks_;
  }
  int32_t ShowMessageBox(cv::Interp&, const std::string&, const std::string&, uint16_t,
                         cv::BoxKind) override {
    // OK, Yes, Cancel, No, Abort, Retry, Ignore.
    static constexpr std::array<int32_t, 7> kAnswers = {1, 6, 2, 7, 3, 4, 5};
    return kAnswers[boxes_++ % kAnswers.size()];
  }
  bool ShowInputDialog(cv::Interp&, const std::string&, const std::string&, std::string& value,
                       bool) override {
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

 private:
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

bool TooManyReferences(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    size_t n = 0;
    for (char c : line) n += c == '%';
    if (n > kMaxPercentPerLine) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = SplitLines(reinterpret_cast<const char*>(data), size);
  if (TooManyReferences(lines)) return -1;  // not added to the corpus

  FuzzHost host;
  cv::Interp in(host);
  cv::InstallCoreHandlers(in);
  in.scriptLines = std::move(lines);
  in.scriptFileName = "C:\\fuzz\\s.exe";
  in.scriptDirectory = "C:\\fuzz\\";
  in.userScriptKey = "UserScripts\\s";
  cv::InitInterpreter(in, "\"p\" \"s.exe\" a b", 1);
  cv::ExecuteScript(in);
  // What the hosts do after a run: the report texts, then the clean-up.
  if (in.errorCode > 0) (void)cv::RunTimeErrorText(in);
  cv::FreeScriptResources(in);
  return 0;
}
