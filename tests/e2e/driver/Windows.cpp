// Finding top-level windows by caption and reading their controls.  Everything here
// works across processes: texts are read with WM_GETTEXT (GetWindowText returns ""
// for another process's controls), and a hidden window never counts, because a box
// that has just been closed can still be found for a moment.  A text that cannot be
// read is a failure of the command that prints it, never an empty text.
#include <algorithm>
#include <cctype>

#include "Drive.h"

namespace drive {
namespace {

constexpr DWORD kPollMs = 20;
// How long a read may wait for the program's answer: a busy program answers late, and
// a late answer must not be read as an empty text.
constexpr DWORD kReadTimeoutMs = 10000;

struct Search {
  const Target* target;
  HWND found = nullptr;
};

bool Matches(HWND hwnd, const Target& target) {
  if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return false;
  if (target.pid != 0) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != target.pid) return false;
  }
  if (!target.className.empty() && !IEquals(ClassOf(hwnd), target.className)) return false;
  char caption[512] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);  // top-level captions are readable
  if (target.caption != caption) return false;
  // An owner window of the same caption is disabled while its box is open; a
  // zero-sized helper window never is what a user looks at.
  RECT r;
  GetWindowRect(hwnd, &r);
  return r.right > r.left && r.bottom > r.top;
}

BOOL CALLBACK SearchTop(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!Matches(hwnd, *search->target)) return TRUE;
  search->found = hwnd;  // the first match is the top of the Z order
  return FALSE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  auto* children = reinterpret_cast<std::vector<Child>*>(param);
  if (!IsWindowVisible(hwnd)) return TRUE;
  Child c;
  c.hwnd = hwnd;
  c.className = ClassOf(hwnd);
  c.id = GetDlgCtrlID(hwnd);
  c.textRead = ReadWindowText(hwnd, c.text, kReadTimeoutMs);
  c.style = GetWindowLongA(hwnd, GWL_STYLE);
  GetWindowRect(hwnd, &c.rect);
  children->push_back(c);
  return TRUE;
}

}  // namespace

std::string WithoutAmpersands(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch != '&') out += ch;
  }
  return out;
}

HWND WaitFor(const Options& o) {
  HWND hwnd = WaitForTarget(o.target);
  if (!hwnd) {
    Fail(Format("no visible window \"%s\"%s after %lu ms", o.target.caption.c_str(),
                o.target.pid ? Format(" of process %lu", o.target.pid).c_str() : "",
                o.target.timeoutMs));
  }
  return hwnd;
}

bool IEquals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string ClassOf(HWND hwnd) {
  char name[256] = "";
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

bool ReadWindowText(HWND hwnd, std::string& text, DWORD timeoutMs) {
  // The length first, then the text into a buffer with room for more: the program may
  // change the text between the two messages, and a buffer sized for the old length
  // would cut a longer new text.  One WM_GETTEXT is one look at the text, so a text
  // that leaves room in the buffer is whole; a full buffer is read again, twice as big.
  const DWORD start = GetTickCount();
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, timeoutMs, &length))
    return false;
  for (size_t size = length + 2;; size *= 2) {
    const DWORD used = GetTickCount() - start;
    if (used >= timeoutMs) return false;
    std::string read(size, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(read.data()),
                             SMTO_NORMAL, timeoutMs - used, &copied))
      return false;
    if (copied + 1 < size) {
      read.resize(copied);
      text = std::move(read);
      return true;
    }
  }
}

std::string WindowText(HWND hwnd) {
  std::string text;
  ReadWindowText(hwnd, text, kReadTimeoutMs);
  return text;
}

std::string NormaliseLineBreaks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A text on one line: a line break (CR LF, CR or LF) as "\n", a tab as "\t".
std::string OneLine(const std::string& text) {
  std::string out;
  for (char ch : NormaliseLineBreaks(text)) {
    if (ch == '\n')
      out += "\\n";
    else if (ch == '\t')
      out += "\\t";
    else
      out += ch;
  }
  return out;
}

HWND FindTarget(const Target& target) {
  Search search{&target};
  EnumWindows(SearchTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForTarget(const Target& target) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HWND hwnd = FindTarget(target)) return hwnd;
    if (GetTickCount() - start >= target.timeoutMs) return nullptr;
    Sleep(kPollMs);
  }
}

bool WaitUntilGone(HWND hwnd, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (IsWindow(hwnd) && IsWindowVisible(hwnd)) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
  return true;
}

std::vector<Child> VisibleChildren(HWND top) {
  std::vector<Child> children;
  EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&children));
  for (Child& c : children) {
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&c.rect), 2);
  }
  std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    if (a.rect.top != b.rect.top) return a.rect.top < b.rect.top;
    return a.rect.left < b.rect.left;
  });
  return children;
}

HWND FindButton(HWND top, const std::string& which) {
  bool byId = !which.empty() && std::all_of(which.begin(), which.end(), [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch));
  });
  for (const Child& c : VisibleChildren(top)) {
    if (!IEquals(c.className, "Button")) continue;
    if (byId ? c.id == std::stoi(which)
             : IEquals(WithoutAmpersands(c.text), WithoutAmpersands(which))) {
      return c.hwnd;
    }
  }
  return nullptr;
}

}  // namespace drive
