// The language core's host on the Windows desktop.
#pragma once

#include <memory>

#include "dialogs/DlgForm.h"
#include "host/HostFiles.h"
#include "interp/Host.h"
#include "interp/StreamBoxes.h"
#include "win/Application.h"

namespace cv::host {

class WinHost final : public dialogs::DialogHost {
 public:
  explicit WinHost(win::Application& app) : app_(app) {}

  // A headless run (CORVANE_HEADLESS set): message boxes, questions and the input prompt
  // use the standard streams in place of windows (Headless.cpp).  The dialog still works.
  void RunHeadless(std::unique_ptr<StreamBoxes> boxes) { headless_ = std::move(boxes); }
  bool Headless() const { return headless_ != nullptr; }

  // The main loop calls this only every kLinesPerCall-th line: under Wine a call before
  // every line would cost a simple line a sixth of its time (docs/architecture.md, "Where
  // messages are looked at").
  static constexpr int32_t kLinesPerCall = 16;
  void ProcessMessages(Interp& in) override {
    app_.PollMessages();
    SetLinesToHostCall(in, kLinesPerCall);
  }
  void Sleep(int32_t milliseconds) override;
  uint32_t TickCount() override;
  int32_t ShowMessageBox(Interp&, const std::string& caption, const std::string& text,
                         uint16_t style, BoxKind kind) override;
  bool ShowInputDialog(Interp&, const std::string& caption, const std::string& prompt,
                       std::string& value, bool password) override;
  std::string ApplicationTitle() override { return app_.Title(); }
  void SetApplicationTitle(const std::string& title) override { app_.SetTitle(title); }
  bool ExistingFullPath(const std::string& name, std::string& fullPath) override;
  void SetPriorityClass(int32_t priorityClass) override;
  // Sorted lists in the user locale's order, without regard to case.
  int CompareText(std::string_view a, std::string_view b) override;

  // The clock, the environment, the regional settings and the file system
  // (HostFiles.cpp).
  LocaleConventions ReadLocale() override { return files::ReadUserLocale(); }
  bool LocalNow(CivilTime& now) override {
    now = files::LocalNow();
    return true;
  }
  HostOutcome EnvironmentValue(const std::string& name, std::string& value) override {
    return files::EnvironmentValue(name, value);
  }
  HostOutcome CopyOneFile(const std::string& from, const std::string& to,
                          bool keepExisting) override {
    return files::CopyOneFile(from, to, keepExisting);
  }
  HostOutcome RenameFile(const std::string& from, const std::string& to) override {
    return files::RenameFile(from, to);
  }
  HostOutcome RemoveFile(const std::string& name) override { return files::RemoveFile(name); }
  HostOutcome UpdateFileStamp(const std::string& name, const ValueChange& change) override {
    return files::UpdateFileStamp(name, change);
  }
  HostOutcome UpdateFileAttributes(const std::string& name, const ValueChange& change) override {
    return files::UpdateFileAttributes(name, change);
  }
  HostOutcome MakeDirectory(const std::string& path) override { return files::MakeDirectory(path); }
  HostOutcome ChangeDirectory(const std::string& path) override {
    return files::ChangeDirectory(path);
  }
  HostOutcome RemoveEmptyDirectory(const std::string& path) override {
    return files::RemoveEmptyDirectory(path);
  }

  // Nothing to do: the Windows heap gives large blocks back to the system when they are
  // freed.
  void ReleaseFreeMemory() override {}
  void RestoreDefaultPointer() override;
  bool AssignElement(Interp&, const std::string& name, const std::string& value) override;
  ListTarget* DialogList(Interp&, const std::string& name) override;

  // The owner of modal boxes and prompts: the script's dialog window while it exists,
  // otherwise the application window.
  HWND OwnerWindow() const;

  // Closes and frees the script's dialog at the end of the run.
  void CloseDialog(Interp& in);

  // The script's dialog, while it exists.
  dialogs::DialogState& Dialog() override { return dialog_; }

 private:
  win::Application& app_;  // not owned
  std::unique_ptr<StreamBoxes> headless_;
  dialogs::DialogState dialog_;
};

}  // namespace cv::host
