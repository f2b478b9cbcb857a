// LIST DROPFILES: the files of the drop the dialog has not handed over yet, each as
// its full path or, with OPTION SHORTNAME, in its short form.
#include "dialogs/DlgForm.h"

namespace cv::dialogs {
namespace {

constexpr UINT kLongPathMax = 511;
constexpr DWORD kShortPathMax = 127;

void AddDroppedFiles(HDROP drop, bool shortNames, ListTarget& list) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[kLongPathMax + 1] = {};
    if (DragQueryFileA(drop, i, path, sizeof path) == 0) continue;
    if (!shortNames) {
      list.Add(path);
      continue;
    }
    // A name whose short form the system cannot give (or that does not fit) is left out.
    char shortPath[kShortPathMax + 1] = {};
    DWORD length = GetShortPathNameA(path, shortPath, sizeof shortPath);
    if (length > 0 && length <= kShortPathMax) list.Add(shortPath);
  }
}

void DropFiles(Interp& in, ListTarget& list) {
  TDlgForm* form = ActiveForm(in);
  win::UniqueDrop drop = form ? form->TakeDrop() : win::UniqueDrop();
  if (drop.get()) AddDroppedFiles(drop.get(), in.shortFileNames, list);
  list.SetPointer(0);
}

}  // namespace

void InstallDropFiles(Interp& in) { InstallListOperation(in, ListOp::DropFiles, DropFiles); }

}  // namespace cv::dialogs
