// The DDE command and @DDEITEM: the dialog's DDE conversation, as a client.
#include "desktop/DdeCommand.h"

#include "dialogs/DlgForm.h"
#include "interp/Keywords.h"
#include "interp/Scanner.h"

namespace cv::desktop {
namespace {

enum class DdeWord : uint8_t { None, Link, Poke, Execute, Terminate };
constexpr auto kDdeWords =
    MakeKeywords<DdeWord>("LINKPOKEXECUTERMINATE", {{1, DdeWord::Link, "LINK"},
                                                    {5, DdeWord::Poke, "POKE"},
                                                    {8, DdeWord::Execute, "EXECUTE"},
                                                    {13, DdeWord::Terminate, "TERMINATE"}});
// The arguments read depend on the raw position: the first below TERMINATE's, the
// second below EXECUTE's (so an empty or unknown word, -1 or 0, reads both).
constexpr int32_t kTerminateAt = 13;
constexpr int32_t kExecuteAt = 8;

// How long @DDEITEM waits for the server's answer.
constexpr DWORD kRequestTimeoutMs = 10000;

// DDE operation [, arguments]: the result becomes OkFlag.
bool Dde(Interp& in) {
  if (!in.dialogActive || !dialogs::ActiveForm(in)) {
    SetError(in, RunError::NoDialog);
    return false;
  }
  win::DdeClient& dde = dialogs::ActiveForm(in)->Dde();
  std::string operation = NextParamRequired(in);
  const int32_t position = KeywordIndex(in, operation, kDdeWords.Text());
  std::string first;
  std::string second;
  if (position < kTerminateAt) first = NextParamRequired(in);
  if (position < kExecuteAt) second = NextParamRequired(in);
  if (HasError(in)) return false;
  switch (kDdeWords.At(position)) {
    case DdeWord::Link:
      return dde.Link(first, second);
    case DdeWord::Poke:
      return dde.Poke(first, second);
    case DdeWord::Execute:
      return dde.Execute(first);
    case DdeWord::Terminate:
      dde.Terminate();
      return true;
    case DdeWord::None:
      break;
  }
  SetErrorIfNone(in, RunError::UnknownOperation);
  return false;
}

void DdeCommand(Interp& in) { in.okFlag = Dde(in); }

// @DDEITEM(item): the item's text over the open conversation.  The whole request,
// connection included, has 10 s; the dialog keeps running meanwhile.
void DdeItem(Interp& in, std::string& result) {
  if (!in.dialogActive || !dialogs::ActiveForm(in)) {
    SetError(in, RunError::NoDialog);
    return;
  }
  in.okFlag = dialogs::ActiveForm(in)->Dde().Open();
  std::string item = NextArg(in);
  // Reading the item may have run a box during which the dialog was asked to close.
  dialogs::TDlgForm* form = dialogs::ActiveForm(in);
  if (!form || !form->Dde().Open()) return;
  win::DdeClient& dde = form->Dde();
  const DWORD start = GetTickCount();
  if (!dde.StartRequest(item, start, kRequestTimeoutMs)) return;
  for (;;) {
    in.host->ProcessMessages(in);
    // A close request of the dialog ends the conversation and lets go of the request.
    if (dialogs::ActiveForm(in) != form || !dde.Open()) return;
    if (dde.RequestDone()) break;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= kRequestTimeoutMs) break;
    HANDLE done = dde.RequestDoneEvent();
    MsgWaitForMultipleObjects(1, &done, FALSE, kRequestTimeoutMs - elapsed, QS_ALLINPUT);
  }
  result = dde.RequestData();  // empty unless the answer came in time
  dde.AbandonRequest();
}

}  // namespace

void InstallDdeCommand(Interp& in) {
  InstallCommand(in, Cmd::Dde, DdeCommand);
  InstallFunction(in, Fn::DdeItem, DdeItem);
}

}  // namespace cv::desktop
