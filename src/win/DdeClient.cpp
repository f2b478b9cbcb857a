// DdeClient: a DDEML client conversation, and requests on worker threads.
#include "win/DdeClient.h"

#include <atomic>

namespace cv::win {

// One request, shared by the GUI thread and its worker.  The inputs are set before the
// worker starts and never change; data belongs to the worker until finished is set, and
// to the GUI thread after.
struct DdeRequest {
  std::string service;
  std::string topic;
  std::string item;
  DWORD start = 0;  // tick count
  DWORD timeoutMs = 0;
  UniqueKernelHandle done;  // manual-reset event, set with finished
  std::atomic<bool> finished{false};
  std::string data;
};

namespace {

// Both instances are clients only and wait for nothing through their callback: the
// conversation's pokes and executes are not followed up, and a request's worker waits
// for its one transaction synchronously.
HDDEDATA CALLBACK IgnoreCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

// The milliseconds left of the request's time (tick counts wrap; their difference does
// not).
DWORD Remaining(const DdeRequest& job) {
  const DWORD elapsed = GetTickCount() - job.start;
  return elapsed < job.timeoutMs ? job.timeoutMs - elapsed : 0;
}

// The data's text up to its first zero byte.
std::string TextOf(HDDEDATA data) {
  std::string text;
  const DWORD size = DdeGetData(data, nullptr, 0, 0);
  if (size == 0) return text;
  text.resize(size);
  DdeGetData(data, reinterpret_cast<LPBYTE>(text.data()), size, 0);
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

void Publish(DdeRequest& job, std::string text) noexcept {
  job.data = std::move(text);
  job.finished.store(true, std::memory_order_release);
  SetEvent(job.done.get());
}

// A client-only instance of this thread's own.
UniqueDdeInstance NewClientInstance() {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, IgnoreCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
    return UniqueDdeInstance();
  return UniqueDdeInstance(instance);
}

// The worker: opens the conversation, requests the item, publishes the answer as soon
// as it is known (ending the conversation may take seconds more), then cleans up.
void RunRequest(DdeRequest& job) noexcept {
  UniqueDdeInstance instance = NewClientInstance();
  if (!instance) {
    Publish(job, std::string());
    return;
  }
  UniqueDdeConversation conversation;  // ends after the answer is published
  std::string text;
  try {
    DdeString service(instance.get(), job.service);
    DdeString topic(instance.get(), job.topic);
    conversation.reset(DdeConnect(instance.get(), service.get(), topic.get(), nullptr));
    const DWORD left = Remaining(job);
    if (conversation && left > 0) {
      DdeString item(instance.get(), job.item);
      UniqueDdeData data(DdeClientTransaction(nullptr, 0, conversation.get(), item.get(), CF_TEXT,
                                              XTYP_REQUEST, left, nullptr));
      if (data) text = TextOf(data.get());
    }
  } catch (...) {
    text.clear();
  }
  Publish(job, std::move(text));
}

DWORD WINAPI RequestThread(void* parameter) {
  // The worker's own reference: the job lives until both threads have let go of it.
  std::shared_ptr<DdeRequest> job =
      std::move(*static_cast<std::shared_ptr<DdeRequest>*>(parameter));
  delete static_cast<std::shared_ptr<DdeRequest>*>(parameter);
  RunRequest(*job);
  return 0;
}

}  // namespace

DdeClient::~DdeClient() { Terminate(); }

bool DdeClient::EnsureInstance() {
  if (!instance_) instance_ = NewClientInstance();
  return static_cast<bool>(instance_);
}

bool DdeClient::Link(const std::string& service, const std::string& topic) {
  Terminate();
  if (!EnsureInstance()) return false;
  DispatchWaitingDdeMessages();
  DdeString s(instance_.get(), service);
  DdeString t(instance_.get(), topic);
  conversation_.reset(DdeConnect(instance_.get(), s.get(), t.get(), nullptr));
  open_ = static_cast<bool>(conversation_);
  service_ = service;
  topic_ = topic;
  return open_;
}

// Starts an asynchronous transaction with the data and its zero byte.
bool DdeClient::Transact(const std::string& data, HSZ item, UINT type) {
  DispatchWaitingDdeMessages();
  DWORD result = 0;
  auto bytes = reinterpret_cast<LPBYTE>(const_cast<char*>(data.c_str()));
  const auto size = static_cast<DWORD>(data.size() + 1);
  return DdeClientTransaction(bytes, size, conversation_.get(), item, CF_TEXT, type, TIMEOUT_ASYNC,
                              &result) != nullptr;
}

bool DdeClient::Poke(const std::string& item, const std::string& data) {
  return open_ && Transact(data, ItemHandle(item), XTYP_POKE);
}

bool DdeClient::Execute(const std::string& command) {
  return open_ && Transact(command, nullptr, XTYP_EXECUTE);
}

void DdeClient::Terminate() {
  AbandonRequest();
  conversation_.reset();
  open_ = false;
  items_.clear();
}

HSZ DdeClient::ItemHandle(const std::string& item) {
  DdeString handle(instance_.get(), item);
  if (!handle) return nullptr;
  items_.push_back(std::move(handle));
  return items_.back().get();
}

bool DdeClient::StartRequest(const std::string& item, DWORD start, DWORD timeoutMs) {
  AbandonRequest();
  if (!open_) return false;
  auto job = std::make_shared<DdeRequest>();
  job->service = service_;
  job->topic = topic_;
  job->item = item;
  job->start = start;
  job->timeoutMs = timeoutMs;
  job->done.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!job->done) return false;
  auto* workerRef = new std::shared_ptr<DdeRequest>(job);
  HANDLE thread = CreateThread(nullptr, 0, RequestThread, workerRef, 0, nullptr);
  if (!thread) {
    delete workerRef;
    return false;
  }
  CloseHandle(thread);  // the worker runs on unobserved; its job tells when it is done
  request_ = std::move(job);
  return true;
}

bool DdeClient::RequestDone() const {
  return request_ && request_->finished.load(std::memory_order_acquire);
}

HANDLE DdeClient::RequestDoneEvent() const { return request_ ? request_->done.get() : nullptr; }

std::string DdeClient::RequestData() const {
  return RequestDone() ? request_->data : std::string();
}

void DdeClient::AbandonRequest() { request_.reset(); }

void DdeClient::DispatchWaitingDdeMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace cv::win
