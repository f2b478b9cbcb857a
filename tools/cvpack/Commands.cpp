// The commands: packing a script behind a runtime or any carrier, listing a container,
// and extracting a script's text byte for byte.
#include "Commands.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "Errors.h"
#include "Files.h"
#include "Listing.h"
#include "PeFile.h"
#include "ProgramResources.h"
#include "container/ContainerScan.h"
#include "container/ScriptPack.h"
#include "container/ScriptText.h"

namespace fs = std::filesystem;

namespace cvpack {

namespace {

// The packed container, plus the parsed line count that WritePacked reports.
struct PackedScript {
  std::vector<uint8_t> container;
  size_t lineCount = 0;
};

// Reads, parses and packs in that order. A container that cannot be built throws through Fail with
// the builder's own error text.
PackedScript PackScript(const std::string& path) {
  std::string text = ReadWholeFile(path, "script");
  cv::ScriptText script = cv::ParseScriptText(text);
  PackedScript packed;
  std::string error;
  if (!cv::BuildScriptContainer(script, packed.container, error))
    Fail("cannot pack script " + Show(path) + ": " + error);
  packed.lineCount = script.lines.size();
  return packed;
}

// Compares the last extension without regard to case: "app.Exe" passes, while "app.exe.bak" and a
// name with no extension do not.
bool HasExeExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".EXE";
}

// Takes the signature off a signed carrier, saying so.
void LeaveSignatureOut(std::string& carrier, const fs::path& carrierPath, const std::string& output,
                       const char* role) {
  // The warning appears only when RemoveSignature reports that it removed a signature.
  if (RemoveSignature(carrier, std::string(role) + " " + Show(carrierPath)))
    Warn(std::string("the ") + role + " " + Show(carrierPath) +
         " is signed; its signature is left out of " + Show(output) +
         " (sign the packed program instead)");
}

// Writes carrier + container to output and says what was written.  A signed PE carrier
// loses its signature (it could not stay valid) and the container is preceded by the few
// zero bytes that make the file ready for signing.
void WritePacked(const std::string& output, const fs::path& carrierPath, std::string carrier,
                 const PackedScript& packed, const char* role) {
  // This is only a warning; the file is still written under the given name.
  if (!HasExeExtension(output))
    Warn("the runtime reads a script only from a file whose name ends in .EXE; " + Show(output) +
         " does not");
  LeaveSignatureOut(carrier, carrierPath, output, role);
  std::error_code ec;
  // The output gets the carrier's permissions. If they cannot be read, ec is set, keep becomes
  // nullopt and the new file gets default permissions.
  fs::perms perms = fs::status(carrierPath, ec).permissions();
  // The padding is measured after the signature has been removed, because it depends on the
  // carrier's final bytes.
  std::string padding(PaddingBeforeContainer(carrier, packed.container.size()), '\0');
  std::string_view container(reinterpret_cast<const char*>(packed.container.data()),
                             packed.container.size());
  const std::optional<fs::perms> keep = ec ? std::nullopt : std::optional<fs::perms>(perms);
  // The checksum is recomputed only when the carrier's header holds a nonzero one. The parts are
  // then joined into one buffer because RenewChecksum needs the complete file. Otherwise the three
  // parts are written as they are, with no copy.
  if (std::optional<cv::PeHeaders> headers = PeHeadersOf(carrier);
      headers && GetLe32(carrier, headers->ChecksumOffset()) != 0) {
    // A program's checksum covers the whole file, the container included.
    std::string whole = carrier + padding;
    whole.append(container);
    RenewChecksum(whole, *headers);
    WriteFileAtomically(output, {whole}, keep);
  } else {
    WriteFileAtomically(output, {carrier, padding, container}, keep);
  }
  // The output is already in place at this point; a failure to report it is turned into a message
  // saying so.
  try {
    WriteStdout(output + ": " + std::to_string(carrier.size()) + " bytes of " +
                carrierPath.string() +
                (padding.empty() ? "" : ", " + std::to_string(padding.size()) + " zero bytes") +
                ", then a container of " + std::to_string(packed.container.size()) +
                " bytes with " + std::to_string(packed.lineCount) + " script lines\n");
  } catch (const CommandError&) {
    Fail(Show(output) + " was written, but standard output cannot be written to");
  }
}

// Walks the container of file with its blocks; fails when there is none to read.
cv::ContainerScan ScanOrFail(const std::string& file) {
  // Each status leads either to a scan that can be used or to a thrown CommandError.
  cv::ContainerScan scan;
  switch (cv::ScanContainer(file, scan, true)) {
    case cv::ContainerStatus::Ok:
      break;
    case cv::ContainerStatus::CannotOpen: {
      std::error_code ec;
      // Fail never returns, so this case needs no break. A file that exists but cannot be opened
      // gets the shorter message.
      if (!fs::exists(file, ec)) Fail("cannot open " + Show(file) + ": no such file");
      Fail("cannot open " + Show(file));
    }
    case cv::ContainerStatus::Corrupt:
      // scan.problem carries the scanner's reason why the container is unreadable.
      Fail(Show(file) + " holds no readable script container: " + scan.problem);
  }
  return scan;
}

}  // namespace

// Every input, including the icon when one is wanted, is checked against the output before
// anything is read.
void BuildCommand(const std::string& script, const std::string& output, const fs::path& runtime,
                  const ProgramDetails& details) {
  std::vector<NamedInput> inputs = {{script, "script"}, {runtime, "runtime"}};
  if (details.WantsIcon()) inputs.push_back({details.iconPath, "icon"});
  RefuseOutputOverInput(output, inputs);
  PackedScript packed = PackScript(script);
  std::vector<IconImage> icon;
  if (details.WantsIcon())
    icon = ReadIconFile(ReadWholeFile(details.iconPath, "icon"), Show(details.iconPath));
  std::string runtimeBytes = ReadWholeFile(runtime, "runtime");
  // Only the first two bytes are checked; an empty or short runtime also triggers the warning, and
  // the build continues.
  if (runtimeBytes.compare(0, 2, "MZ") != 0)
    Warn("runtime " + Show(runtime) + " does not look like a Windows program");
  // The signature is removed before the resources are applied, because the resources take its
  // place at the end of the image.
  if (details.WantsIcon() || details.WantsVersion()) {
    // The resources go at the end of the image, where a signature would be.
    LeaveSignatureOut(runtimeBytes, runtime, output, "runtime");
    // The output's file name, without its directory, is passed to the resource writer.
    ApplyProgramDetails(runtimeBytes, details, icon, fs::path(output).filename().string(),
                        "runtime " + Show(runtime));
  }
  WritePacked(output, runtime, std::move(runtimeBytes), packed, "runtime");
}

// Unlike build, attach does not check the carrier's first bytes and applies no icon or version.
void AttachCommand(const std::string& script, const std::string& carrier,
                   const std::string& output) {
  RefuseOutputOverInput(output, {{script, "script"}, {carrier, "carrier"}});
  PackedScript packed = PackScript(script);
  std::string carrierBytes = ReadWholeFile(carrier, "carrier");
  WritePacked(output, carrier, std::move(carrierBytes), packed, "carrier");
}

void ListCommand(const std::string& file) {
  cv::ContainerScan scan = ScanOrFail(file);
  WriteStdout(ListingText(file, scan));
}

// With no output file, the text goes to standard output, which cannot be one of the inputs, so the
// check is skipped.
void ExtractCommand(const std::string& file, const std::string& output) {
  if (!output.empty()) RefuseOutputOverInput(output, {{file, "script executable"}});
  cv::ContainerScan scan = ScanOrFail(file);
  cv::ScriptText script;
  std::string error;
  bool recorded = false;
  // recorded is set to whether the container kept the script's own line ends.
  if (!cv::RestoreScriptText(scan, script, error, &recorded))
    Fail("cannot restore the script of " + Show(file) + ": " + error);
  if (!recorded)
    Warn(Show(file) + " does not record its line ends; every line is written with CR LF");
  std::string text = cv::JoinScriptText(script);
  if (output.empty()) {
    WriteStdout(text);
  } else {
    WriteFileAtomically(output, {text});
  }
}

}  // namespace cvpack
