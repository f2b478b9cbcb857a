// List functions: @COUNT, @INDEX, @ITEM, @NEXT, @MATCH.
#include "commands/Lists.h"
#include "interp/Evaluate.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// Reads and resolves the list reference; error 4 and nullptr for no list.
ListTarget* ListArg(Interp& in) { return ResolveExistingList(in, NextArgView(in)); }

void Count(Interp& in, std::string& r) {
  if (ListTarget* list = ListArg(in)) AppendInt(r, list->Count());
}

void Index(Interp& in, std::string& r) {
  if (ListTarget* list = ListArg(in)) AppendInt(r, list->Pointer());
}

// The item at the pointer (OkFlag true), or an empty text and OkFlag false.
bool ItemAtPointer(Interp& in, ListTarget& list, std::string& r) {
  if (list.Count() > 0 && list.PointerValid()) {
    in.okFlag = true;
    std::string scratch;
    r.assign(list.Item(list.Pointer(), scratch));
    return true;
  }
  in.okFlag = false;
  return false;
}

void Item(Interp& in, std::string& r) {
  if (ListTarget* list = ListArg(in)) ItemAtPointer(in, *list, r);
}

void Next(Interp& in, std::string& r) {
  ListTarget* list = ListArg(in);
  if (list && ItemAtPointer(in, *list, r)) list->Advance();
}

// Whether text contains upperNeedle (not empty) when its ASCII letters are upper-cased.
bool ContainsUpper(std::string_view text, std::string_view upperNeedle) {
  const size_t n = upperNeedle.size();
  if (n > text.size()) return false;
  const char first = upperNeedle[0];
  for (size_t i = 0, last = text.size() - n; i <= last; ++i) {
    if (UpperChar(text[i]) != first) continue;
    size_t k = 1;
    while (k < n && UpperChar(text[i + k]) == upperNeedle[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

void Match(Interp& in, std::string& r) {
  ListTarget* list = ListArg(in);
  if (!list) return;
  const int32_t saved = list->Pointer();
  if (saved < 0 && list->Count() > 0) list->SetPointer(0);
  std::string needle = UpperAscii(NextArgView(in));
  if (!needle.empty()) {
    // The search starts at the pointer and includes that item.  Both kinds of list end
    // the search when the pointer passes the last item, so it runs on a local index.
    const int32_t count = list->Count();
    std::string scratch;
    for (int32_t p = list->Pointer(); p >= 0 && p < count; ++p) {
      if (ContainsUpper(list->Item(p, scratch), needle)) {
        list->SetPointer(p);
        r = "1";
        return;
      }
    }
  }
  list->SetPointer(saved);
}

}  // namespace

constexpr FunctionRow kListFunctions[] = {
    {Fn::Count, Count}, {Fn::Index, Index}, {Fn::Item, Item}, {Fn::Next, Next}, {Fn::Match, Match},
};

void InstallListFunctions(Interp& in) { InstallFunctions(in, kListFunctions); }

}  // namespace cv
