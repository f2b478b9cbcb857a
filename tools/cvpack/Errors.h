// How cvpack's commands fail: an exception that main turns into a message on stderr and
// an exit status (2 for a wrong command line, 1 for everything else).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace cvpack {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

class CommandError : public std::runtime_error {
 public:
  CommandError(const std::string& message, int exitCode)
      : std::runtime_error(message), exitCode_(exitCode) {}
  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

[[noreturn]] inline void FailUsage(const std::string& message) {
  throw CommandError(message, kExitUsage);
}

[[noreturn]] inline void Fail(const std::string& message) {
  throw CommandError(message, kExitFailure);
}

// Writes "cvpack: warning: message" to stderr.
inline void Warn(const std::string& message) {
  std::fprintf(stderr, "cvpack: warning: %s\n", message.c_str());
}

}  // namespace cvpack
