// The seam between the language core and its surroundings.
//
// The core never calls the operating system itself.  Whatever it needs from the
// desktop or the console (letting waiting messages run, sleeping, the tick count, the
// modal boxes, files for name resolution, the process priority, dialog elements)
// it asks for through this interface.  The console runner implements it on a
// terminal, the Windows runtime on Win32.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "interp/Locale.h"

namespace cv {

struct Interp;
class ListTarget;

// What a message box asks of the user; the console host reads an answer only for the
// three kinds that return one.
enum class BoxKind { Message, Ask, Query, MsgBox };

// The styles the runtime's own boxes use and the answers it looks for, with the values the
// system's message box takes and gives (the core knows no windows.h).
namespace box {
inline constexpr uint16_t kInformation = 64;       // OK, information icon
inline constexpr uint16_t kWarning = 48;           // OK, warning icon
inline constexpr uint16_t kOkCancelQuestion = 33;  // OK and Cancel, question icon
inline constexpr uint16_t kYesNoQuestion = 36;     // Yes and No, question icon
inline constexpr int32_t kOk = 1;
inline constexpr int32_t kCancel = 2;
inline constexpr int32_t kYes = 6;
inline constexpr int32_t kNo = 7;
}  // namespace box

// How a file system request of the host went.  Unavailable: this host has no such
// operation (the run then ends as it does at a command this build does not have).
enum class HostOutcome { Done, Failed, Unavailable };

// Changes a value read from the system (a packed time stamp, attribute bits) into the
// value to write back.
using ValueChange = std::function<uint32_t(uint32_t)>;

class Host {
 public:
  virtual ~Host() = default;

  // Dispatches every waiting message without waiting for new ones.  The main loop calls it
  // before every line, or only every Interp::linesToHostCall lines when the host sets that
  // here; every pass of a wait calls it as well.
  virtual void ProcessMessages(Interp&) {}
  virtual void Sleep(int32_t milliseconds) = 0;
  // Milliseconds since some fixed moment; wraps modulo 2^32.
  virtual uint32_t TickCount() = 0;

  // Shows a modal box and returns the code of the button that closed it (1 OK,
  // 2 Cancel, 6 Yes, 7 No, ...).  The text is never empty here.
  virtual int32_t ShowMessageBox(Interp&, const std::string& caption, const std::string& text,
                                 uint16_t style, BoxKind kind) = 0;
  // The one-line prompt; true when confirmed, and then value holds the typed text.
  virtual bool ShowInputDialog(Interp&, const std::string& caption, const std::string& prompt,
                               std::string& value, bool password) = 0;

  virtual std::string ApplicationTitle() = 0;
  virtual void SetApplicationTitle(const std::string& title) = 0;

  // The full path of an existing file (a relative name is taken against the current
  // directory); false when there is no such file.
  virtual bool ExistingFullPath(const std::string& name, std::string& fullPath) = 0;

  // Gives the process one of the system priority classes (32 normal, 64 idle,
  // 128 high, 256 real-time).  Failure is silent.
  virtual void SetPriorityClass(int32_t) {}

  // Hands memory that the C library's allocator keeps after a large text was freed back
  // to the system; called after such a text was let go of.  The default keeps it.
  virtual void ReleaseFreeMemory() {}

  // Puts the screen's pointer back to its default shape (at the end of a run that
  // showed a dialog).
  virtual void RestoreDefaultPointer() {}

  // Sets a dialog element to a value; false when no element of a kind that can be set
  // has that name.  Only called while a dialog exists.
  virtual bool AssignElement(Interp&, const std::string& /*name*/, const std::string& /*value*/) {
    return false;
  }

  // The dialog's list box or combo box element of that name (any case) as a list, or
  // nullptr.  Only called while a dialog exists; the host owns the object.
  virtual ListTarget* DialogList(Interp&, const std::string& /*name*/) { return nullptr; }

  // The order of sorted lists, without regard to case: < 0, 0 or > 0.  The portable
  // default compares byte codes with A..Z taken as a..z (Host.cpp); the Windows host
  // uses the user locale.
  virtual int CompareText(std::string_view a, std::string_view b);

  // The regional conventions, read once when the runtime starts.  The default is the
  // plain C conventions.
  virtual LocaleConventions ReadLocale() { return {}; }
  // The current local date and time; false when the host has no clock of that kind.
  virtual bool LocalNow(CivilTime&) { return false; }
  // The value of an environment variable (empty when it is not set).
  virtual HostOutcome EnvironmentValue(const std::string&, std::string&) {
    return HostOutcome::Unavailable;
  }

  // The file and directory operations of FILE and DIRECTORY.  Names are used as given;
  // a relative name is taken against the current directory.
  // Copies a file with its attributes and time stamp; keepExisting: an existing target
  // makes the copy fail.
  virtual HostOutcome CopyOneFile(const std::string&, const std::string&, bool /*keepExisting*/) {
    return HostOutcome::Unavailable;
  }
  // Moves a file to a new name (possibly in another directory).
  virtual HostOutcome RenameFile(const std::string&, const std::string&) {
    return HostOutcome::Unavailable;
  }
  // Deletes a file (a read-only file is not deleted).
  virtual HostOutcome RemoveFile(const std::string&) { return HostOutcome::Unavailable; }
  // Opens the file for writing, reads its last-write time as a packed FileDateTime,
  // writes change(stamp) back.  Failed when the file cannot be opened or the new stamp
  // cannot be written.
  virtual HostOutcome UpdateFileStamp(const std::string&, const ValueChange&) {
    return HostOutcome::Unavailable;
  }
  // Reads the file's attribute bits and writes change(bits) back.  Failed when they
  // cannot be read (change is then not called) or written.
  virtual HostOutcome UpdateFileAttributes(const std::string&, const ValueChange&) {
    return HostOutcome::Unavailable;
  }
  // Creates one directory (its parent must exist).
  virtual HostOutcome MakeDirectory(const std::string&) { return HostOutcome::Unavailable; }
  // Makes the path the process's current directory.
  virtual HostOutcome ChangeDirectory(const std::string&) { return HostOutcome::Unavailable; }
  // Removes an empty directory.
  virtual HostOutcome RemoveEmptyDirectory(const std::string&) { return HostOutcome::Unavailable; }

  // A whole file into data (LIST LOADFILE); false when it cannot be opened or read.
  virtual bool ReadWholeFile(const std::string& name, std::string& data);
  // Creates or overwrites a file with data (LIST SAVEFILE); false when that fails.
  virtual bool WriteWholeFile(const std::string& name, std::string_view data);
};

// A whole file into data through the C library, the size reserved first when the file
// has one; false when it cannot be opened or read (a directory, say).  The default of
// ReadWholeFile, and how cvcon reads its script.
bool ReadLocalFile(const std::string& path, std::string& data);

}  // namespace cv
