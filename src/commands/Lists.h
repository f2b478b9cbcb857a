// String lists: resolving a list reference, the LIST command, the list functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interp/Interp.h"
#include "interp/ListTarget.h"

namespace cv {

// The result of resolving a list reference: a slot (1..9; list is null when the slot
// is empty) or a dialog list element (slot 0).
struct ListRef {
  int32_t slot = 0;
  ListTarget* list = nullptr;
};

// A whole-text integer 1..9 names that slot; otherwise, while a dialog exists, an
// identifier names the dialog's list box or combo box element.  Sets errorCode to 0 on
// success and to 4 on failure (then returns false).
bool ResolveList(Interp& in, std::string_view text, ListRef& ref);

// ResolveList, with an empty slot a failure too (errorCode 4, nullptr).
ListTarget* ResolveExistingList(Interp& in, std::string_view text);

// A new empty list for a slot; sorted lists order with the host's CompareText.
std::unique_ptr<ListTarget> MakeSlotList(Host& host, bool sorted);

// The lines of a text: a line ends at CR LF, CR or LF; a final line break adds no
// empty line.
void SplitLines(std::string_view text, std::vector<std::string>& lines);

// Installs LIST and @COUNT, @INDEX, @ITEM, @NEXT, @MATCH.
void InstallListCommand(Interp& in);
void InstallListFunctions(Interp& in);

}  // namespace cv
