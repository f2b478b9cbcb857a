// The console in place of the desktop: boxes print their text, questions read a line.
#pragma once

#include <cstdio>
#include <string>

#include "interp/Host.h"
#include "interp/StreamBoxes.h"

namespace cv {

class ConsoleHost final : public Host {
 public:
  ConsoleHost(std::FILE* out, std::FILE* in) : boxes_(out, in) {}

  // Nothing waits to be dispatched on a console: the main loop need not call between lines.
  void ProcessMessages(Interp& in) override;
  void Sleep(int32_t milliseconds) override;
  uint32_t TickCount() override;
  int32_t ShowMessageBox(Interp&, const std::string& caption, const std::string& text,
                         uint16_t style, BoxKind kind) override;
  bool ShowInputDialog(Interp&, const std::string& caption, const std::string& prompt,
                       std::string& value, bool password) override;
  std::string ApplicationTitle() override { return title_; }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  bool ExistingFullPath(const std::string& name, std::string& fullPath) override;
  void SetPriorityClass(int32_t priorityClass) override;
  void ReleaseFreeMemory() override;

  // ConsoleFiles.cpp: the clock, the environment, the locale and the file system.
  LocaleConventions ReadLocale() override;
  bool LocalNow(CivilTime& now) override;
  HostOutcome EnvironmentValue(const std::string& name, std::string& value) override;
  HostOutcome CopyOneFile(const std::string& from, const std::string& to,
                          bool keepExisting) override;
  HostOutcome RenameFile(const std::string& from, const std::string& to) override;
  HostOutcome RemoveFile(const std::string& name) override;
  HostOutcome UpdateFileStamp(const std::string& name, const ValueChange& change) override;
  HostOutcome MakeDirectory(const std::string& path) override;
  HostOutcome ChangeDirectory(const std::string& path) override;
  HostOutcome RemoveEmptyDirectory(const std::string& path) override;
  bool ReadWholeFile(const std::string& name, std::string& data) override;
  bool WriteWholeFile(const std::string& name, std::string_view data) override;

  // Writes a text as a box would show it: each CR a line feed, then one line feed.
  void WriteBoxText(const std::string& text) { boxes_.WriteBoxText(text); }

 private:
  StreamBoxes boxes_;
  std::string title_ = "Corvane";
};

}  // namespace cv
