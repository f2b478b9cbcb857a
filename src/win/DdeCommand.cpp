// The DDE command and @DDEITEM: the dialog's DDE conversation, as a client.
#include "win/DdeCommand.h"

#include "dialogs/DlgForm.h"
#include "interp/Scanner.h"

namespace cv::win {
namespace {

// X(position, Id, "WORD") in the packed text of the DDE operations.
#define CV_DDE_OPERATIONS(X) \
  X(1, Link, "LINK")         \
  X(5, Poke, "POKE")         \
  X(8, Execute, "EXECUTE")   \
  X(13, Terminate, "TERMINATE")

constexpr std::string_view kDdeOperations = "LINKPOKEXECUTERMINATE";

enum DdePosition : int32_t {
#define CV_DDE_ENUM(pos, id, word) k##id = pos,
  CV_DDE_OPERATIONS(CV_DDE_ENUM)
#undef CV_DDE_ENUM
};

#define CV_DDE_ASSERT(pos, id, word) \
  static_assert(kDdeOperations.find(word) == static_cast<size_t>(pos - 1), word);
CV_DDE_OPERATIONS(CV_DDE_ASSERT)
#undef CV_DDE_ASSERT

// How long @DDEITEM waits for the server's answer.
constexpr DWORD kRequestTimeoutMs = 10000;

// DDE operation [, arguments]: the result becomes OkFlag.
bool Dde(Interp& in) {
  if (!in.dialogActive || !dialogs::ActiveForm()) {
    SetError(in, RunError::NoDialog);
    return false;
  }
  DdeClient& dde = dialogs::ActiveForm()->Dde();
  std::string operation = NextParamRequired(in);
  const int32_t position = KeywordIndex(in, operation, kDdeOperations);
  // Every position below TERMINATE's reads the first argument, every one below
  // EXECUTE's the second: an empty or unknown word reads two.
  std::string first;
  std::string second;
  if (position < kTerminate) first = NextParamRequired(in);
  if (position < kExecute) second = NextParamRequired(in);
  if (in.errorCode > 0) return false;
  switch (position) {
    case kLink:
      return dde.Link(first, second);
    case kPoke:
      return dde.Poke(first, second);
    case kExecute:
      return dde.Execute(first);
    case kTerminate:
      dde.Terminate();
      return true;
    default:
      SetErrorIfNone(in, RunError::UnknownOperation);
      return false;
  }
}

void DdeCommand(Interp& in) { in.okFlag = Dde(in); }

// @DDEITEM(item): the item's text over the open conversation; the dialog keeps running
// while the answer is awaited (10 s at most).
void DdeItem(Interp& in, std::string& result) {
  if (!in.dialogActive || !dialogs::ActiveForm()) {
    SetError(in, RunError::NoDialog);
    return;
  }
  in.okFlag = dialogs::ActiveForm()->Dde().Open();
  std::string item = NextArg(in);
  // Reading the item may have run a box during which the dialog was asked to close.
  dialogs::TDlgForm* form = dialogs::ActiveForm();
  if (!form || !form->Dde().Open()) return;
  DdeClient& dde = form->Dde();
  const DWORD start = GetTickCount();
  // Lets the dialog run until done() or the time is up; false when the conversation
  // ended meanwhile (a close request of the dialog) or the time ran out.
  auto waitUntil = [&](auto done) {
    for (;;) {
      in.host->ProcessMessages(in);
      if (dialogs::ActiveForm() != form || !dde.Open()) return false;
      if (done()) return true;
      const DWORD elapsed = GetTickCount() - start;
      if (elapsed >= kRequestTimeoutMs) {
        dde.AbandonRequest();
        return false;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, kRequestTimeoutMs - elapsed, QS_ALLINPUT);
    }
  };
  if (!dde.StartRequest(item)) return;
  if (waitUntil([&] { return dde.RequestDone(); })) {
    result = dde.RequestData();
    dde.AbandonRequest();  // ends the request's own conversation
  }
}

}  // namespace

void InstallDdeCommand(Interp& in) {
  in.commands[static_cast<size_t>(Cmd::Dde)] = DdeCommand;
  in.functions[static_cast<size_t>(Fn::DdeItem)] = DdeItem;
}

}  // namespace cv::win
