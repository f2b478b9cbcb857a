// The parts of a file name (@EXT, @NAME, @PATH), pure text, and @ENV through the host.
#include "functions/Functions.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// Where the name begins: after the last backslash or colon (0 when there is none).
size_t NameStart(std::string_view path) {
  size_t sep = path.find_last_of("\\:");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

// The position of the extension's dot inside the name part, or npos.
size_t ExtensionDot(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < NameStart(path)) return std::string_view::npos;
  return dot;
}

constexpr size_t kExtensionLength = 3;

void Ext(Interp& in, std::string& r) {
  std::string_view path = NextArgView(in);
  size_t dot = ExtensionDot(path);
  if (dot != std::string_view::npos) r.assign(path.substr(dot + 1, kExtensionLength));
}

void Name(Interp& in, std::string& r) {
  std::string_view path = NextArgView(in);
  size_t start = NameStart(path);
  size_t dot = ExtensionDot(path);
  r.assign(
      path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
}

void Path(Interp& in, std::string& r) {
  std::string_view path = NextArgView(in);
  r.assign(path.substr(0, NameStart(path)));
}

// Longer values are given as empty.
constexpr size_t kMaxEnvironmentValue = 254;

void Env(Interp& in, std::string& r) {
  std::string name = NextArg(in);
  std::string value;
  switch (in.host->EnvironmentValue(name, value)) {
    case HostOutcome::Unavailable:
      Unavailable(in, "@ENV");
      return;
    case HostOutcome::Failed:
      return;
    case HostOutcome::Done:
      if (value.size() <= kMaxEnvironmentValue) r = std::move(value);
      return;
  }
}

}  // namespace

constexpr FunctionRow kPathFunctions[] = {
    {Fn::Ext, Ext},
    {Fn::Name, Name},
    {Fn::Path, Path},
    {Fn::Env, Env},
};

void InstallPathFunctions(Interp& in) { InstallFunctions(in, kPathFunctions); }

}  // namespace cv
