// How cvpack's commands fail: an exception that main turns into a message on stderr and
// an exit status (2 for a wrong command line or a command that would write over one of its
// own inputs, 1 for everything else).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace cvpack {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

class CommandError : public std::runtime_error {
 public:
  CommandError(const std::string& message, int exitCode, bool showUsage)
      : std::runtime_error(message), exitCode_(exitCode), showUsage_(showUsage) {}
  int ExitCode() const { return exitCode_; }
  bool ShowUsage() const { return showUsage_; }

 private:
  int exitCode_;
  bool showUsage_;
};

// A command line that cvpack does not take: the message, then the usage.
[[noreturn]] inline void FailUsage(const std::string& message) {
  throw CommandError(message, kExitUsage, true);
}

// A command that cvpack refuses to run as given (an output that is one of its inputs).
[[noreturn]] inline void Refuse(const std::string& message) {
  throw CommandError(message, kExitUsage, false);
}

[[noreturn]] inline void Fail(const std::string& message) {
  throw CommandError(message, kExitFailure, false);
}

// Writes "cvpack: warning: message" to stderr.
inline void Warn(const std::string& message) {
  std::fprintf(stderr, "cvpack: warning: %s\n", message.c_str());
}

}  // namespace cvpack
