// Function evaluation: find the name, run the function, splice its result into the line.
#include "interp/Evaluate.h"

#include <cstring>

#include "interp/Scanner.h"

namespace cv {
namespace {

// Longest name worth looking up: no packed table or library name is longer.
constexpr int32_t kMaxName = 96;

void CallExtensionFunction(Interp& in, ExtensionLibrary& lib, std::string& result) {
  std::string block = BuildExtArgBlock(in, true);
  bool gotResult = false;
  int32_t status = 0;
  if (!lib.CallFunction(block, result, gotResult, status)) {
    SetError(in, RunError::ExtensionFault);
    if (!gotResult) result.clear();
    return;
  }
  in.okFlag = status >= 0;
  if (status > 0) in.errorCode = status;
}

// The table row of an upper-cased name, through the run's small cache.  A slot holds
// one name by its exact length and characters.
Fn FindFunction(Interp& in, const char* name, size_t len) {
  if (len == 0 || len > FunctionNameCache::kMaxName) {
    return LookupFunction(std::string_view(name, len));
  }
  size_t slot = (len * 31 + static_cast<unsigned char>(name[0]) * 7 +
                 static_cast<unsigned char>(name[len - 1])) %
                FunctionNameCache::kSlots;
  FunctionNameCache::Entry& e = in.functionNames.entries[slot];
  if (e.length == len) {
    size_t k = 0;
    while (k < len && e.name[k] == name[k]) ++k;
    if (k == len) return e.fn;
  }
  e.fn = LookupFunction(std::string_view(name, len));
  std::memcpy(e.name, name, len);
  e.length = static_cast<uint8_t>(len);
  return e.fn;
}

}  // namespace

void EvaluateFunction(Interp& in) {
  CommandCursor& c = in.cursor;
  const int32_t at = c.pos;
  const int32_t len = c.Len();
  if (in.unexpectedError || in.callDepth >= kMaxCallDepth) {
    // Too deep, or the line is being abandoned: nothing more is evaluated, and the
    // scans that are open end at the end of the line.
    RaiseUnexpectedError(in);
    c.pos = len;
    return;
  }
  int32_t open = len;
  if (at + 2 < len) {
    const char* data = c.line.data();
    const void* found = std::memchr(data + at + 1, '(', static_cast<size_t>(len - at - 2));
    if (found) open = static_cast<int32_t>(static_cast<const char*>(found) - data) + 1;
  }
  if (open >= len) {
    SetError(in, RunError::MissingParenthesis);
    c.pos = len;
    return;
  }
  const int32_t nameLen = open - at - 1;
  char name[kMaxName];
  Fn fn = Fn::None;
  if (nameLen <= kMaxName) {
    for (int32_t k = 0; k < nameLen; ++k) name[k] = UpperChar(c.line[static_cast<size_t>(at + k)]);
    fn = FindFunction(in, name, static_cast<size_t>(nameLen));
  }
  c.pos = open;
  std::string result;
  ++in.callDepth;  // the arguments may hold calls of their own
  if (fn != Fn::None) {
    FunctionHandler handler = in.functions[static_cast<size_t>(fn)];
    if (handler)
      handler(in, result);
    else
      Unavailable(in, std::string("@") + FunctionName(fn));
  } else {
    SetError(in, RunError::UnknownFunction);
    if (nameLen <= static_cast<int32_t>(kExtensionNameLength)) {
      std::string_view upper(name, static_cast<size_t>(nameLen));
      for (auto& lib : in.extensionLibraries) {
        if (!EqualsIgnoreCase(upper, lib->name)) continue;
        ClearError(in);
        CallExtensionFunction(in, *lib, result);
        break;
      }
    }
  }
  --in.callDepth;
  // Splice: the text from "@" through the read position becomes the result.
  size_t from = static_cast<size_t>(at - 1);
  size_t count = static_cast<size_t>(c.pos - at + 1);
  if (c.line.size() - count + result.size() > in.maxTextLength) {
    RaiseUnexpectedError(in);  // the line would outgrow its 32-bit positions
    c.pos = c.Len() + 1;
    return;
  }
  Splice(c.line, from, count, result);
  c.pos = at + static_cast<int32_t>(result.size()) - 1;
}

void AppendField(const Interp& in, std::string& result, std::string_view item) {
  if (result.empty()) {
    result.assign(item);
  } else {
    result += in.fieldSeparator;
    result.append(item);
  }
}

std::string BuildExtArgBlock(Interp& in, bool forFunction) {
  const size_t size = static_cast<size_t>(in.extBufferSize > 0 ? in.extBufferSize : 0);
  std::string block;
  int32_t read = 0;
  do {
    std::string_view arg = forFunction ? NextArgView(in) : NextParamView(in);
    ++read;
    size_t room = size > block.size() ? size - block.size() : 0;
    if (arg.size() + 1 > room) {
      // Cut so that the zero byte is the block's last byte; read nothing more.
      if (room > 0) block.append(arg.substr(0, room - 1));
      block.push_back('\0');
      break;
    }
    block.append(arg);
    block.push_back('\0');
  } while (read < in.extArgCount && block.size() < size);
  if (block.size() < size) block.resize(size, '\0');
  return block;
}

}  // namespace cv
