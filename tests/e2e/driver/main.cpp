// cvdrive: the end-to-end tests' hands and eyes.  It drives another program's windows
// the way a user would, through the real Win32 API.
//
//   cvdrive [-p PID] [-c CLASS] [-t MS] COMMAND ARGS...
//   cvdrive script FILE
//
// -p only looks at windows of process PID, -c only at windows of that class, -t sets
// how long a wait may take (default 10000 ms).  Window commands first wait for the
// visible, enabled top-level window whose caption is CAPTION:
//
//   box CAPTION            prints its controls from top to bottom: "text LINE" for each
//                          line of a static text, "edit TEXT", "button ID TEXT",
//                          "child CLASS ID TEXT"
//   rect CAPTION           prints "client W H", "outer W H", "screen W H" (the screen's
//                          size), "at X Y" (the window's place on it) and the controls'
//                          places in client pixels: "text X Y W H", "edit X Y W H",
//                          "button ID X Y W H"
//   style CAPTION          prints "edit password C|none limit N selection A-B" and
//                          "button ID default|push|other"
//   owner CAPTION          prints the owner window: "owner pid N", "owner class C",
//                          "owner caption T", "owner visible 0|1" (or "owner none")
//   taskbar                waits until a window of the program (-p) has a button on
//                          the task bar by the shell's rule (shown, top-level, no owner
//                          or WS_EX_APPWINDOW, no tool window), then prints "button
//                          TEXT" for each, TEXT being the window's caption, which its
//                          button shows ("button none" after the timeout)
//   screenrect CAPTION     prints "X Y W H", the window's place on the screen
//   press CAPTION BUTTON   clicks a button (BM_CLICK), named by id or by text without
//                          "&", and waits until the window has gone
//   click CAPTION BUTTON   the same with the mouse
//   type CAPTION TEXT      types TEXT as key presses into the window and waits until
//                          its edit field's text ends with TEXT
//   settext CAPTION TEXT   puts TEXT into the window's edit field (WM_SETTEXT)
//   enter|escape CAPTION   presses that key in the window and waits until it has gone
//   close CAPTION          the close box (SC_CLOSE); waits until the window has gone
//   gone CAPTION           waits until no such window is left
//   quit CLASS             posts WM_CLOSE to every top-level window of that class, shown
//                          or hidden, waits until the processes that own them have
//                          ended and prints "ended N", the number of those processes
//                          (a program that ours started in the background, such as a
//                          help engine, would otherwise outlive the run)
//
// Dialog windows, read (recursively: the buttons of a radio group's own window and a
// combo box's edit field too; hidden controls as well):
//   controls CAPTION       one line per control in Z order (the order of creation, and
//                          the Tab order), each control followed by those inside it:
//                          "CLASS id ID in PARENTID at X Y size W H visible 0|1
//                          enabled 0|1 text TEXT" (X Y in the window's client pixels;
//                          PARENTID 0 for the window itself; line breaks in TEXT shown
//                          as "\n", tabs as "\t"), then lines of its kind, indented by
//                          two blanks (no font: under Wine WM_GETFONT from another
//                          process always answers 0):
//                            Button: "button push|default|check|3state|radio|group|other
//                              check N" (BM_GETCHECK)
//                            Edit: "edit password C|#N|none multiline 0|1 readonly 0|1"
//                            ListBox: "listbox count N selection I sorted 0|1", then
//                              "item I TEXT" for each item
//                            ComboBox: "combo simple|dropdown|dropdownlist count N
//                              selection I sorted 0|1 dropped 0|1", then "item I TEXT"
//                              (its text is the edit field's, or the chosen item's)
//                            Static: "static left|center|right|icon|bitmap|other
//                              nowrap 0|1 notify 0|1"
//                            msctls_progress32: "progress POS range LOW HIGH"
//                            msctls_statusbar32: "status parts N" (its text is part 0)
//   window CAPTION         one fact a line: "client W H", "outer W H", "at X Y",
//                          "sysmenu 0|1", "minbox 0|1", "maxbox 0|1", "sizable 0|1",
//                          "toolwindow 0|1", "topmost 0|1", "acceptfiles 0|1",
//                          "state normal|minimized|maximized", "captionbar N" (the
//                          system's caption height), "ppi N" (the screen's pixels an inch)
//   focused CAPTION        where the keyboard is: "focus CLASS id ID in PARENTID", "focus
//                          window", "focus none" or "focus elsewhere CLASS"
//
// Dialog windows, acted on; these do not wait for the window to go.  * marks the
// ones that use the keyboard or the mouse and so need the foreground window:
//   push CAPTION BUTTON    BM_CLICK on a visible, enabled button (id, or text without
//                          "&"), in any container; waits (1 s at most) until handled
//   clickat CAPTION X Y [left|right|middle]
//                        * a mouse click at the window's client point X Y
//   keys CAPTION KEY...  * presses keys in the window, one after the other: tab, enter,
//                          escape, space, up, down, left, right, home, end, pageup,
//                          pagedown, delete, insert, backspace, apps, f1..f24, a letter
//                          or digit, or keys held together such as shift+tab, alt+f4
//   choose CAPTION ID INDEX
//                        * clicks item INDEX (from 0) of list box ID, scrolled into
//                          view; for a combo box opens its list with a click on its
//                          button and clicks the item; then waits for that selection
//   focus CAPTION ID     * clicks the centre of control ID and waits until the keyboard
//                          is there (the click pushes a button and opens a drop-down
//                          list combo box's list, as it would for a user)
//   closebox CAPTION       the close box (WM_SYSCOMMAND SC_CLOSE), posted
//   menu ITEMINDEX       * waits for an open popup menu (class #32768) of the program
//                          and chooses item ITEMINDEX (from 0, separators not counted)
//                          with Down presses and Enter; waits until it has closed
//   tray CAPTION CLASS ID MOUSEMSG
//                          posts WM_USER (ID, MOUSEMSG) to the window of class CLASS
//                          inside the window (hidden ones too), else to a top-level or
//                          message-only window of that class of the same process: a
//                          tray icon's callback, e.g. MOUSEMSG 0x202 for a left click
//   move CAPTION X Y       moves the window's top left corner to the screen point X Y
//                          and waits until it is there
//   sysstate CAPTION minimize|maximize|restore
//                          WM_SYSCOMMAND, then waits until the window is in that state
//   cursorat CAPTION X Y * moves the pointer to the client point X Y and prints the
//                          cursor's shape: "cursor arrow|wait|cross|hand|ibeam|
//                          appstarting|no|sizeall|help|other|hidden" (the program's
//                          own handles of those shapes are learnt by a thread of the
//                          driver's in it that calls LoadCursor: Win64 programs only)
//   drop CAPTION X Y FILE...
//                          drops the files (Windows paths) at client point X Y as the
//                          shell does: WM_DROPFILES to the window there that takes
//                          files (WS_EX_ACCEPTFILES, it or a parent), the point in its
//                          client pixels; the DROPFILES block is written into the
//                          program's memory, since Wine does not carry it across
//                          processes (each drop leaves its block there: a page)
//
//   pixel CAPTION X Y      the colour the screen shows at the window's client point X Y:
//                          "rgb R G B" (the window must not be covered there)
//
// A program file as the shell sees it (ProgramFiles.cpp):
//   icons PATH [SIZE...]   "icons N", the number of icons ExtractIconEx finds; then for the
//                          first one "large W H rgb R G B" and "small W H rgb R G B" (its
//                          size and the colour at its centre, drawn over white); then for
//                          each SIZE the image the shell picks for it: "size S: W H rgb R G B"
//
// The process behind a window (Processes.cpp):
//   priority CAPTION       prints "priority N", the priority class of the window's
//                          process (64 idle, 32 normal, 128 high, 256 real-time)
//   showstate CAPTION      prints "showstate normal|minimized|maximized"
// The desktop, read independently of the program (DesktopFiles.cpp; "programs:" in front of
// a path is the start menu's Programs folder):
//   exists PATH            waits (-t) until the file or folder exists: "exists", or
//                          "missing" when the time is up (-t 0 looks once)
//   shortcut PATH          the shortcut file read through the shell's link object:
//                          "target T", "icon FILE INDEX", "arguments A", "directory D"
//   clipboard              "clipboard [TEXT]" (CR, LF, tab shown as \r, \n, \t), or
//                          "clipboard none" when it holds no text
//   setclipboard [TEXT]    empties the clipboard and puts TEXT on it, if given
//
// Process commands:
//   launch CMDLINE         starts CMDLINE exactly as given, prints "pid N", waits for the
//                          program to end and prints "exit CODE"; after the timeout
//                          (-t, default 60000 ms) ends it, prints "timeout", exits 3
//   kill PID               ends a process that launch started
//   windows                lists the visible top-level windows (for failure reports)
//   hold                   keeps the virtual desktop open until it is ended: Wine closes
//                          the desktop a second after its last program ended and starts
//                          it again (explorer.exe) in the next program that needs it,
//                          where it inherits that program's output and holds it open
//
// Other programs' windows (use -p 0 for a program the script did not start):
//   edittext CAPTION       "text TEXT": the text of the window's first Edit control
//                          (line breaks as "\n", tabs as "\t")
//   winstate CAPTION       the window, shown or hidden (waits until it exists): "visible
//                          0|1", "state normal|minimized|maximized", "topmost 0|1",
//                          "at X Y", "size W H", "handle N"
//   mousepos             * "mouse X Y": the pointer's place on the screen
//   foreground           * "foreground CLASS CAPTION" of the foreground window
//
// A script runs many commands in one process (starting a Wine process costs much more
// than a command).  FILE holds one command a line, its words separated by tabs,
// options first; "#" starts a comment line.  Two commands exist only there:
//   start CMDLINE          starts the program; later window commands look only at its
//                          windows (unless -p says otherwise); prints "pid N"; another
//                          program may start once the last one has ended
//   wait                   waits (-t, default 10000 ms) for it to end; prints "exit CODE"
//   spawn CMDLINE          starts a program beside it (another program to be driven,
//                          such as notepad) and waits until it shows a window;
//                          prints nothing; the script ends it, if it still runs, at the end
// Before the output of each command the script prints a line of the character 0x1E
// followed by the command's line number.  At the first failure, and when the program
// is still running at the end, the script lists the windows on stderr, ends the
// program and exits 1.
//
// Exit status: 0 done, 1 the command failed (reason on stderr), 2 usage error, 4 (script)
// a program that the script starts before its first program has run ended while Wine was
// still starting it, before any code of its own ran (CreateProcess fails with 1359,
// ERROR_INTERNAL_ERROR): nothing of the scenario has happened yet.
#include <fcntl.h>
#include <io.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "Drive.h"

namespace drive {

int Fail(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "cvdrive: %s\n", why.c_str());
  return 1;
}

void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list list;
  va_start(list, format);
  std::vsnprintf(buffer, sizeof buffer, format, list);
  va_end(list);
  return buffer;
}

namespace {

constexpr DWORD kDefaultLaunchTimeoutMs = 60000;
constexpr DWORD kDefaultExitTimeoutMs = 10000;

// The program a script started (script mode only).
struct Started {
  HANDLE process = nullptr;
  DWORD pid = 0;
  std::vector<HANDLE> beside;  // programs started with spawn
};

constexpr int kDiedStarting = 4;

// Creates the process; on failure reports why and returns false with the error in *error.
// Under Wine, ERROR_INTERNAL_ERROR means that the new process ended before Wine had
// finished starting it (no exit status of its own, no code of its own run).
bool Create(const std::string& commandLine, PROCESS_INFORMATION& pi, DWORD* error) {
  std::string line = commandLine;  // CreateProcessA may write into it
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                     &pi)) {
    CloseHandle(pi.hThread);
    return true;
  }
  *error = GetLastError();
  Fail(Format("cannot start %s (error %lu%s)", commandLine.c_str(), *error,
              *error == ERROR_INTERNAL_ERROR ? ": it ended while Wine was starting it" : ""));
  return false;
}

HANDLE Start(const std::string& commandLine, DWORD* pid, DWORD* error) {
  PROCESS_INFORMATION pi{};
  if (!Create(commandLine, pi, error)) return nullptr;
  *pid = pi.dwProcessId;
  PrintLine(Format("pid %lu", pi.dwProcessId));
  std::fflush(stdout);
  return pi.hProcess;
}

// Waits for the process to end and prints its exit code; false after the timeout.
bool WaitForExit(HANDLE process, DWORD timeoutMs) {
  if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  PrintLine(Format("exit %lu", code));
  return true;
}

int Launch(const Options& o) {
  DWORD pid = 0, error = 0;
  HANDLE process = Start(o.args[1], &pid, &error);
  if (!process) return 1;
  int status = 0;
  if (!WaitForExit(process, o.timeoutGiven ? o.target.timeoutMs : kDefaultLaunchTimeoutMs)) {
    TerminateProcess(process, 1);  // ours: started above
    PrintLine("timeout");
    status = 3;
  }
  CloseHandle(process);
  return status;
}

int Kill(const Options& o) {
  DWORD pid = std::strtoul(o.args[1].c_str(), nullptr, 10);
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!process) return 0;  // already gone
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
  return 0;
}

BOOL CALLBACK ListTop(HWND hwnd, LPARAM) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char caption[512] = "";
  GetWindowTextA(hwnd, caption, sizeof caption);
  RECT r;
  GetWindowRect(hwnd, &r);
  std::fprintf(stderr, "  pid %lu class %s enabled %d at %ld %ld size %ld %ld caption \"%s\"\n",
               pid, ClassOf(hwnd).c_str(), IsWindowEnabled(hwnd) ? 1 : 0, r.left, r.top,
               r.right - r.left, r.bottom - r.top, caption);
  return TRUE;
}

int Windows(const Options&) {
  std::fflush(stdout);
  std::fputs("visible top-level windows:\n", stderr);
  EnumWindows(ListTop, 0);
  return 0;
}

int Hold(const Options&) {
  if (!GetDesktopWindow()) return Fail("no desktop");
  Sleep(INFINITE);  // until it is ended; a program of the desktop keeps it open
  return 0;
}

using Handler = int (*)(const Options&);
struct Command {
  size_t words;     // including the command's name
  size_t maxWords;  // more words allowed; 0: exactly words
  Handler handler;
};

constexpr size_t kAny = 1000;

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"box", {2, 0, Box}},
      {"rect", {2, 0, Rect}},
      {"style", {2, 0, Style}},
      {"owner", {2, 0, Owner}},
      {"taskbar", {1, 0, Taskbar}},
      {"screenrect", {2, 0, ScreenRect}},
      {"press", {3, 0, Press}},
      {"click", {3, 0, Click}},
      {"type", {3, 0, Type}},
      {"settext", {3, 0, SetText}},
      {"enter", {2, 0, Enter}},
      {"escape", {2, 0, Escape}},
      {"close", {2, 0, Close}},
      {"gone", {2, 0, Gone}},
      {"quit", {2, 0, Quit}},
      {"controls", {2, 0, Controls}},
      {"window", {2, 0, Window}},
      {"focused", {2, 0, Focused}},
      {"push", {3, 0, Push}},
      {"clickat", {4, 5, ClickAtCommand}},
      {"keys", {3, kAny, Keys}},
      {"choose", {4, 0, Choose}},
      {"focus", {3, 0, Focus}},
      {"closebox", {2, 0, CloseBox}},
      {"menu", {2, 0, Menu}},
      {"tray", {5, 0, Tray}},
      {"move", {4, 0, Move}},
      {"sysstate", {3, 0, SysState}},
      {"cursorat", {4, 0, CursorAt}},
      {"drop", {5, kAny, Drop}},
      {"pixel", {4, 0, Pixel}},
      {"icons", {2, kAny, Icons}},
      {"launch", {2, 0, Launch}},
      {"kill", {2, 0, Kill}},
      {"windows", {1, 0, Windows}},
      {"hold", {1, 0, Hold}},
      {"edittext", {2, 0, EditText}},
      {"winstate", {2, 0, WinState}},
      {"mousepos", {1, 0, MousePos}},
      {"foreground", {1, 0, Foreground}},
      {"priority", {2, 0, Priority}},
      {"showstate", {2, 0, ShowState}},
      {"exists", {2, 0, Exists}},
      {"shortcut", {2, 0, Shortcut}},
      {"clipboard", {1, 0, Clipboard}},
      {"setclipboard", {1, 2, SetClipboard}},
  };
  return commands;
}

// Splits off the options in front of the command; false on a malformed option.
bool ParseOptions(const std::vector<std::string>& words, Options& o) {
  size_t i = 0;
  for (; i + 1 < words.size() && words[i].size() == 2 && words[i][0] == '-'; i += 2) {
    const std::string& value = words[i + 1];
    switch (words[i][1]) {
      case 'p':
        o.target.pid = std::strtoul(value.c_str(), nullptr, 10);
        break;
      case 'c':
        o.target.className = value;
        break;
      case 't':
        o.target.timeoutMs = std::strtoul(value.c_str(), nullptr, 10);
        o.timeoutGiven = true;
        break;
      default:
        return false;
    }
  }
  o.args.assign(words.begin() + i, words.end());
  return !o.args.empty();
}

int Usage() {
  std::fputs(
      "usage: cvdrive [-p PID] [-c CLASS] [-t MS] COMMAND ARGS...\n"
      "       cvdrive script FILE            (commands: see main.cpp)\n",
      stderr);
  return 2;
}

int Run(Options& o) {
  auto it = Commands().find(o.args[0]);
  if (it == Commands().end()) return Usage();
  const Command& c = it->second;
  size_t most = c.maxWords ? c.maxWords : c.words;
  if (o.args.size() < c.words || o.args.size() > most) return Usage();
  if (c.words >= 2 && c.handler != Menu) o.target.caption = o.args[1];
  return it->second.handler(o);
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    size_t end = line.find('\t', start);
    words.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return words;
    start = end + 1;
  }
}

struct ShownSearch {
  DWORD pid;
  bool found = false;
};

BOOL CALLBACK FindShown(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<ShownSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (pid != search->pid || !IsWindowVisible(hwnd) || r.right <= r.left) return TRUE;
  search->found = true;
  return FALSE;
}

// Waits until the process shows a top-level window (Wine's WaitForInputIdle may return
// before the program has created one).
bool WaitForShownWindow(DWORD pid, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    ShownSearch search{pid};
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(20);
  }
}

// Runs one line of a script; started is the script's program.
int RunScriptLine(const std::vector<std::string>& words, Started& started) {
  Options o;
  o.target.pid = started.pid;
  if (!ParseOptions(words, o)) return Usage();
  // Before the script's first program has started, a process that died while Wine was
  // starting it leaves nothing behind: the script says so by its exit status.
  auto startFailure = [&](DWORD error) {
    return error == ERROR_INTERNAL_ERROR && !started.process ? kDiedStarting : 1;
  };
  if (o.args[0] == "start" && o.args.size() == 2) {
    // One program at a time: the next may start once the last has ended.
    if (started.process && WaitForSingleObject(started.process, 0) != WAIT_OBJECT_0)
      return Fail("a script starts a program only after the last one ended");
    DWORD error = 0;
    HANDLE process = Start(o.args[1], &started.pid, &error);
    if (!process) return startFailure(error);
    if (started.process) CloseHandle(started.process);
    started.process = process;
    return 0;
  }
  if (o.args[0] == "spawn" && o.args.size() == 2) {
    PROCESS_INFORMATION pi{};
    DWORD error = 0;
    if (!Create(o.args[1], pi, &error)) return startFailure(error);
    started.beside.push_back(pi.hProcess);
    WaitForInputIdle(pi.hProcess, o.target.timeoutMs);
    if (!WaitForShownWindow(pi.dwProcessId, o.target.timeoutMs))
      return Fail(Format("%s showed no window", o.args[1].c_str()));
    return 0;
  }
  if (o.args[0] == "wait" && o.args.size() == 1) {
    if (!started.process) return Fail("wait: nothing was started");
    DWORD timeout = o.timeoutGiven ? o.target.timeoutMs : kDefaultExitTimeoutMs;
    if (WaitForExit(started.process, timeout)) return 0;
    return Fail(Format("the program is still running after %lu ms", timeout));
  }
  return Run(o);
}

int RunScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path);
  Started started;
  int status = 0;
  std::string line;
  for (int number = 1; status == 0 && std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    PrintLine(Format("\x1e%d", number));
    status = RunScriptLine(SplitTabs(line), started);
  }
  if (status == 0 && started.process && WaitForSingleObject(started.process, 0) != WAIT_OBJECT_0) {
    status = Fail("the program is still running at the end of the script");
  }
  if (status != 0) {
    Windows(Options{});
    if (started.process && WaitForSingleObject(started.process, 0) != WAIT_OBJECT_0) {
      std::fputs("cvdrive: ending the program\n", stderr);
      TerminateProcess(started.process, 1);  // ours: started by this script
      WaitForSingleObject(started.process, 5000);
    }
  }
  if (started.process) CloseHandle(started.process);
  for (HANDLE process : started.beside) {
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process, 1);  // ours: started by spawn
      WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
  }
  return status;
}

}  // namespace

int Main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 2 && words[0] == "script") return RunScript(words[1]);
  Options o;
  if (!ParseOptions(words, o)) return Usage();
  return Run(o);
}

}  // namespace drive

int main(int argc, char** argv) {
  // Plain "\n" line ends for the scripts that read this output.
  _setmode(_fileno(stdout), _O_BINARY);
  int status = drive::Main(argc, argv);
  std::fflush(stdout);
  return status;
}
