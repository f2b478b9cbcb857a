// cvdrive: drives another program's windows the way a user would, through the real
// Win32 API (finding top-level windows, reading their controls, pressing buttons,
// typing).  Shared declarations of the driver's parts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace drive {

// What every window command is told: which window to look for and how long to wait.
struct Target {
  std::string caption;      // exact caption of the top-level window
  DWORD pid = 0;            // only windows of this process (0: any process)
  std::string className;    // only windows of this class (empty: any class)
  DWORD timeoutMs = 10000;  // how long a wait may take
};

// A command's words (the command name first) with the options that came before it.
struct Options {
  Target target;
  bool timeoutGiven = false;
  std::vector<std::string> args;
};

// One control of a window, as the driver reports it.
struct Child {
  HWND hwnd = nullptr;
  std::string className;
  int id = 0;
  std::string text;
  bool textRead = false;  // false: the program gave no answer (text is then empty)
  RECT rect{};            // in the client coordinates of the top-level window
  LONG style = 0;
};

// A control anywhere below a top-level window (the children of a radio group too).
struct Control {
  HWND hwnd = nullptr;
  std::string className;
  int id = 0;
  int parentId = 0;  // the id of the control it is in; 0 for the window itself
  int depth = 0;
  RECT rect{};  // in the client coordinates of the top-level window
  LONG style = 0;
};

// --- Windows.cpp: finding and reading windows -------------------------------------
// The visible, enabled top-level window that matches; nullptr when none does now.
HWND FindTarget(const Target& target);
// Waits until FindTarget finds a window; nullptr after the timeout.
HWND WaitForTarget(const Target& target);
// The same, reporting on stderr when no window came (a command then returns 1).
HWND WaitFor(const Options& o);
// Waits until hwnd is destroyed or hidden; false after the timeout.
bool WaitUntilGone(HWND hwnd, DWORD timeoutMs);
// The text of any window, also of another process's controls (WM_GETTEXT), whole even
// when the program changes it while it is read; false when the window is gone or its
// thread did not answer within timeoutMs.
bool ReadWindowText(HWND hwnd, std::string& text, DWORD timeoutMs);
// The same for matching a text: empty when it cannot be read.
std::string WindowText(HWND hwnd);
std::string ClassOf(HWND hwnd);
// The visible controls of a window, sorted by top, then left.
std::vector<Child> VisibleChildren(HWND top);
// Finds a button by its id ("1") or by its text without "&" ("OK", "Yes").
HWND FindButton(HWND top, const std::string& which);
// Text with CR LF, lone CR and lone LF all made into one "\n".
std::string NormaliseLineBreaks(const std::string& text);
// A text on one line: a line break as a backslash and "n", a tab as a backslash and "t".
std::string OneLine(const std::string& text);
bool IEquals(const std::string& a, const std::string& b);
std::string WithoutAmpersands(const std::string& text);

// --- DialogCommands.cpp: a dialog window's controls and frame -----------------------
// Every control below top, hidden ones too, in Z order, each followed by its own.
std::vector<Control> AllControls(HWND top);
// The first control with that id (in the order of AllControls); nullptr if none.
HWND FindControl(HWND top, int id);
int Controls(const Options& o);
int Window(const Options& o);
int Focused(const Options& o);

// --- Actions.cpp: acting on a dialog window without waiting for it to go ----------
int Push(const Options& o);
int ClickAtCommand(const Options& o);
int Keys(const Options& o);
int Choose(const Options& o);
int Focus(const Options& o);
int CloseBox(const Options& o);
int Menu(const Options& o);
int Tray(const Options& o);
int Move(const Options& o);
int SysState(const Options& o);
int Drop(const Options& o);

// --- Commands.cpp: the window commands (see main.cpp for what each prints) ----------
int Box(const Options& o);
int Rect(const Options& o);
int Style(const Options& o);
int Owner(const Options& o);
int Taskbar(const Options& o);
int ScreenRect(const Options& o);
int Press(const Options& o);
int Click(const Options& o);
int Type(const Options& o);
int SetText(const Options& o);
int Enter(const Options& o);
int Escape(const Options& o);
int Close(const Options& o);
int Gone(const Options& o);
int Quit(const Options& o);

// --- Processes.cpp: the process behind a window ------------------------------------
int Priority(const Options& o);
int ShowState(const Options& o);

// --- Cursor.cpp: the cursor's shape ------------------------------------------------
int CursorAt(const Options& o);
// Pixels.cpp
int Pixel(const Options& o);
// --- ProgramFiles.cpp: a program file's icons ---------------------------------------
int Icons(const Options& o);
// --- DesktopFiles.cpp: files, shortcuts and the clipboard ---------------------------
int Exists(const Options& o);
int Shortcut(const Options& o);
int Clipboard(const Options& o);
int SetClipboard(const Options& o);

// --- Desktop.cpp: other programs' windows, the pointer, the foreground -------------
int EditText(const Options& o);
int WinState(const Options& o);
int MousePos(const Options& o);
int Foreground(const Options& o);

// --- main.cpp: output -------------------------------------------------------------
// Reports why a command failed (on stderr) and returns its exit status, 1.
int Fail(const std::string& why);
void PrintLine(const std::string& line);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- Input.cpp: keyboard and mouse ---------------------------------------------------
// Brings hwnd to the front and gives it the keyboard; false when that did not happen.
bool BringToFront(HWND hwnd, DWORD timeoutMs);
// Types text as key presses (with Shift where the character needs it).
bool TypeText(const std::string& text);
// The presses below return once the thread that received them has taken them from its
// queue and handled them (false when it did not within a few seconds).
// Presses and releases one virtual key.
bool PressKey(WORD vk);
// Moves the pointer to the centre of hwnd and clicks the left button.
bool ClickCentre(HWND hwnd);
enum class MouseButton { Left, Right, Middle };
// Moves the pointer to the screen point x y and waits until it is there.
bool MoveMouse(LONG x, LONG y);
// Moves the pointer to the screen point x y, presses and releases the button there.
bool ClickAt(LONG x, LONG y, MouseButton button);
// Presses the keys in order, then releases them in reverse order ("shift+tab").
bool PressChord(const std::vector<WORD>& keys);
// Waits until the pointer is at the screen point x y and stays there.
bool PointerAt(LONG x, LONG y, DWORD timeoutMs);
// Waits until the thread of hwnd has answered a message sent now; false after timeoutMs.
bool ThreadAnswered(HWND hwnd, DWORD timeoutMs);
// Waits until the thread of hwnd has taken and handled every key and button press and
// every move sent to it before; false after timeoutMs.
bool InputHandled(HWND hwnd, DWORD timeoutMs);

}  // namespace drive
