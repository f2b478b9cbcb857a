// @EXT, @NAME and @PATH (pure text) and @ENV through the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "lib/CoreLibraries.h"

namespace cvtest {
namespace {

// @EXT keeps at most three characters after the last dot, so html gives htm and .profile gives
// pro. Only a backslash or a drive colon ends the path: dir/file.txt has no path, and C: alone is
// one. @NAME is what lies between the path and the last dot.
TEST(PathFunctions, PartsOfAFileName) {
  struct Case {
    const char* name;
    const char* ext;
    const char* base;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"C:\\dir\\file.html", "htm", "file", "C:\\dir\\"},
      {"archive.tar.gz", "gz", "archive.tar", ""},
      {"C:\\dir.x\\file", "", "file", "C:\\dir.x\\"},
      {"file.", "", "file", ""},
      {"C:\\dir\\file.tar.gz", "gz", "file.tar", "C:\\dir\\"},
      {"C:\\dir\\.profile", "pro", "", "C:\\dir\\"},
      {"C:file", "", "file", "C:"},
      {"C:file.txt", "txt", "file", "C:"},
      {"", "", "", ""},
      {"\\\\server\\share\\a.b\\", "", "", "\\\\server\\share\\a.b\\"},
      {"dir/file.txt", "txt", "dir/file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script s;
    s.Var('A') = c.name;
    EXPECT_EQ(s.Param("@EXT(%A)"), c.ext);
    EXPECT_EQ(s.Param("@NAME(%A)"), c.base);
    EXPECT_EQ(s.Param("@PATH(%A)"), c.path);
    EXPECT_EQ(s.in.errorCode, 0);
  }
}

// Answers three names and clears the value for any other. The two long values sit on either side
// of the length that @ENV still returns.
class EnvHost : public TestHost {
 public:
  cv::HostOutcome EnvironmentValue(const std::string& name, std::string& value) override {
    if (name == "SHORT")
      value = "value";
    else if (name == "LONG254")
      value = std::string(254, 'x');
    else if (name == "LONG255")
      value = std::string(255, 'x');
    else
      value.clear();
    return cv::HostOutcome::Done;
  }
};

TEST(EnvFunction, ValueOrEmpty) {
  struct Case {
    const char* line;
    size_t length;
  };
  const std::vector<Case> cases = {
      {"@ENV(SHORT)", 5},     {"@ENV(NOSUCH)", 0},  {"@ENV()", 0},
      {"@ENV(LONG254)", 254}, {"@ENV(LONG255)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EnvHost host;
    cv::Interp in(host);
    cv::InstallCoreLibraries(in);
    cv::InitInterpreter(in, "prog", 2);
    // Positions count from 1, so the whole call is read as one parameter.
    in.cursor.line = c.line;
    in.cursor.pos = 1;
    // A 255-character value comes back empty, just as an unknown name does.
    EXPECT_EQ(cv::NextParam(in).size(), c.length);
  }
  // A host without an environment ends the run.
  auto s = RunScript({"%A = @ENV(PATH)"});
  EXPECT_EQ(s->in.unavailable, "@ENV");
}

}  // namespace
}  // namespace cvtest
