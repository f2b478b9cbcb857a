// The nine list slots, list references and the LIST command.
#include <string>

#include "commands/Lists.h"
#include "commands/SlotList.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

constexpr std::string_view kListOperations =
    "CREATECLOSEEKASSIGNLOADFILELISTDROPFILESAVEFILEPUTADDELETECLEAREGKEYSREGVALSINSERTCOPYPASTE"
    "LOADTEXTWINLIST";

// Positions of the operation words in kListOperations.
enum : int32_t {
  kCreate = 1,
  kClose = 7,
  kSeek = 10,
  kAssign = 14,
  kLoadFile = 20,
  kFileList = 24,
  kDropFiles = 32,
  kSaveFile = 40,
  kPut = 48,
  kAdd = 51,
  kDelete = 53,
  kClear = 59,
  kRegKeys = 63,
  kRegVals = 70,
  kInsert = 77,
  kCopy = 83,
  kPaste = 87,
  kLoadText = 92,
  kWinList = 100,
};

static_assert(kListOperations.find("CREATE") + 1 == kCreate);
static_assert(kListOperations.find("CLOSE") + 1 == kClose);
static_assert(kListOperations.find("SEEK") + 1 == kSeek);
static_assert(kListOperations.find("ASSIGN") + 1 == kAssign);
static_assert(kListOperations.find("LOADFILE") + 1 == kLoadFile);
static_assert(kListOperations.find("FILELIST") + 1 == kFileList);
static_assert(kListOperations.find("DROPFILES") + 1 == kDropFiles);
static_assert(kListOperations.find("SAVEFILE") + 1 == kSaveFile);
static_assert(kListOperations.find("PUT") + 1 == kPut);
static_assert(kListOperations.find("ADD") + 1 == kAdd);
static_assert(kListOperations.find("DELETE") + 1 == kDelete);
static_assert(kListOperations.find("CLEAR") + 1 == kClear);
static_assert(kListOperations.find("REGKEYS") + 1 == kRegKeys);
static_assert(kListOperations.find("REGVALS") + 1 == kRegVals);
static_assert(kListOperations.find("INSERT") + 1 == kInsert);
static_assert(kListOperations.find("COPY") + 1 == kCopy);
static_assert(kListOperations.find("PASTE") + 1 == kPaste);
static_assert(kListOperations.find("LOADTEXT") + 1 == kLoadText);
static_assert(kListOperations.find("WINLIST") + 1 == kWinList);

constexpr size_t kLoadTextMax = 1023;

// The desktop operations: the Windows layer's handler, or the end of the run.
void DesktopOperation(Interp& in, ListTarget& list, ListOp op, const char* name) {
  ListOperationHandler handler = in.listOperations[static_cast<size_t>(op)];
  if (handler)
    handler(in, list);
  else
    Unavailable(in, std::string("LIST ") + name);
}

void Create(Interp& in, const ListRef& target) {
  if (target.slot == 0) return;  // a dialog element exists already
  if (target.list) {
    SetError(in, RunError::BadList);
    return;
  }
  bool sorted = EqualsIgnoreCase(NextParamView(in), "SORTED");
  in.listSlots[static_cast<size_t>(target.slot)] = MakeSlotList(*in.host, sorted);
}

void Seek(Interp& in, ListTarget& list) {
  int32_t n = TextToInt(NextParamView(in));
  if (n >= 0 && n < list.Count())
    list.SetPointer(n);
  else
    SetError(in, RunError::ListIndex);
}

void Assign(Interp& in, ListTarget& list) {
  std::string sourceText = NextParamRequired(in);
  ListRef source;
  if (!ResolveList(in, sourceText, source) || !source.list) {
    SetError(in, RunError::BadList);
    return;
  }
  std::vector<std::string> items;
  if (source.list != &list) {
    const int32_t count = source.list->Count();
    items.reserve(static_cast<size_t>(count));
    std::string scratch;
    for (int32_t i = 0; i < count; ++i) items.emplace_back(source.list->Item(i, scratch));
  }
  list.ReplaceAll(std::move(items));
  list.SetPointer(0);
}

void LoadFile(Interp& in, ListTarget& list) {
  std::string name = ResolveFileName(in, NextParamRequired(in));
  std::string data;
  if (!in.host->ReadWholeFile(name, data)) {
    in.okFlag = false;
    return;
  }
  std::vector<std::string> lines;
  SplitLines(data, lines);
  data = std::string();
  for (const std::string& line : lines) {
    if (line.size() > in.maxTextLength) {
      // An item that no line could hold: the list stays as it was.
      RaiseUnexpectedError(in);
      return;
    }
  }
  list.ReplaceAll(std::move(lines));
  list.SetPointer(0);
}

void SaveFile(Interp& in, ListTarget& list) {
  std::string name = NextParamRequired(in);
  std::string data;
  const int32_t count = list.Count();
  if (auto* slot = dynamic_cast<SlotList*>(&list)) {
    size_t total = 0;
    slot->Items().ForEach([&](const std::string& s) { total += s.size() + 2; });
    data.reserve(total);
    slot->Items().ForEach([&](const std::string& s) {
      data.append(s);
      data.append("\r\n", 2);
    });
  } else {
    std::string scratch;
    for (int32_t i = 0; i < count; ++i) {
      data.append(list.Item(i, scratch));
      data.append("\r\n", 2);
    }
  }
  if (!in.host->WriteWholeFile(name, data)) {
    in.okFlag = false;
    return;
  }
  list.SetPointer(0);
}

void Put(Interp& in, ListTarget& list) {
  std::string text = NextParam(in);
  if (!list.PointerValid())
    list.Add(text);
  else if (!list.Replace(text))
    RaiseUnexpectedError(in);
}

void Delete(Interp& in, ListTarget& list) {
  if (list.PointerValid())
    list.Delete();
  else
    SetError(in, RunError::ListIndex);
}

void Insert(Interp& in, ListTarget& list) {
  std::string text = NextParam(in);
  if (!list.Insert(text)) RaiseUnexpectedError(in);
}

// The lines after the command that begin with a double quote, taken literally.
void LoadText(Interp& in, ListTarget& list) {
  list.Clear();
  const auto count = static_cast<int32_t>(in.scriptLines.size());
  while (in.lineNumber + 1 < count) {
    const std::string& line = in.scriptLines[static_cast<size_t>(in.lineNumber + 1)];
    if (line.empty() || line[0] != '"') break;
    list.Add(std::string_view(line).substr(1, kLoadTextMax));
    ++in.lineNumber;
  }
}

void List(Interp& in) {
  std::string reference = NextParamRequired(in);
  ListRef target;
  if (!ResolveList(in, reference, target)) return;
  std::string word = NextParamRequired(in);
  const int32_t op = KeywordIndex(in, word, kListOperations);
  if (!target.list && op > kCreate) {
    SetError(in, RunError::BadList);
    return;
  }
  in.okFlag = true;
  if (op == kCreate) {
    Create(in, target);
    return;
  }
  if (op == -1) return;  // empty word: error 2
  if (!target.list) {
    SetErrorIfNone(in, RunError::BadList);
    return;
  }
  ListTarget& list = *target.list;
  switch (op) {
    case kClose:
      if (target.slot > 0) in.listSlots[static_cast<size_t>(target.slot)].reset();
      break;
    case kSeek:
      Seek(in, list);
      break;
    case kAssign:
      Assign(in, list);
      break;
    case kLoadFile:
      LoadFile(in, list);
      break;
    case kFileList:
      DesktopOperation(in, list, ListOp::FileList, "FILELIST");
      break;
    case kDropFiles:
      DesktopOperation(in, list, ListOp::DropFiles, "DROPFILES");
      break;
    case kSaveFile:
      SaveFile(in, list);
      break;
    case kPut:
      Put(in, list);
      break;
    case kAdd:
      list.Add(NextParamView(in));
      break;
    case kDelete:
      Delete(in, list);
      break;
    case kClear:
      list.Clear();
      break;
    case kRegKeys:
      DesktopOperation(in, list, ListOp::RegKeys, "REGKEYS");
      break;
    case kRegVals:
      DesktopOperation(in, list, ListOp::RegVals, "REGVALS");
      break;
    case kInsert:
      Insert(in, list);
      break;
    case kCopy:
      DesktopOperation(in, list, ListOp::Copy, "COPY");
      break;
    case kPaste:
      DesktopOperation(in, list, ListOp::Paste, "PASTE");
      break;
    case kLoadText:
      LoadText(in, list);
      break;
    case kWinList:
      DesktopOperation(in, list, ListOp::WinList, "WINLIST");
      break;
    default:
      SetErrorIfNone(in, RunError::BadList);
      break;
  }
}

}  // namespace

bool ResolveList(Interp& in, std::string_view text, ListRef& ref) {
  ref = ListRef{};
  int32_t n = TextToInt(text);
  if (n >= 1 && n <= 9) {
    ref.slot = n;
    ref.list = in.listSlots[static_cast<size_t>(n)].get();
    in.errorCode = 0;
    return true;
  }
  if (in.dialogActive && IsIdentifier(text)) {
    ref.list = in.host->DialogList(in, std::string(text));
    if (ref.list) {
      in.errorCode = 0;
      return true;
    }
  }
  SetError(in, RunError::BadList);
  return false;
}

ListTarget* ResolveExistingList(Interp& in, std::string_view text) {
  ListRef ref;
  if (!ResolveList(in, text, ref)) return nullptr;
  if (!ref.list) SetError(in, RunError::BadList);
  return ref.list;
}

std::unique_ptr<ListTarget> MakeSlotList(Host& host, bool sorted) {
  return std::make_unique<SlotList>(host, sorted);
}

void SplitLines(std::string_view text, std::vector<std::string>& lines) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\n' && *q != '\r') ++q;
    lines.emplace_back(p, static_cast<size_t>(q - p));
    if (q < end) q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
    p = q;
  }
}

void InstallListCommand(Interp& in) { in.commands[static_cast<size_t>(Cmd::List)] = List; }

}  // namespace cv
