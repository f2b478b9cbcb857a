// DdeClient: a DDEML client conversation.
#include "win/DdeClient.h"

#include "win/WindowGuard.h"

namespace cv::win {
namespace {

// DDEML's callback carries no context: the one client of the thread (the dialog's).
DdeClient* currentClient = nullptr;  // not owned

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

}  // namespace

DdeClient::~DdeClient() {
  Terminate();
  if (requestInstance_) DdeUninitialize(requestInstance_);
  if (instance_) DdeUninitialize(instance_);
  if (currentClient == this) currentClient = nullptr;
}

bool DdeClient::EnsureInstance() {
  currentClient = this;
  if (instance_ && requestInstance_) return true;
  for (DWORD* slot : {&instance_, &requestInstance_}) {
    DWORD instance = 0;
    if (!*slot && DdeInitializeA(&instance, Callback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR)
      *slot = instance;
  }
  return instance_ && requestInstance_;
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

// Starts an asynchronous transaction (the data with its zero byte); its id in *id.
bool DdeClient::Transact(HCONV conversation, const std::string* data, HSZ item, UINT type,
                         DWORD* id) {
  DispatchWaitingDdeMessages();
  DWORD result = 0;
  auto bytes = data ? reinterpret_cast<LPBYTE>(const_cast<char*>(data->c_str())) : nullptr;
  DWORD size = data ? static_cast<DWORD>(data->size() + 1) : 0;
  HDDEDATA started =
      DdeClientTransaction(bytes, size, conversation, item, CF_TEXT, type, TIMEOUT_ASYNC, &result);
  if (id) *id = result;
  return started != nullptr;
}

bool DdeClient::Poke(const std::string& item, const std::string& data) {
  return open_ && Transact(conversation_, &data, ItemHandle(instance_, item), XTYP_POKE, nullptr);
}

bool DdeClient::Execute(const std::string& command) {
  return open_ && Transact(conversation_, &command, nullptr, XTYP_EXECUTE, nullptr);
}

void DdeClient::Terminate() {
  AbandonRequest();
  if (conversation_) DdeDisconnect(conversation_);
  conversation_ = nullptr;
  open_ = false;
  FreeItemHandles();
}

HSZ DdeClient::ItemHandle(DWORD instance, const std::string& item) {
  HSZ handle = DdeCreateStringHandleA(instance, item.c_str(), CP_WINANSI);
  if (handle) items_.emplace_back(instance, handle);
  return handle;
}

void DdeClient::FreeItemHandles() {
  for (auto [instance, handle] : items_) DdeFreeStringHandle(instance, handle);
  items_.clear();
}

bool DdeClient::StartRequest(const std::string& item) {
  requestData_.clear();
  requestPending_ = false;
  if (!open_) return false;
  EndRequestConversation();
  DdeString s(requestInstance_, service_);
  DdeString t(requestInstance_, topic_);
  requestConversation_ = DdeConnect(requestInstance_, s.get(), t.get(), nullptr);
  if (!requestConversation_) return false;
  HSZ itemHandle = ItemHandle(requestInstance_, item);
  if (!Transact(requestConversation_, nullptr, itemHandle, XTYP_REQUEST, nullptr)) {
    EndRequestConversation();
    return false;
  }
  requestPending_ = true;
  return true;
}

void DdeClient::AbandonRequest() {
  requestPending_ = false;
  EndRequestConversation();
}

void DdeClient::EndRequestConversation() {
  if (requestConversation_) DdeDisconnect(requestConversation_);
  requestConversation_ = nullptr;
}

void DdeClient::OnTransactionComplete(HCONV conversation, HDDEDATA data) {
  // Only the request's conversation carries a transaction whose answer matters.
  if (!requestPending_ || conversation != requestConversation_) return;
  requestPending_ = false;
  requestData_.clear();
  if (!data) return;
  DWORD size = DdeGetData(data, nullptr, 0, 0);
  if (size == 0) return;
  requestData_.resize(size);
  DdeGetData(data, reinterpret_cast<LPBYTE>(requestData_.data()), size, 0);
  size_t end = requestData_.find('\0');  // the text ends at its first zero byte
  if (end != std::string::npos) requestData_.resize(end);
}

void DdeClient::DispatchWaitingDdeMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) DispatchMessageA(&msg);
}

HDDEDATA CALLBACK DdeClient::Callback(UINT type, UINT, HCONV conversation, HSZ, HSZ, HDDEDATA data,
                                      ULONG_PTR, ULONG_PTR) {
  return Guarded<HDDEDATA>(nullptr, [&]() -> HDDEDATA {
    if (type == XTYP_XACT_COMPLETE && currentClient)
      currentClient->OnTransactionComplete(conversation, data);
    return nullptr;
  });
}

}  // namespace cv::win
