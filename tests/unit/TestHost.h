// A host for the core's unit tests: boxes and prompts are recorded and answered from
// queues, and the clock is a counter that Sleep advances, so waits take no real time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interp/Evaluate.h"
#include "interp/ExecuteScript.h"
#include "interp/Host.h"
#include "interp/Interp.h"
#include "interp/Scanner.h"
#include "lib/CoreLibraries.h"

namespace cvtest {

// Tests name the run time errors they expect.
using cv::Code;
using cv::RunError;

struct BoxRecord {
  std::string caption;
  std::string text;
  uint16_t style = 0;
  cv::BoxKind kind = cv::BoxKind::Message;
};

struct InputRecord {
  std::string caption;
  std::string prompt;
  std::string shownValue;  // the text the edit field started with
  bool password = false;
};

class TestHost : public cv::Host {
 public:
  // Message boxes: every box is recorded; the answer is the next queued button code, or
  // defaultButton when the queue is empty.
  std::vector<BoxRecord> boxes;
  std::deque<int32_t> boxAnswers;
  int32_t defaultButton = 1;

  // Prompts: the next queued answer; std::nullopt (or an empty queue) cancels.
  std::vector<InputRecord> inputs;
  std::deque<std::optional<std::string>> inputAnswers;

  // The clock: Sleep adds to it.  Every sleep is recorded.
  uint32_t ticks = 100000;
  std::vector<int32_t> sleeps;

  // Called from ProcessMessages (before every line and on every pass of a wait).
  std::function<void(cv::Interp&)> onMessages;
  int messagePasses = 0;

  std::string title = "Corvane";
  std::vector<std::string> titlesSet;

  // Names that "exist", with the full path each resolves to.
  std::map<std::string, std::string> existingFiles;

  std::vector<int32_t> priorityClasses;

  // Dialog elements that can be set (while in.dialogActive), and what they were set to.
  std::map<std::string, std::string> elements;

  void ProcessMessages(cv::Interp& in) override {
    ++messagePasses;
    if (onMessages) onMessages(in);
  }
  void Sleep(int32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    ticks += static_cast<uint32_t>(milliseconds);
  }
  uint32_t TickCount() override { return ticks; }

  int32_t ShowMessageBox(cv::Interp&, const std::string& caption, const std::string& text,
                         uint16_t style, cv::BoxKind kind) override {
    boxes.push_back({caption, text, style, kind});
    if (boxAnswers.empty()) return defaultButton;
    int32_t answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  }

  bool ShowInputDialog(cv::Interp&, const std::string& caption, const std::string& prompt,
                       std::string& value, bool password) override {
    inputs.push_back({caption, prompt, value, password});
    if (inputAnswers.empty()) return false;
    std::optional<std::string> answer = inputAnswers.front();
    inputAnswers.pop_front();
    if (!answer) return false;
    value = *answer;
    return true;
  }

  std::string ApplicationTitle() override { return title; }
  void SetApplicationTitle(const std::string& t) override {
    title = t;
    titlesSet.push_back(t);
  }

  bool ExistingFullPath(const std::string& name, std::string& fullPath) override {
    auto it = existingFiles.find(name);
    if (it == existingFiles.end()) return false;
    fullPath = it->second;
    return true;
  }

  void SetPriorityClass(int32_t priorityClass) override {
    priorityClasses.push_back(priorityClass);
  }

  bool AssignElement(cv::Interp&, const std::string& name, const std::string& value) override {
    auto it = elements.find(name);
    if (it == elements.end()) return false;
    it->second = value;
    return true;
  }

  // Dialog list elements by upper-case name (looked up while in.dialogActive).
  std::map<std::string, cv::ListTarget*> dialogLists;

  cv::ListTarget* DialogList(cv::Interp&, const std::string& name) override {
    auto it = dialogLists.find(cv::UpperAscii(name));
    return it == dialogLists.end() ? nullptr : it->second;
  }
};

// An extension library that records what it was handed and answers as configured.
class FakeLibrary final : public cv::ExtensionLibrary {
 public:
  explicit FakeLibrary(std::string libName) { name = std::move(libName); }

  std::vector<std::string> commandBlocks;
  std::vector<std::string> functionBlocks;
  int32_t status = 0;
  std::string resultText;
  bool fault = false;              // the call faults
  bool resultBeforeFault = false;  // a faulting function call had already returned a text

  bool CallCommand(const std::string& argBlock, int32_t& outStatus) override {
    commandBlocks.push_back(argBlock);
    if (fault) return false;
    outStatus = status;
    return true;
  }

  bool CallFunction(const std::string& argBlock, std::string& result, bool& gotResult,
                    int32_t& outStatus) override {
    functionBlocks.push_back(argBlock);
    if (fault) {
      gotResult = resultBeforeFault;
      if (resultBeforeFault) result = resultText;
      return false;
    }
    result = resultText;
    gotResult = true;
    outStatus = status;
    return true;
  }
};

// One interpreter with its host.  The constructor installs the core's handlers, loads
// the lines and sets the start values; tests may change the state before Run().
struct Script {
  TestHost host;
  cv::Interp in{host};

  explicit Script(std::vector<std::string> lines = {""},
                  const std::string& commandLine = "\"prog\" \"script.exe\"", int firstField = 1) {
    cv::InstallCoreLibraries(in);
    in.scriptLines = std::move(lines);
    in.scriptFileName = "C:\\scripts\\script.exe";
    in.scriptDirectory = "";
    cv::InitInterpreter(in, commandLine, firstField);
  }

  Script& Run() {
    cv::ExecuteScript(in);
    return *this;
  }

  // %1..%9 by digit, %A..%Z by letter.
  std::string& Var(char name) {
    if (name >= '1' && name <= '9') return in.variables[static_cast<size_t>(name - '0')];
    return in.variables[static_cast<size_t>(name - 'A' + 10)];
  }

  // Puts a line into the cursor as a command handler would see it.
  void Load(const std::string& line, int32_t pos = 1) {
    in.cursor.line = line;
    in.cursor.pos = pos;
  }

  // The first parameter of a line, expanded as a command would read it.
  std::string Param(const std::string& line) {
    Load(line);
    return cv::NextParam(in);
  }

  FakeLibrary& AddLibrary(const std::string& libName) {
    auto lib = std::make_unique<FakeLibrary>(libName);
    FakeLibrary& ref = *lib;
    in.extensionLibraries.push_back(std::move(lib));
    return ref;
  }
};

inline std::unique_ptr<Script> RunScript(std::vector<std::string> lines) {
  auto s = std::make_unique<Script>(std::move(lines));
  s->Run();
  return s;
}

using Vars = std::vector<std::pair<char, std::string>>;

// A script, the error it ends with, the reported line (lineNumber after the run, checked
// when error != 0) and variables to check afterwards.
struct ScriptCase {
  std::vector<std::string> lines;
  int32_t error;
  int32_t reportedLine;
  Vars vars;
};

inline std::string TraceLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += "[" + l + "]";
  return t;
}

// Runs every case and checks its error, line and variables.
inline void CheckScriptCases(const std::vector<ScriptCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(TraceLines(c.lines));
    auto s = RunScript(c.lines);
    EXPECT_EQ(s->in.errorCode, c.error);
    if (c.error != 0) {
      EXPECT_EQ(s->in.lineNumber, c.reportedLine);
    }
    for (const auto& [name, value] : c.vars) {
      SCOPED_TRACE(testing::Message() << "%" << name);
      EXPECT_EQ(s->Var(name), value);
    }
  }
}

}  // namespace cvtest
