// One DDE conversation as a client, through the system's DDE management library
// (DDEML): names and data as ANSI text, data in CF_TEXT.
//
// The script's dialog owns one DdeClient: the conversation lives no longer than the
// dialog, and every close request of the dialog ends it.  Pokes and executes are
// handed to DDEML without waiting for the server; a request is started here and
// waited for by the caller, who keeps the message loop running meanwhile (DDE replies
// arrive as messages).  GUI thread only.
//
// Each request is made over a conversation of its own with the same service and topic,
// opened for it (through a second DDEML instance: one instance may hold only one
// conversation with a service and topic) and ended after it.  Wine's DDEML keeps completed
// asynchronous transactions queued on their conversation (DdeAbandonTransaction does not remove
// them) and pairs every later reply with the oldest of them, so on the conversation that
// carried pokes and executes, or an earlier request, a request would never see its
// answer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "win/Handles.h"
// clang-format off
#include <dde.h>
#include <ddeml.h>
// clang-format on

namespace cv::win {

class DdeClient {
 public:
  DdeClient() = default;
  ~DdeClient();
  DdeClient(const DdeClient&) = delete;
  DdeClient& operator=(const DdeClient&) = delete;

  // Ends any open conversation, then opens one; true when the server answered.
  bool Link(const std::string& service, const std::string& topic);
  // Hands a poke (the data with its zero byte) or an execute (the command with its
  // zero byte) to DDEML; true when it took it.  False without an open conversation.
  bool Poke(const std::string& item, const std::string& data);
  bool Execute(const std::string& command);
  // Ends the conversation, if one is open.
  void Terminate();
  // DdeLinkOpen: true from a successful Link until Terminate.
  bool Open() const { return open_; }

  // Starts a request for an item's text; false when it could not be sent.
  bool StartRequest(const std::string& item);
  // The request has been answered (with data or a refusal), or the conversation ended.
  bool RequestDone() const { return !requestPending_; }
  // The answer's text up to its first zero byte; empty when the request failed.
  const std::string& RequestData() const { return requestData_; }
  // Ends the request's conversation, whether its answer came or not.
  void AbandonRequest();

  // DDE messages only, from this thread's queue: replies that arrived before a new
  // transaction (Wine pairs replies and transactions wrongly otherwise).
  static void DispatchWaitingDdeMessages();

 private:
  bool EnsureInstance();
  // A string handle for an item, kept until the conversation ends: DDEML matches a
  // reply to its transaction by the item's handle, which must still be alive then.
  HSZ ItemHandle(DWORD instance, const std::string& item);
  void FreeItemHandles();
  void OnTransactionComplete(HCONV conversation, HDDEDATA data);
  bool Transact(HCONV conversation, const std::string* data, HSZ item, UINT type, DWORD* id);
  void EndRequestConversation();
  static HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                                    HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

  DWORD instance_ = 0;
  DWORD requestInstance_ = 0;
  std::string service_;
  std::string topic_;
  HCONV conversation_ = nullptr;
  HCONV requestConversation_ = nullptr;
  bool open_ = false;
  bool requestPending_ = false;
  std::string requestData_;
  std::vector<std::pair<DWORD, HSZ>> items_;  // instance, handle
};

}  // namespace cv::win
