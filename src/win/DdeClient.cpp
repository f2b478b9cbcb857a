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

// A DDEML string handle for the life of a scope.
class DdeString {
 public:
  DdeString(DWORD instance, const std::string& text)
      : instance_(instance), handle_(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
  ~DdeString() {
    if (handle_) DdeFreeStringHandle(instance_, handle_);
  }
  DdeString(const DdeString&) = delete;
  DdeString& operator=(const DdeString&) = delete;
  HSZ get() const { return handle_; }

 private:
  DWORD instance_;
  HSZ handle_;
};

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

// The worker: opens the conversation, requests the item, publishes the answer as soon
// as it is known (ending the conversation may take seconds more), then cleans up.
void RunRequest(DdeRequest& job) noexcept {
  DWORD instance = 0;
  if (DdeInitializeA(&instance, IgnoreCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    Publish(job, std::string());
    return;
  }
  HCONV conversation = nullptr;
  std::string text;
  try {
    DdeString service(instance, job.service);
    DdeString topic(instance, job.topic);
    conversation = DdeConnect(instance, service.get(), topic.get(), nullptr);
    const DWORD left = Remaining(job);
    if (conversation && left > 0) {
      DdeString item(instance, job.item);
      HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, item.get(), CF_TEXT,
                                           XTYP_REQUEST, left, nullptr);
      if (data) {
        try {
          text = TextOf(data);
        } catch (...) {
          text.clear();
        }
        DdeFreeDataHandle(data);
      }
    }
  } catch (...) {
    text.clear();
  }
  Publish(job, std::move(text));
  if (conversation) DdeDisconnect(conversation);
  DdeUninitialize(instance);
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

DdeClient::~DdeClient() {
  Terminate();
  if (instance_) DdeUninitialize(instance_);
}

bool DdeClient::EnsureInstance() {
  return instance_ ||
         DdeInitializeA(&instance_, IgnoreCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR;
}

bool DdeClient::Link(const std::string& service, const std::string& topic) {
  Terminate();
  if (!EnsureInstance()) return false;
  DispatchWaitingDdeMessages();
  DdeString s(instance_, service);
  DdeString t(instance_, topic);
  conversation_ = DdeConnect(instance_, s.get(), t.get(), nullptr);
  open_ = conversation_ != nullptr;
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
  return DdeClientTransaction(bytes, size, conversation_, item, CF_TEXT, type, TIMEOUT_ASYNC,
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
  if (conversation_) DdeDisconnect(conversation_);
  conversation_ = nullptr;
  open_ = false;
  FreeItemHandles();
}

HSZ DdeClient::ItemHandle(const std::string& item) {
  HSZ handle = DdeCreateStringHandleA(instance_, item.c_str(), CP_WINANSI);
  if (handle) items_.push_back(handle);
  return handle;
}

void DdeClient::FreeItemHandles() {
  for (HSZ handle : items_) DdeFreeStringHandle(instance_, handle);
  items_.clear();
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
