// The window, message and mouse functions: @WINEXISTS (with the MDI child search),
// @WINPOS, @WINACTIVE, @WINTEXT, @WINCLASS, @WINATPOINT, @SENDMSG, @STRBUF and
// @MOUSEPOS.
#include <cstring>
#include <string>
#include <vector>

#include "desktop/WindowRefs.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv::desktop {
namespace {

// Class names and MDI child titles are read up to 127 characters.
constexpr int kNameRoom = 128;

// --- MDI child search --------------------------------------------------------------------
struct ChildSearch {
  const char* wanted;  // not owned
  bool byClass;        // class name, else title
  char* scratch;       // not owned: at least kNameRoom bytes
  HWND found = nullptr;
};

// Children are enumerated at every depth in the window system's order; the first match
// ends the enumeration.  Nothing here can throw.
BOOL CALLBACK MatchChild(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<ChildSearch*>(data);
  search.scratch[0] = '\0';
  if (search.byClass)
    GetClassNameA(child, search.scratch, kNameRoom);
  else
    GetWindowTextA(child, search.scratch, kNameRoom);
  if (std::strcmp(search.scratch, search.wanted) != 0) return TRUE;
  search.found = child;
  return FALSE;
}

HWND FindDescendant(HWND parent, const char* wanted, bool byClass, char* scratch) {
  ChildSearch search{wanted, byClass, scratch};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The MDI child of that exact title inside the first "MDIClient" below the frame.  The
// names are read into the shared text buffer (or a buffer of our own without one).
HWND FindMdiChild(HWND frame, const std::string& title) {
  char own[kNameRoom];
  char* scratch = SharedTextBuffer() ? SharedTextBuffer() : own;
  HWND client = FindDescendant(frame, "MDIClient", true, scratch);
  if (!client) return nullptr;
  return FindDescendant(client, title.c_str(), false, scratch);
}

void WinExists(Interp& in, std::string& r) {
  std::string reference = NextArg(in);
  std::string child = NextArg(in);
  HWND window = FindTargetWindow(in, reference);
  if (window && !child.empty()) window = FindMdiChild(window, child);
  if (window) r = HandleText(window);
}

// --- @WINPOS -------------------------------------------------------------------------------
void WinPos(Interp& in, std::string& r) {
  std::string reference = NextArg(in);
  std::string letters = UpperAscii(NextArgView(in));
  HWND window = FindTargetWindow(in, reference);
  if (!window || letters.empty()) {
    in.okFlag = false;
    return;
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  int32_t value = kInvalidNumber;
  for (char letter : letters) {
    if (HasError(in)) break;
    bool known = true;
    switch (letter) {
      case 'L':
        value = rect.left;
        break;
      case 'T':
        value = rect.top;
        break;
      case 'W':
        value = rect.right - rect.left;
        break;
      case 'H':
        value = rect.bottom - rect.top;
        break;
      case 'S': {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(window, &placement);
        value = static_cast<int32_t>(placement.showCmd);
        break;
      }
      default:
        known = false;
        SetError(in, RunError::BadValue);
        break;
    }
    AppendField(in, r, IntToText(value));
    if (!known) break;
  }
  in.okFlag = value > kInvalidNumber;
}

// --- @WINACTIVE, @WINTEXT, @WINCLASS ---------------------------------------------------
std::string ClassName(HWND window) {
  char name[kNameRoom] = "";
  int got = GetClassNameA(window, name, kNameRoom);
  return std::string(name, static_cast<size_t>(got > 0 ? got : 0));
}

// The title asked from the window itself (it answers for its own controls too), of any
// length; the messages wait for the window's answer.
std::string AskedTitle(HWND window) {
  LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  LRESULT got =
      SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  size_t size = got > 0 ? std::min(static_cast<size_t>(got), text.size() - 1) : 0;
  return std::string(text.data(), strnlen(text.data(), size));
}

// Each letter adds an item: C the class name, I the "%" handle, N the title; any other
// letter adds the item of the letter before it again.
void DescribeWindow(Interp& in, HWND window, std::string_view letters, std::string& r) {
  if (!window) return;
  std::string item;
  bool haveItem = false;
  for (char letter : letters) {
    switch (UpperChar(letter)) {
      case 'C':
        item = ClassName(window);
        break;
      case 'I':
        item = HandleText(window);
        break;
      case 'N':
        item = AskedTitle(window);
        break;
      default:
        if (!haveItem) continue;
        break;
    }
    haveItem = true;
    AppendField(in, r, item);
  }
}

void WinActive(Interp& in, std::string& r) {
  std::string letters = NextArgOrDefault(in, "N");
  DescribeWindow(in, GetForegroundWindow(), letters, r);
}

void WinText(Interp& in, std::string& r) {
  std::string reference = NextArg(in);
  DescribeWindow(in, FindTargetWindow(in, reference), "N", r);
}

void WinClass(Interp& in, std::string& r) {
  std::string reference = NextArg(in);
  DescribeWindow(in, FindTargetWindow(in, reference), "C", r);
}

// --- @WINATPOINT, @MOUSEPOS --------------------------------------------------------------
void WinAtPoint(Interp& in, std::string& r) {
  int32_t x = NextArgInt(in);
  const bool xNumber = in.okFlag;
  int32_t y = NextArgInt(in);
  if (!xNumber || !in.okFlag) {
    SetError(in, RunError::BadValue);
    return;
  }
  r = HandleText(WindowFromPoint(POINT{x, y}));
}

void MousePos(Interp& in, std::string& r) {
  std::string letters = UpperAscii(NextArgOrDefault(in, "XY"));
  POINT at{};
  GetCursorPos(&at);
  for (char letter : letters) {
    if (letter == 'X') AppendField(in, r, IntToText(at.x));
    if (letter == 'Y') AppendField(in, r, IntToText(at.y));
  }
}

// --- @SENDMSG, @STRBUF ---------------------------------------------------------------------
// Room for a text parameter: a message that writes text into it (told a larger limit
// than the text) writes into memory of ours.
constexpr size_t kParameterRoom = 0x10000;

struct MessageParameter {
  LPARAM value = 0;
  int32_t number = 0;  // the value scripts compare (a text's copy never matches)
  std::vector<char> text;
};

// A text starting with one of "$-0123456789" is a number (TextToInt); any other text is
// passed as the address of a zero-terminated copy.
void ReadParameter(const std::string& text, MessageParameter& p) {
  if (std::strchr("$-0123456789", text.front()) != nullptr) {
    p.number = TextToInt(text);
    p.value = static_cast<LPARAM>(p.number);
    return;
  }
  p.text.assign(std::max(text.size() + 1, kParameterRoom), '\0');
  std::memcpy(p.text.data(), text.data(), text.size());
  p.value = reinterpret_cast<LPARAM>(p.text.data());
  p.number = 0;
}

void SendMsg(Interp& in, std::string& r) {
  std::string reference = NextArg(in);
  int32_t message = NextArgInt(in);
  std::string first = NextArg(in);
  std::string second = NextArg(in);
  HWND window = FindTargetWindow(in, reference);
  if (!window || message <= 0 || first.empty() || second.empty()) return;
  MessageParameter w, l;
  ReadParameter(first, w);
  ReadParameter(second, l);
  const int32_t buffer = SharedTextAddress();
  const bool intoBuffer = l.text.empty() && buffer != 0 && l.number == buffer;
  LRESULT answer =
      SendMessageA(window, static_cast<UINT>(message), static_cast<WPARAM>(w.value),
                   intoBuffer ? reinterpret_cast<LPARAM>(SharedTextBuffer()) : l.value);
  if (intoBuffer) {
    const char* text = SharedTextBuffer();
    r.assign(text, strnlen(text, kSharedTextSize));
  } else {
    r = IntToText(static_cast<int32_t>(answer));
  }
}

void StrBuf(Interp& in, std::string& r) {
  NextArgView(in);
  r = IntToText(SharedTextAddress());
}

}  // namespace

constexpr FunctionRow kWindowFunctions[] = {
    {Fn::WinExists, WinExists}, {Fn::WinPos, WinPos},     {Fn::WinActive, WinActive},
    {Fn::WinText, WinText},     {Fn::WinClass, WinClass}, {Fn::WinAtPoint, WinAtPoint},
    {Fn::SendMsg, SendMsg},     {Fn::StrBuf, StrBuf},     {Fn::MousePos, MousePos},
};

void InstallWindowFunctions(Interp& in) { InstallFunctions(in, kWindowFunctions); }

}  // namespace cv::desktop
