// FILE COPY/RENAME/DELETE/SETDATE/SETATTR and DIRECTORY CREATE/CHANGE/DELETE.
// Failures of the file system only set OkFlag; bad words and missing names are run
// time errors.
#include "commands/FileCommands.h"

#include "functions/DateTime.h"
#include "interp/Keywords.h"
#include "interp/Scanner.h"

namespace cv {
namespace {

// The operation words of FILE and of DIRECTORY.
enum class FileOperation : uint8_t { None, Copy, Rename, Delete, SetDate, SetAttr };
// Each row's number is the 1-based position where its word starts in the packed string: COPY at 1,
// RENAME at 5, DELETE at 11, SETDATE at 17 and SETATTR at 24, so changing one word shifts the
// numbers of every word after it.
constexpr auto kFileOperations = MakeKeywords<FileOperation>(
    "COPYRENAMEDELETESETDATESETATTR", {
                                          {1, FileOperation::Copy, "COPY"},
                                          {5, FileOperation::Rename, "RENAME"},
                                          {11, FileOperation::Delete, "DELETE"},
                                          {17, FileOperation::SetDate, "SETDATE"},
                                          {24, FileOperation::SetAttr, "SETATTR"},
                                      });

enum class DirectoryOperation : uint8_t { None, Create, Change, Delete };
// The same layout: CREATE starts at 1, CHANGE at 7 and DELETE at 13.
constexpr auto kDirectoryOperations = MakeKeywords<DirectoryOperation>(
    "CREATECHANGEDELETE", {
                              {1, DirectoryOperation::Create, "CREATE"},
                              {7, DirectoryOperation::Change, "CHANGE"},
                              {13, DirectoryOperation::Delete, "DELETE"},
                          });

// A stamp that holds no valid date counts as the first day the packed form can hold.
constexpr int32_t kStampFallbackYear = 1980;

// ApplyAttributeChanges sets or clears these bits in the attribute word handed to it.
constexpr uint32_t kReadOnly = 1;
constexpr uint32_t kHidden = 2;
constexpr uint32_t kSystem = 4;
constexpr uint32_t kArchive = 32;

// Puts a host outcome into OkFlag; a host without the operation ends the run.
void Report(Interp& in, HostOutcome outcome, const char* what) {
  // A missing operation returns before okFlag is touched, so okFlag keeps its earlier value.
  if (outcome == HostOutcome::Unavailable) {
    Unavailable(in, what);
    return;
  }
  // Every outcome other than Done, such as Failed, turns okFlag false.
  in.okFlag = outcome == HostOutcome::Done;
}

// SETDATE: the date part and the time part of the stamp are replaced by those given
// (an empty or invalid one keeps the stamp's own).
void SetDate(Interp& in, const std::string& file) {
  std::string date = NextParam(in);
  std::string time = NextParam(in);
  CivilTime today;
  // Only the year gets the fallback; the rest of today stays as CivilTime defaults, and today is
  // used only as context for ParseDate.
  if (!in.host->LocalNow(today)) today.year = kStampFallbackYear;
  const LocaleConventions& loc = in.locale;
  // The lambda turns a packed stamp into the new packed stamp; date and time are captured by
  // reference, so they must outlive the UpdateFileStamp call.
  auto change = [&](uint32_t stamp) -> uint32_t {
    std::optional<CivilTime> current = UnpackFileDateTime(stamp);
    // A stamp that does not unpack starts from 1 January 1980 at midnight before the given parts
    // are applied.
    CivilTime t = current ? *current : CivilTime{kStampFallbackYear, 1, 1, 0, 0, 0};
    // Date and time are applied independently: with date "" and time "12:00", the stamp keeps its
    // day and only the time changes.
    if (auto d = ParseDate(date, loc, today)) t.year = d->year, t.month = d->month, t.day = d->day;
    if (auto h = ParseTime(time, loc)) t.hour = h->hour, t.minute = h->minute, t.second = h->second;
    return PackFileDateTime(t);
  };
  Report(in, in.host->UpdateFileStamp(file, change), "FILE SETDATE");
}

void SetAttr(Interp& in, const std::string& file) {
  std::string changes = NextParam(in);
  auto change = [&](uint32_t bits) { return ApplyAttributeChanges(in, changes, bits); };
  Report(in, in.host->UpdateFileAttributes(file, change), "FILE SETATTR");
}

void FileCommand(Interp& in) {
  // Both parameters are read before HasError, so a missing one is already recorded as an error
  // when the check runs.
  std::string operation = NextParamRequired(in);
  std::string file = NextParamRequired(in);
  if (HasError(in)) return;
  switch (LookupKeyword(in, operation, kFileOperations)) {
    case FileOperation::Copy: {
      std::string target = NextParamRequired(in);
      // Any fourth parameter other than WARNOVERWRITE, in any case, or none at all, gives false.
      const bool keep = EqualsIgnoreCase(NextParamView(in), "WARNOVERWRITE");
      // An empty target returns without calling the host and without changing okFlag.
      if (target.empty()) return;
      Report(in, in.host->CopyOneFile(file, target, keep), "FILE COPY");
      break;
    }
    case FileOperation::Rename: {
      std::string target = NextParamRequired(in);
      if (target.empty()) return;
      Report(in, in.host->RenameFile(file, target), "FILE RENAME");
      break;
    }
    case FileOperation::Delete:
      Report(in, in.host->RemoveFile(file), "FILE DELETE");
      break;
    case FileOperation::SetDate:
      SetDate(in, file);
      break;
    case FileOperation::SetAttr:
      SetAttr(in, file);
      break;
    // SetError is used here, while DirectoryCommand uses SetErrorIfNone, which keeps an error that
    // is already set.
    default:
      SetError(in, RunError::UnknownOperation);
      break;
  }
}

// Creates the directory, and when that fails its missing parents first (up to the last
// backslash), then tries once more.
HostOutcome MakeDirectoryPath(Interp& in, const std::string& path) {
  // For "C:\a\b\c" a failed attempt first builds "C:\a\b", which may recurse to "C:\a", then
  // retries once; a parent's Done or Failed is ignored and the final retry decides, while
  // Unavailable is passed straight up.
  HostOutcome outcome = in.host->MakeDirectory(path);
  if (outcome != HostOutcome::Failed) return outcome;
  size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return outcome;
  if (MakeDirectoryPath(in, path.substr(0, slash)) == HostOutcome::Unavailable)
    return HostOutcome::Unavailable;
  return in.host->MakeDirectory(path);
}

void DirectoryCommand(Interp& in) {
  std::string operation = NextParamRequired(in);
  std::string path = NextParamRequired(in);
  // okFlag is set true before the error check, so a run time error from a missing word leaves it
  // true.
  in.okFlag = true;
  if (HasError(in)) return;
  switch (LookupKeyword(in, operation, kDirectoryOperations)) {
    case DirectoryOperation::Create:
      Report(in, MakeDirectoryPath(in, path), "DIRECTORY CREATE");
      break;
    case DirectoryOperation::Change:
      Report(in, in.host->ChangeDirectory(path), "DIRECTORY CHANGE");
      break;
    case DirectoryOperation::Delete:
      Report(in, in.host->RemoveEmptyDirectory(path), "DIRECTORY DELETE");
      break;
    default:
      SetErrorIfNone(in, RunError::UnknownOperation);
      break;
  }
}

}  // namespace

// Characters are read left to right, in any case: + or - chooses the mode for the letters after
// it, adding at first, so "-R+A" on a word holding kReadOnly gives kArchive; an unknown character
// sets BadValue but the rest still apply.
uint32_t ApplyAttributeChanges(Interp& in, std::string_view changes, uint32_t attributes) {
  bool adding = true;
  for (char c : changes) {
    uint32_t bit = 0;
    switch (UpperChar(c)) {
      case '+':
        adding = true;
        continue;
      case '-':
        adding = false;
        continue;
      case 'A':
        bit = kArchive;
        break;
      case 'H':
        bit = kHidden;
        break;
      case 'R':
        bit = kReadOnly;
        break;
      case 'S':
        bit = kSystem;
        break;
      default:
        SetError(in, RunError::BadValue);
        continue;
    }
    attributes = adding ? attributes | bit : attributes & ~bit;
  }
  return attributes;
}

// InstallCommands registers these handlers under their command words.
constexpr CommandRow kFileCommands[] = {
    {Cmd::File, FileCommand},
    {Cmd::Directory, DirectoryCommand},
};

void InstallFileCommands(Interp& in) { InstallCommands(in, kFileCommands); }

}  // namespace cv
