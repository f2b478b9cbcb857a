// One DDE conversation as a client, through the system's DDE management library
// (DDEML): names and data as ANSI text, data in CF_TEXT.
//
// The script's dialog owns one DdeClient: the conversation lives no longer than the
// dialog, and every close request of the dialog ends it.  Pokes and executes are
// handed to DDEML without waiting for the server.  GUI thread only.
//
// A request is made over a conversation of its own with the same service and topic,
// opened for it and ended after it.  Wine's DDEML keeps completed asynchronous
// transactions queued on their conversation (DdeAbandonTransaction does not remove them)
// and pairs every later reply with the oldest of them, so on the conversation that
// carried pokes and executes, or an earlier request, a request would never see its
// answer.
//
// The request runs on a worker thread with a DDEML instance of its own (an instance
// belongs to the thread that made it), because every step of it can block on the
// server: opening a conversation sends to every top-level window and waits for the busy
// ones, the request waits for its answer, and ending a conversation waits up to 10 s for
// the server's acknowledgement.  The worker has the whole deadline; the caller keeps the
// message loop running (the worker's broadcast also reaches this thread's windows) and
// waits for it no longer than the deadline.  A worker still blocked then is left to
// finish alone: it holds the only other reference to its DdeRequest and touches nothing
// else of ours, and the process may end under it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "win/Handles.h"
// clang-format off
#include <dde.h>
#include <ddeml.h>
// clang-format on

namespace cv::win {

inline void UninitializeDde(DWORD instance) noexcept { DdeUninitialize(instance); }
inline void DisconnectDde(HCONV conversation) noexcept { DdeDisconnect(conversation); }
inline void FreeDdeData(HDDEDATA data) noexcept { DdeFreeDataHandle(data); }

// A DDEML instance of this thread (0 is none); its conversations and string handles end
// before it.
struct DdeInstanceTraits {
  using Handle = DWORD;
  static Handle Invalid() noexcept { return 0; }
  static void Close(Handle h) noexcept { UninitializeDde(h); }
};
using UniqueDdeInstance = UniqueHandle<DdeInstanceTraits>;
using UniqueDdeConversation = UniqueHandle<NullTraits<HCONV, DisconnectDde>>;
// Data handed to us by a transaction (the answer of a request).
using UniqueDdeData = UniqueHandle<NullTraits<HDDEDATA, FreeDdeData>>;

// A DDEML string handle, freed through the instance that made it.  Move-only; the
// instance must outlive it.
class DdeString {
 public:
  DdeString(DWORD instance, const std::string& text) noexcept
      : instance_(instance), handle_(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
  ~DdeString() { reset(); }
  DdeString(const DdeString&) = delete;
  DdeString& operator=(const DdeString&) = delete;
  DdeString(DdeString&& other) noexcept
      : instance_(other.instance_), handle_(std::exchange(other.handle_, nullptr)) {}
  DdeString& operator=(DdeString&& other) noexcept {
    if (this != &other) {
      reset();
      instance_ = other.instance_;
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }

  HSZ get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }

 private:
  void reset() noexcept {
    if (handle_) DdeFreeStringHandle(instance_, std::exchange(handle_, nullptr));
  }

  DWORD instance_;
  HSZ handle_;
};

struct DdeRequest;  // shared by the GUI thread and the request's worker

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

  // Starts a request for an item's text on a worker that must be done timeoutMs after
  // the tick count start (connection included); false when none could be started.
  bool StartRequest(const std::string& item, DWORD start, DWORD timeoutMs);
  // The worker is done: with the answer, a refusal, or nothing in time.
  bool RequestDone() const;
  // Signalled when the worker is done; null without a request.
  HANDLE RequestDoneEvent() const;
  // The answer's text up to its first zero byte; empty when the request failed or is
  // not done.
  std::string RequestData() const;
  // Lets go of the request, whether its worker is done or not.
  void AbandonRequest();

  // DDE messages only, from this thread's queue: replies that arrived before a new
  // transaction (Wine pairs replies and transactions wrongly otherwise).
  static void DispatchWaitingDdeMessages();

 private:
  bool EnsureInstance();
  // A string handle for an item, kept until the conversation ends: DDEML matches a
  // reply to its transaction by the item's handle, which must still be alive then.
  HSZ ItemHandle(const std::string& item);
  bool Transact(const std::string& data, HSZ item, UINT type);

  // Declared in the order they are made: each ends before the ones above it.
  UniqueDdeInstance instance_;
  std::string service_;
  std::string topic_;
  UniqueDdeConversation conversation_;
  bool open_ = false;
  std::shared_ptr<DdeRequest> request_;
  std::vector<DdeString> items_;
};

}  // namespace cv::win
