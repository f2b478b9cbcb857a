// FILE and DIRECTORY: operation words, required parameters, OkFlag, the attribute
// letters and the stamp arithmetic, on a host whose file system is a small map; the
// priority words and RUN's command line splitting.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "commands/FileCommands.h"
#include "commands/Programs.h"
#include "functions/DateTime.h"
#include "lib/CoreLibraries.h"

namespace cvtest {
namespace {

using cv::HostOutcome;

// Files with a stamp and attributes; directories by full name ("a\b").
class FileHost : public TestHost {
 public:
  // stamp is a packed FileDateTime. attributes holds the bits that SETATTR changes.
  struct File {
    uint32_t stamp = 0;
    uint32_t attributes = 0;
  };
  std::map<std::string, File> files;
  std::set<std::string> directories;
  // Copy, delete and mkdir calls are recorded in order, so a test can check that a refused line
  // never reached the host.
  std::vector<std::string> calls;
  bool stampWriteFails = false;

  // Dates given without a year take 2031 from this clock.
  bool LocalNow(cv::CivilTime& now) override {
    now = {2031, 6, 15, 9, 8, 7};
    return true;
  }
  // The copy fails when the source is missing, or when keepExisting is set and the target exists.
  // Otherwise the target gets the source's stamp and attributes.
  HostOutcome CopyOneFile(const std::string& from, const std::string& to,
                          bool keepExisting) override {
    calls.push_back("copy " + from + " " + to + (keepExisting ? " keep" : ""));
    if (!files.count(from) || (keepExisting && files.count(to))) return HostOutcome::Failed;
    files[to] = files[from];
    return HostOutcome::Done;
  }
  HostOutcome RemoveFile(const std::string& name) override {
    calls.push_back("delete " + name);
    return files.erase(name) ? HostOutcome::Done : HostOutcome::Failed;
  }
  // The change is applied to the current stamp. A result that does not unpack is refused like a
  // failed write, and the stored stamp keeps its old value.
  HostOutcome UpdateFileStamp(const std::string& name, const cv::ValueChange& change) override {
    auto it = files.find(name);
    if (it == files.end()) return HostOutcome::Failed;
    uint32_t stamp = change(it->second.stamp);
    if (stampWriteFails || !cv::UnpackFileDateTime(stamp)) return HostOutcome::Failed;
    it->second.stamp = stamp;
    return HostOutcome::Done;
  }
  HostOutcome UpdateFileAttributes(const std::string& name,
                                   const cv::ValueChange& change) override {
    auto it = files.find(name);
    if (it == files.end()) return HostOutcome::Failed;
    it->second.attributes = change(it->second.attributes);
    return HostOutcome::Done;
  }
  // The call fails when the path already exists or when its part before the last backslash is not
  // a directory, so parents must be made first.
  HostOutcome MakeDirectory(const std::string& path) override {
    calls.push_back("mkdir " + path);
    size_t slash = path.rfind('\\');
    if (directories.count(path)) return HostOutcome::Failed;
    if (slash != std::string::npos && !directories.count(path.substr(0, slash)))
      return HostOutcome::Failed;
    directories.insert(path);
    return HostOutcome::Done;
  }
};

// host is declared before in, so it is constructed before the Interp that refers to it.
struct FileRun {
  FileHost host;
  cv::Interp in{host};
  explicit FileRun(std::vector<std::string> lines) {
    cv::InstallCoreLibraries(in);
    in.scriptLines = std::move(lines);
    cv::InitInterpreter(in, "prog", 2);
  }
  void Go() { cv::ExecuteScript(in); }
};

// 2026-10-03 14:05:06.
constexpr uint32_t kStamp = 1564700835u;

// Each line runs under ERRORTRAP, so an error lands in trappedError and the run jumps to :t. Every
// refused case makes no host call and leaves OkFlag true. Operation words may be leading parts
// ("co"), but only the full WARNOVERWRITE keeps an existing target ("WARN" copies over it).
TEST(FileCommand, OperationsErrorsAndOkFlag) {
  struct Case {
    const char* line;
    cv::RunError error;
    bool ok;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"FILE COPY,a.txt,b.txt", cv::RunError::None, true, {"copy a.txt b.txt"}},
      {"FILE co,a.txt,old.txt,warnoverwrite",
       cv::RunError::None,
       false,
       {"copy a.txt old.txt keep"}},
      {"FILE COPY,a.txt,old.txt,WARN", cv::RunError::None, true, {"copy a.txt old.txt"}},
      {"FILE COPY,a.txt", cv::RunError::MissingParameter, true, {}},
      {"FILE COPY,missing.txt,c.txt", cv::RunError::None, false, {"copy missing.txt c.txt"}},
      {"FILE DELETE,a.txt", cv::RunError::None, true, {"delete a.txt"}},
      {"FILE DELETE,missing.txt", cv::RunError::None, false, {"delete missing.txt"}},
      {"FILE MOVE,a.txt", cv::RunError::UnknownOperation, true, {}},
      {"FILE PYRE,a.txt", cv::RunError::UnknownOperation, true, {}},  // not at a keyword
      {"FILE ,a.txt", cv::RunError::MissingParameter, true, {}},
      {"FILE COPY,,b.txt", cv::RunError::MissingParameter, true, {}},
      {"FILE SETATTR,a.txt,+Q", cv::RunError::BadValue, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FileRun r({"OPTION ERRORTRAP,t", c.line, ":t"});
    r.host.files = {{"a.txt", {kStamp, 0}}, {"old.txt", {0, 0}}};
    r.Go();
    EXPECT_EQ(r.in.trappedError, cv::Code(c.error));
    EXPECT_EQ(r.in.okFlag, c.ok);
    EXPECT_EQ(r.host.calls, c.calls);
  }
}

// With WARNOVERWRITE the existing target keeps its own stamp and attributes, and OkFlag turns
// false.
TEST(FileCommand, CopyWithWarnOverwriteKeepsTheTarget) {
  FileRun r({"FILE COPY,a.txt,old.txt,WARNOVERWRITE"});
  r.host.files = {{"a.txt", {kStamp, 1}}, {"old.txt", {7, 2}}};
  r.Go();
  EXPECT_FALSE(r.in.okFlag);
  EXPECT_EQ(r.host.files["old.txt"].stamp, 7u);
  EXPECT_EQ(r.host.files["old.txt"].attributes, 2u);
}

// A date or time that is missing, or that does not parse (2/30, 25:00), keeps the file's own part,
// and OkFlag stays true. Seconds are stored rounded down to even (07 gives 06). A date outside the
// packed range or a missing file clears OkFlag and leaves the stamp unchanged.
TEST(FileCommand, SetDateReplacesOnlyTheGivenParts) {
  struct Case {
    const char* line;
    bool ok;
    const char* want;  // the stamp afterwards, as yyyy-mm-dd hh:nn:ss
  };
  const std::vector<Case> cases = {
      {"FILE SETDATE,a.txt,2/29/2024,13:14:07", true, "2024-02-29 13:14:06"},
      {"FILE SETDATE,a.txt,2/29/2024", true, "2024-02-29 14:05:06"},
      {"FILE SETDATE,a.txt,,1:02:03 am", true, "2026-10-03 01:02:02"},
      {"FILE SETDATE,a.txt", true, "2026-10-03 14:05:06"},
      {"FILE SETDATE,a.txt,2/30/2024,25:00", true, "2026-10-03 14:05:06"},
      {"FILE SETDATE,a.txt,7/4", true, "2031-07-04 14:05:06"},
      {"FILE SETDATE,a.txt,1/1/1970", false, "2026-10-03 14:05:06"},
      {"FILE SETDATE,missing.txt,1/1/2020", false, "2026-10-03 14:05:06"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FileRun r({c.line});
    r.host.files = {{"a.txt", {kStamp, 0}}};
    r.Go();
    EXPECT_EQ(r.in.errorCode, 0);
    EXPECT_EQ(r.in.okFlag, c.ok);
    auto t = cv::UnpackFileDateTime(r.host.files["a.txt"].stamp);
    ASSERT_TRUE(t);
    EXPECT_EQ(cv::FormatDateTime("yyyy-mm-dd hh:nn:ss", *t, r.in.locale), c.want);
  }
  // The stamp cannot be written: OkFlag false.
  FileRun r({"FILE SETDATE,a.txt,1/1/2020"});
  r.host.files = {{"a.txt", {kStamp, 0}}};
  r.host.stampWriteFails = true;
  r.Go();
  EXPECT_FALSE(r.in.okFlag);
}

// These cases give R as 1, H as 2, S as 4 and A as 32. Letters with no sign are added, and the
// last sign applies until another one appears. A refused character sets BadValue, but the reading
// goes on: "A+ -s" still adds A and clears S.
TEST(FileCommand, SetAttrLetters) {
  struct Case {
    const char* changes;
    uint32_t before;
    uint32_t after;
    cv::RunError error;
  };
  const std::vector<Case> cases = {
      {"+R-A", 32, 1, cv::RunError::None},      {"hs", 0, 6, cv::RunError::None},
      {"", 35, 35, cv::RunError::None},         {"-r", 33, 32, cv::RunError::None},
      {"-HX", 6, 4, cv::RunError::BadValue},     // X is refused, -H still counts
      {"A+ -s", 4, 32, cv::RunError::BadValue},  // the blank is refused
      {"-+R", 0, 1, cv::RunError::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes);
    Script s;
    // The changed value is returned even when a letter was refused.
    EXPECT_EQ(cv::ApplyAttributeChanges(s.in, c.changes, c.before), c.after);
    EXPECT_EQ(s.in.errorCode, cv::Code(c.error));
  }
  // A file whose attributes cannot be read: OkFlag false, and the letters are not read.
  FileRun r({"FILE SETATTR,missing.txt,X"});
  r.Go();
  EXPECT_FALSE(r.in.okFlag);
  EXPECT_EQ(r.in.errorCode, 0);
}

// Missing parents are created one after another. OkFlag reflects only the last MakeDirectory, and
// a trailing backslash makes that last name a separate entry.
TEST(DirectoryCommand, CreateMakesMissingParentsAndReportsTheLastAttempt) {
  struct Case {
    const char* line;
    bool ok;
    std::set<std::string> after;
  };
  const std::vector<Case> cases = {
      {"DIRECTORY CREATE,top\\a\\b\\c", true, {"top", "top\\a", "top\\a\\b", "top\\a\\b\\c"}},
      {"DIRECTORY CREATE,top", false, {"top"}},
      {"DIRECTORY CR,top\\x", true, {"top", "top\\x"}},
      {"DIRECTORY CREATE,top\\x\\", true, {"top", "top\\x", "top\\x\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FileRun r({c.line});
    r.host.directories = {"top"};
    r.Go();
    EXPECT_EQ(r.in.okFlag, c.ok);
    EXPECT_EQ(r.host.directories, c.after);
  }
  // An existing directory with a parent part reports false too.
  FileRun r({"DIRECTORY CREATE,top\\a"});
  r.host.directories = {"top", "top\\a"};
  r.Go();
  EXPECT_FALSE(r.in.okFlag);
}

// OkFlag is false before each run and true after it in every case, although no directory is made
// and the host is never called. "ATE" is found inside CREATE, yet it selects no operation.
TEST(DirectoryCommand, WordsAndMissingParameters) {
  struct Case {
    const char* line;
    cv::RunError error;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"DIRECTORY", cv::RunError::MissingParameter, true},
      {"DIRECTORY CREATE", cv::RunError::MissingParameter, true},
      {"DIRECTORY REMOVE,x", cv::RunError::UnknownOperation, true},
      {"DIRECTORY ATE,x", cv::RunError::UnknownOperation, true},
      {"DIRECTORY CREATE,@NOSUCH()x", cv::RunError::UnknownFunction, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FileRun r({"OPTION ERRORTRAP,t", c.line, ":t"});
    r.in.okFlag = false;
    r.host.directories = {};
    r.Go();
    EXPECT_EQ(r.in.trappedError, cv::Code(c.error));
    EXPECT_EQ(r.in.okFlag, c.ok);
    EXPECT_TRUE(r.host.calls.empty());
  }
}

// The default test host has no file system: the run ends at the command, records the command and
// operation words, and never reaches the next line.
TEST(FileCommand, AHostWithoutAFileSystemEndsTheRun) {
  auto s = RunScript({"FILE COPY,a,b", "%A = reached"});
  EXPECT_EQ(s->in.unavailable, "FILE COPY");
  EXPECT_EQ(s->Var('A'), "");
  auto d = RunScript({"DIRECTORY CREATE,a\\b\\c"});
  EXPECT_EQ(d->in.unavailable, "DIRECTORY CREATE");
}

// HIGH, REALTIME and IDLE are matched in any case and also by leading parts ("H", "real"). "I",
// "TIME", other words and empty text give 32.
TEST(Programs, PriorityNames) {
  struct Case {
    const char* word;
    int32_t priority;
  };
  const std::vector<Case> cases = {
      {"HIGH", 128}, {"high", 128},     {"H", 128},   {"REALTIME", 256}, {"real", 256},
      {"IDLE", 64},  {"iDlE", 64},      {"I", 32},    {"TIME", 32},      {"", 32},
      {"LOW", 32},   {"HIGHREAL", 128}, {"EIDL", 32}, {"normal", 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(cv::PriorityClassFor(c.word), c.priority);
  }
}

// The program name ends at the first blank outside quotes, and its quotes are removed, even those
// inside the name. The parameters start after the following blanks and keep their quotes and
// trailing blanks. An unclosed quote runs to the end of the line.
TEST(Programs, SplitRunLine) {
  struct Case {
    const char* line;
    const char* program;
    const char* parameters;
  };
  const std::vector<Case> cases = {
      {"notepad.exe", "notepad.exe", ""},
      {"notepad.exe a.txt", "notepad.exe", "a.txt"},
      {"cmd.exe /c exit 7", "cmd.exe", "/c exit 7"},
      {"prog   a  b ", "prog", "a  b "},
      {"prog ", "prog", ""},
      {"\"C:\\Program Files\\x.exe\" -a \"b c\"", "C:\\Program Files\\x.exe", "-a \"b c\""},
      {"\"C:\\Program Files\\x.exe\"", "C:\\Program Files\\x.exe", ""},
      {"C:\\a\" b\"\\x.exe p", "C:\\a b\\x.exe", "p"},
      {"\"unclosed name with blanks", "unclosed name with blanks", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    cv::RunLine got = cv::SplitRunLine(c.line);
    EXPECT_EQ(got.program, c.program);
    EXPECT_EQ(got.parameters, c.parameters);
  }
  // The parameters are at most 1024 characters.
  cv::RunLine longLine = cv::SplitRunLine("p " + std::string(2000, 'x'));
  // A longer parameter text is cut to 1024 characters.
  EXPECT_EQ(longLine.parameters.size(), 1024u);
}

}  // namespace
}  // namespace cvtest
