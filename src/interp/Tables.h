// Command and function tables.
//
// A command word or function name is recognised by the 1-based position at which its
// first occurrence starts inside one packed upper-case text (Keywords.h).  The packed
// texts are the source of truth and stand here verbatim; beside each is its X-list of
// rows (position, Id, "WORD"), which gives the Cmd and Fn enums, the names and the
// tables.  Building a table proves at compile time that every word first occurs at its
// position.
//
// Adding a command: add its row to the X-list of its table (position, enum name, word),
// write `void Name(Interp&)` and add `{Cmd::Name, Name}` to the CommandRow array of its
// family (Interp.h), and call a new family's installer from its build's list:
// InstallCoreLibraries (src/lib/) or InstallDesktopLibraries (src/desktop/).  A row
// without a handler ends the run as unavailable.  Adding a function: the same with its
// group's X-list, `void Name(Interp&, std::string& result)` and a FunctionRow, whose traits
// (FunctionTraits.h) say whether the per-line plans may run it; nothing counts the rows
// by hand.
#pragma once

#include <cstdint>
#include <string_view>

#include "interp/Keywords.h"

namespace cv {

// X(position, Id, "WORD")
#define CV_COMMANDS_1(X)       \
  X(1, Beep, "BEEP")           \
  X(5, Clipboard, "CLIPBOARD") \
  X(14, Break, "BREAK")

#define CV_COMMANDS_2(X)        \
  X(1, Dialog, "DIALOG")        \
  X(7, Else, "ELSE")            \
  X(10, End, "END")             \
  X(12, Dde, "DDE")             \
  X(14, Exit, "EXIT")           \
  X(18, Directory, "DIRECTORY") \
  X(27, ExitWin, "EXITWIN")     \
  X(34, External, "EXTERNAL")

#define CV_COMMANDS_3(X)    \
  X(1, Gosub, "GOSUB")      \
  X(6, Goto, "GOTO")        \
  X(10, If, "IF")           \
  X(12, Info, "INFO")       \
  X(16, IniFile, "INIFILE") \
  X(19, File, "FILE")       \
  X(23, List, "LIST")       \
  X(27, Link, "LINK")

#define CV_COMMANDS_4(X)     \
  X(1, Registry, "REGISTRY") \
  X(9, Rem, "REM")           \
  X(12, Repeat, "REPEAT")    \
  X(18, Run, "RUN")          \
  X(21, RunH, "RUNH")        \
  X(25, RunM, "RUNM")        \
  X(29, RunZ, "RUNZ")        \
  X(33, Play, "PLAY")        \
  X(37, Option, "OPTION")    \
  X(43, Parse, "PARSE")

#define CV_COMMANDS_5(X)  \
  X(1, Shift, "SHIFT")    \
  X(5, Title, "TITLE")    \
  X(10, Until, "UNTIL")   \
  X(15, Wait, "WAIT")     \
  X(19, Window, "WINDOW") \
  X(24, Warn, "WARN")     \
  X(28, Shell, "SHELL")   \
  X(33, Stop, "STOP")     \
  X(37, WinHelp, "WINHELP")

#define CV_ALL_COMMANDS(X) \
  CV_COMMANDS_1(X) CV_COMMANDS_2(X) CV_COMMANDS_3(X) CV_COMMANDS_4(X) CV_COMMANDS_5(X)

enum class Cmd : uint8_t {
#define CV_ENUM(pos, id, word) id,
  CV_ALL_COMMANDS(CV_ENUM)
#undef CV_ENUM
      kCount,
  None = 255,
};
inline constexpr int kCommandCount = static_cast<int>(Cmd::kCount);

// The five command tables, chosen by the command word's first character.
#define CV_KEYWORD_ROW(pos, id, word) {pos, Cmd::id, word},
inline constexpr auto kCommandTable1 =
    MakeKeywords<Cmd>("BEEPCLIPBOARDBREAK", {CV_COMMANDS_1(CV_KEYWORD_ROW)});
inline constexpr auto kCommandTable2 =
    MakeKeywords<Cmd>("DIALOGELSENDDEXITDIRECTORYEXITWINEXTERNAL", {CV_COMMANDS_2(CV_KEYWORD_ROW)});
inline constexpr auto kCommandTable3 =
    MakeKeywords<Cmd>("GOSUBGOTOIFINFOINIFILELISTLINK", {CV_COMMANDS_3(CV_KEYWORD_ROW)});
inline constexpr auto kCommandTable4 = MakeKeywords<Cmd>(
    "REGISTRYREMREPEATRUNRUNHRUNMRUNZPLAYOPTIONPARSE", {CV_COMMANDS_4(CV_KEYWORD_ROW)});
inline constexpr auto kCommandTable5 = MakeKeywords<Cmd>(
    "SHIFTITLEUNTILWAITWINDOWARNSHELLSTOPWINHELP", {CV_COMMANDS_5(CV_KEYWORD_ROW)});
#undef CV_KEYWORD_ROW

// X(position, Id, "NAME"), one list per function group.
#define CV_FUNCTIONS_1(X) \
  X(1, Asc, "ASC")        \
  X(3, Chr, "CHR")        \
  X(6, Ask, "ASK")        \
  X(9, Click, "CLICK")    \
  X(14, Count, "COUNT")   \
  X(19, Cr, "CR")         \
  X(21, CurDir, "CURDIR") \
  X(27, Alt, "ALT")       \
  X(30, Ctrl, "CTRL")     \
  X(34, Both, "BOTH")

#define CV_FUNCTIONS_2(X)     \
  X(1, Div, "DIV")            \
  X(4, DdeItem, "DDEITEM")    \
  X(11, Diff, "DIFF")         \
  X(15, DlgText, "DLGTEXT")   \
  X(22, DateTime, "DATETIME") \
  X(30, DirDlg, "DIRDLG")

#define CV_FUNCTIONS_3(X)   \
  X(1, Equal, "EQUAL")      \
  X(6, File, "FILE")        \
  X(9, Env, "ENV")          \
  X(12, Event, "EVENT")     \
  X(17, Ext, "EXT")         \
  X(20, Greater, "GREATER") \
  X(27, FAdd, "FADD")       \
  X(31, FSub, "FSUB")       \
  X(35, FMul, "FMUL")       \
  X(39, FDiv, "FDIV")       \
  X(43, FLn, "FLN")         \
  X(46, FExp, "FEXP")       \
  X(50, Format, "FORMAT")   \
  X(56, FileDlg, "FILEDLG") \
  X(63, Esc, "ESC")         \
  X(66, Error, "ERROR")     \
  X(71, FSqt, "FSQT")       \
  X(75, FSin, "FSIN")       \
  X(79, FCos, "FCOS")       \
  X(83, FAtn, "FATN")

#define CV_FUNCTIONS_4(X)     \
  X(1, IniRead, "INIREAD")    \
  X(8, Input, "INPUT")        \
  X(13, Item, "ITEM")         \
  X(16, Match, "MATCH")       \
  X(21, Len, "LEN")           \
  X(24, Mci, "MCI")           \
  X(26, Index, "INDEX")       \
  X(31, Key, "KEY")           \
  X(34, Hex, "HEX")           \
  X(37, MousePos, "MOUSEPOS") \
  X(45, MsgBox, "MSGBOX")     \
  X(51, Lower, "LOWER")

#define CV_FUNCTIONS_5(X) \
  X(1, Ok, "OK")          \
  X(3, Name, "NAME")      \
  X(7, Next, "NEXT")      \
  X(11, Not, "NOT")       \
  X(14, Null, "NULL")     \
  X(18, Numeric, "NUMERIC")

#define CV_FUNCTIONS_6(X)   \
  X(1, Pred, "PRED")        \
  X(5, Pos, "POS")          \
  X(8, Prod, "PROD")        \
  X(12, Query, "QUERY")     \
  X(17, RegRead, "REGREAD") \
  X(24, RetCode, "RETCODE") \
  X(31, Path, "PATH")

#define CV_FUNCTIONS_7(X)   \
  X(1, Sum, "SUM")          \
  X(4, Succ, "SUCC")        \
  X(8, SubStr, "SUBSTR")    \
  X(11, StrDel, "STRDEL")   \
  X(17, StrIns, "STRINS")   \
  X(22, SysInfo, "SYSINFO") \
  X(29, Shift, "SHIFT")     \
  X(33, Tab, "TAB")         \
  X(36, Trim, "TRIM")       \
  X(40, SendMsg, "SENDMSG") \
  X(47, StrBuf, "STRBUF")   \
  X(53, ShortName, "SHORTNAME")

#define CV_FUNCTIONS_8(X)       \
  X(1, Zero, "ZERO")            \
  X(5, Upper, "UPPER")          \
  X(10, WinExists, "WINEXISTS") \
  X(19, WinDir, "WINDIR")       \
  X(25, WinPos, "WINPOS")       \
  X(31, VolInfo, "VOLINFO")     \
  X(38, WinActive, "WINACTIVE") \
  X(45, VerInfo, "VERINFO")     \
  X(52, WinText, "WINTEXT")     \
  X(59, WinClass, "WINCLASS")   \
  X(67, WinAtPoint, "WINATPOINT")

#define CV_ALL_FUNCTIONS(X) \
  CV_FUNCTIONS_1(X)         \
  CV_FUNCTIONS_2(X)         \
  CV_FUNCTIONS_3(X)         \
  CV_FUNCTIONS_4(X) CV_FUNCTIONS_5(X) CV_FUNCTIONS_6(X) CV_FUNCTIONS_7(X) CV_FUNCTIONS_8(X)

enum class Fn : uint8_t {
#define CV_ENUM(pos, id, name) id,
  CV_ALL_FUNCTIONS(CV_ENUM)
#undef CV_ENUM
      kCount,
  None = 255,
};
inline constexpr int kFunctionCount = static_cast<int>(Fn::kCount);

// The eight function name tables, chosen by the name's first character.
#define CV_KEYWORD_ROW(pos, id, name) {pos, Fn::id, name},
inline constexpr auto kFunctionTable1 =
    MakeKeywords<Fn>("ASCHRASKCLICKCOUNTCRCURDIRALTCTRLBOTH", {CV_FUNCTIONS_1(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable2 =
    MakeKeywords<Fn>("DIVDDEITEMDIFFDLGTEXTDATETIMEDIRDLG", {CV_FUNCTIONS_2(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable3 = MakeKeywords<Fn>(
    "EQUALFILENVEVENTEXTGREATERFADDFSUBFMULFDIVFLNFEXPFORMATFILEDLGESCERRORFSQTFSINFCOSFATN",
    {CV_FUNCTIONS_3(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable4 = MakeKeywords<Fn>(
    "INIREADINPUTITEMATCHLENMCINDEXKEYHEXMOUSEPOSMSGBOXLOWER", {CV_FUNCTIONS_4(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable5 =
    MakeKeywords<Fn>("OKNAMENEXTNOTNULLNUMERIC", {CV_FUNCTIONS_5(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable6 =
    MakeKeywords<Fn>("PREDPOSPRODQUERYREGREADRETCODEPATH", {CV_FUNCTIONS_6(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable7 =
    MakeKeywords<Fn>("SUMSUCCSUBSTRDELSTRINSYSINFOSHIFTABTRIMSENDMSGSTRBUFSHORTNAME",
                     {CV_FUNCTIONS_7(CV_KEYWORD_ROW)});
inline constexpr auto kFunctionTable8 =
    MakeKeywords<Fn>("ZEROUPPERWINEXISTSWINDIRWINPOSVOLINFOWINACTIVERINFOWINTEXTWINCLASSWINATPOINT",
                     {CV_FUNCTIONS_8(CV_KEYWORD_ROW)});
#undef CV_KEYWORD_ROW

// The table chosen by a command word's first character (1..5), and the command at a
// position of that table (Cmd::None for a position that starts no command).
int CommandTableFor(unsigned char first);
std::string_view CommandTableText(int table);
Cmd CommandAt(int table, int position);
// Finds a command word (already upper-cased) the way the main loop does.
Cmd LookupCommand(std::string_view upperWord);
const char* CommandName(Cmd cmd);

// The same for function names (groups 1..8).
int FunctionGroupFor(unsigned char first);
std::string_view FunctionTableText(int group);
Fn FunctionAt(int group, int position);
Fn LookupFunction(std::string_view upperName);
const char* FunctionName(Fn fn);

}  // namespace cv
