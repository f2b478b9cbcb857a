// The nine list slots, list references and the LIST command.
#include <string>

#include "commands/Lists.h"
#include "commands/SlotList.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

enum class ListWord : uint8_t {
  None,
  Create,
  Close,
  Seek,
  Assign,
  LoadFile,
  FileList,
  DropFiles,
  SaveFile,
  Put,
  Add,
  Delete,
  Clear,
  RegKeys,
  RegVals,
  Insert,
  Copy,
  Paste,
  LoadText,
  WinList,
};

// Each entry gives the word's 1-based start in the text, which is the position kListWords.At maps
// back to the word. Neighbouring words share letters where one ends as the next begins: CLOSE (7)
// and SEEK (10) share SE, and ADD (51) and DELETE (53) share D.
constexpr auto kListWords = MakeKeywords<ListWord>(
    "CREATECLOSEEKASSIGNLOADFILELISTDROPFILESAVEFILEPUTADDELETECLEAREGKEYSREGVALSINSERTCOPYPASTE"
    "LOADTEXTWINLIST",
    {
        {1, ListWord::Create, "CREATE"},
        {7, ListWord::Close, "CLOSE"},
        {10, ListWord::Seek, "SEEK"},
        {14, ListWord::Assign, "ASSIGN"},
        {20, ListWord::LoadFile, "LOADFILE"},
        {24, ListWord::FileList, "FILELIST"},
        {32, ListWord::DropFiles, "DROPFILES"},
        {40, ListWord::SaveFile, "SAVEFILE"},
        {48, ListWord::Put, "PUT"},
        {51, ListWord::Add, "ADD"},
        {53, ListWord::Delete, "DELETE"},
        {59, ListWord::Clear, "CLEAR"},
        {63, ListWord::RegKeys, "REGKEYS"},
        {70, ListWord::RegVals, "REGVALS"},
        {77, ListWord::Insert, "INSERT"},
        {83, ListWord::Copy, "COPY"},
        {87, ListWord::Paste, "PASTE"},
        {92, ListWord::LoadText, "LOADTEXT"},
        {100, ListWord::WinList, "WINLIST"},
    });

// LOADTEXT keeps at most this many characters of each line after its leading quote.
constexpr size_t kLoadTextMax = 1023;

// The desktop operations: the Windows layer's handler, or the end of the run.
void DesktopOperation(Interp& in, ListTarget& list, ListOp op, const char* name) {
  // ListOp values index the handler table directly, and a null entry means no handler is installed
  // for that operation.
  ListOperationHandler handler = in.listOperations[static_cast<size_t>(op)];
  if (handler)
    handler(in, list);
  else
    Unavailable(in, std::string("LIST ") + name);
}

void Create(Interp& in, const ListRef& target) {
  if (target.slot == 0) return;  // a dialog element exists already
  // A slot that already holds a list is not replaced; instead this sets error 4.
  if (target.list) {
    SetError(in, RunError::BadList);
    return;
  }
  // Any other word after CREATE, or none, gives an unsorted list.
  bool sorted = EqualsIgnoreCase(NextParamView(in), "SORTED");
  in.listSlots[static_cast<size_t>(target.slot)] = MakeSlotList(*in.host, sorted);
}

void Seek(Interp& in, ListTarget& list) {
  int32_t n = TextToInt(NextParamView(in));
  // The pointer is 0-based. With 3 items, SEEK 2 selects the last item, while SEEK 3 or SEEK -1
  // sets the list-index error and leaves the pointer as it was.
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
  // The texts are gathered before ReplaceAll touches the target. The view that Item returns may
  // live in scratch, so each one is copied into items before the next call.
  std::vector<std::string> items;
  if (source.list != &list) {
    const int32_t count = source.list->Count();
    items.reserve(static_cast<size_t>(count));
    std::string scratch;
    for (int32_t i = 0; i < count; ++i) items.emplace_back(source.list->Item(i, scratch));
  }
  list.ReplaceAll(std::move(items));
  // The pointer returns to the first item after the replacement, even when the result is empty.
  list.SetPointer(0);
}

void LoadFile(Interp& in, ListTarget& list) {
  std::string name = ResolveFileName(in, NextParamRequired(in));
  std::string data;
  // If the file cannot be read, OkFlag is cleared and the list and its pointer stay unchanged.
  if (!in.host->ReadWholeFile(name, data)) {
    in.okFlag = false;
    return;
  }
  std::vector<std::string> lines;
  SplitLines(data, lines);
  // The file text is released before the lines are checked, since the lines already hold their own
  // copy.
  data = std::string();
  for (const std::string& line : lines) {
    if (line.size() > in.maxTextLength) {
      // An item that no line could hold: the list stays as it was.
      RaiseUnexpectedError(in);
      return;
    }
  }
  // For a sorted target, ReplaceAll sorts the lines and drops duplicates.
  list.ReplaceAll(std::move(lines));
  list.SetPointer(0);
}

void SaveFile(Interp& in, ListTarget& list) {
  std::string name = NextParamRequired(in);
  std::string data;
  const int32_t count = list.Count();
  // A slot list is walked block by block rather than through a per-index Item lookup. The first
  // pass sizes the buffer at each item plus 2 for its CR LF, so "ab" and "c" reserve 7 characters
  // and write ab CR LF c CR LF.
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
  // A failed write clears OkFlag and leaves the pointer where it was; only a successful write
  // moves it to the first item.
  if (!in.host->WriteWholeFile(name, data)) {
    in.okFlag = false;
    return;
  }
  list.SetPointer(0);
}

void Put(Interp& in, ListTarget& list) {
  std::string text = NextParam(in);
  // When the pointer is outside the items, PUT appends. Otherwise it overwrites the item at the
  // pointer; a sorted slot list refuses the overwrite, which raises the unexpected error.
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
  // A slot list refuses the insertion when it is sorted or when the pointer lies outside 0..Count.
  if (!list.Insert(text)) RaiseUnexpectedError(in);
}

// The lines after the command that begin with a double quote, taken literally.
void LoadText(Interp& in, ListTarget& list) {
  // The list is cleared first, so a command with no quoted lines after it leaves an empty list.
  list.Clear();
  const auto count = static_cast<int32_t>(in.scriptLines.size());
  // Each line taken advances in.lineNumber past itself, so the quoted block is consumed here.
  while (in.lineNumber + 1 < count) {
    const std::string& line = in.scriptLines[static_cast<size_t>(in.lineNumber + 1)];
    // An empty line ends the block just as any line without a leading quote does.
    if (line.empty() || line[0] != '"') break;
    // The quote is dropped, so the line "abc gives the item abc.
    list.Add(std::string_view(line).substr(1, kLoadTextMax));
    ++in.lineNumber;
  }
}

void List(Interp& in) {
  std::string reference = NextParamRequired(in);
  ListRef target;
  // A failed reference has already set error 4.
  if (!ResolveList(in, reference, target)) return;
  std::string word = NextParamRequired(in);
  // Any position past CREATE's needs an existing list, a keyword's or not.
  const int32_t position = KeywordIndex(in, word, kListWords.Text());
  // Position 1 is CREATE, the only word that works on an empty slot.
  if (!target.list && position > 1) {
    SetError(in, RunError::BadList);
    return;
  }
  // OkFlag is set before the operation runs so that the file operations can clear it when they
  // fail.
  in.okFlag = true;
  const ListWord op = kListWords.At(position);
  if (op == ListWord::Create) {
    Create(in, target);
    return;
  }
  if (position == -1) return;  // empty word: error 2
  // An empty slot reaches this point only with a position of at most 1 that did not map to CREATE.
  // Any error set earlier is kept.
  if (!target.list) {
    SetErrorIfNone(in, RunError::BadList);
    return;
  }
  ListTarget& list = *target.list;
  switch (op) {
    case ListWord::Close:
      // CLOSE frees only a numbered slot's list; a dialog element (slot 0) is left as it is.
      if (target.slot > 0) in.listSlots[static_cast<size_t>(target.slot)].reset();
      break;
    case ListWord::Seek:
      Seek(in, list);
      break;
    case ListWord::Assign:
      Assign(in, list);
      break;
    case ListWord::LoadFile:
      LoadFile(in, list);
      break;
    case ListWord::FileList:
      DesktopOperation(in, list, ListOp::FileList, "FILELIST");
      break;
    case ListWord::DropFiles:
      DesktopOperation(in, list, ListOp::DropFiles, "DROPFILES");
      break;
    case ListWord::SaveFile:
      SaveFile(in, list);
      break;
    case ListWord::Put:
      Put(in, list);
      break;
    case ListWord::Add:
      list.Add(NextParamView(in));
      break;
    case ListWord::Delete:
      Delete(in, list);
      break;
    case ListWord::Clear:
      list.Clear();
      break;
    case ListWord::RegKeys:
      DesktopOperation(in, list, ListOp::RegKeys, "REGKEYS");
      break;
    case ListWord::RegVals:
      DesktopOperation(in, list, ListOp::RegVals, "REGVALS");
      break;
    case ListWord::Insert:
      Insert(in, list);
      break;
    case ListWord::Copy:
      DesktopOperation(in, list, ListOp::Copy, "COPY");
      break;
    case ListWord::Paste:
      DesktopOperation(in, list, ListOp::Paste, "PASTE");
      break;
    case ListWord::LoadText:
      LoadText(in, list);
      break;
    case ListWord::WinList:
      DesktopOperation(in, list, ListOp::WinList, "WINLIST");
      break;
    default:
      SetErrorIfNone(in, RunError::BadList);
      break;
  }
}

}  // namespace

bool ResolveList(Interp& in, std::string_view text, ListRef& ref) {
  // The reference is reset first, so a failure leaves slot 0 and a null list.
  ref = ListRef{};
  int32_t n = TextToInt(text);
  // Only 1 through 9 name slots; a text giving 0 or 10 goes on to the dialog lookup.
  if (n >= 1 && n <= 9) {
    ref.slot = n;
    // An empty slot still resolves, with a null list, and CREATE depends on this.
    ref.list = in.listSlots[static_cast<size_t>(n)].get();
    ClearError(in);
    return true;
  }
  if (in.dialogActive && IsIdentifier(text)) {
    ref.list = in.host->DialogList(in, std::string(text));
    if (ref.list) {
      ClearError(in);
      return true;
    }
  }
  SetError(in, RunError::BadList);
  return false;
}

ListTarget* ResolveExistingList(Interp& in, std::string_view text) {
  ListRef ref;
  if (!ResolveList(in, text, ref)) return nullptr;
  // Resolution succeeded but the slot is empty, so the error is set here.
  if (!ref.list) SetError(in, RunError::BadList);
  return ref.list;
}

std::unique_ptr<ListTarget> MakeSlotList(Host& host, bool sorted) {
  return std::make_unique<SlotList>(host, sorted);
}

// Lines are appended to whatever the vector already holds.
void SplitLines(std::string_view text, std::vector<std::string>& lines) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\n' && *q != '\r') ++q;
    lines.emplace_back(p, static_cast<size_t>(q - p));
    // CR LF counts as one break, while CR CR or LF LF leave an empty line between them. For
    // example, "a\n\nb" yields a, an empty line, and b.
    if (q < end) q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
    p = q;
  }
}

void InstallListCommand(Interp& in) { InstallCommand(in, Cmd::List, List); }

}  // namespace cv
