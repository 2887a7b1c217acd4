// One kind of drop file, named by the build (TRIVARCH_FUZZ_DROP_FILE), read as the door
// reads it at start-up. What was read is written back the way the door ends a call;
// reading that file and writing it back once more must give the same bytes.
//
// Kinds that read other board files take them from the input's further parts: USERINFO.DAT
// the DOOR.SYS beside it; PCBOARD.SYS the board's user file and PCBOARD.DAT; USERS.SYS
// the PCBOARD.SYS beside it, then those two.
// PCBOARD.DAT's user-file line is pointed at the user file in the scratch directory, so
// no input can name a file outside it.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "dropfile/caller_defaults.h"
#include "dropfile/formats.h"
#include "fuzz/fuzz_input.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace trivarch::fuzz {
namespace {

constexpr const char* kDropFile = TRIVARCH_FUZZ_DROP_FILE;
constexpr std::size_t kUsersFileLine = 29;

bool IsUsersSys() { return std::string_view(kDropFile) == "USERS.SYS"; }
bool IsRecordKind() { return IsUsersSys() || std::string_view(kDropFile) == "PCBOARD.SYS"; }

// The files of the board, by name in the scratch directory, in the order of the parts.
std::vector<std::string> BoardFiles() {
  if (std::string_view(kDropFile) == "USERINFO.DAT") return {kDropFile, "DOOR.SYS"};
  if (!IsRecordKind()) return {kDropFile};
  if (IsUsersSys()) return {kDropFile, "PCBOARD.SYS", "USERS", "PCBOARD.DAT"};
  return {kDropFile, "USERS", "PCBOARD.DAT"};
}

std::string WithScratchUsersFile(std::string_view pcboardDat) {
  std::vector<std::string_view> lines = SplitLines(pcboardDat);
  if (lines.size() < kUsersFileLine) return std::string(pcboardDat);
  const std::string usersFile = ScratchPath("USERS");
  lines[kUsersFileLine - 1] = usersFile;
  std::string text;
  for (const std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

void WriteBoard(std::string_view input) {
  const std::vector<std::string> names = BoardFiles();
  const std::vector<std::string_view> parts = Parts(input, names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An empty PCBOARD.DAT stands for none: the records are then read alone.
    if (names[i] == "PCBOARD.DAT" && parts[i].empty()) {
      RemoveScratchFile(names[i]);
      continue;
    }
    WriteScratchFile(names[i], names[i] == "PCBOARD.DAT" ? WithScratchUsersFile(parts[i])
                                                         : std::string(parts[i]));
  }
}

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      text += hex;
    }
  }
  return text;
}

std::map<std::string, std::string> BoardBytes() {
  std::map<std::string, std::string> bytes;
  for (const std::string& name : BoardFiles()) bytes[name] = ReadScratchFile(name);
  return bytes;
}

// The first file that differs, both ways, for whoever replays the input.
[[noreturn]] void ReportChange(const std::map<std::string, std::string>& first,
                               const std::map<std::string, std::string>& second) {
  for (const auto& [name, bytes] : first) {
    const std::string& again = second.at(name);
    if (bytes == again) continue;
    std::size_t at = 0;
    while (at < bytes.size() && at < again.size() && bytes[at] == again[at]) ++at;
    const std::size_t from = at > 40 ? at - 40 : 0;
    std::fprintf(stderr, "%s changed at byte %zu:\n  first:  %s\n  second: %s\n", name.c_str(), at,
                 Escaped(bytes.substr(from, 80)).c_str(), Escaped(again.substr(from, 80)).c_str());
    break;
  }
  std::abort();
}

// Reads the drop file and writes it back; false when the reader refuses the call.
bool ReadAndWriteBack(const DropFileFormat& format) {
  CallerRecord caller;
  KeptRecords kept;
  DropFileContext context{
      caller, ScratchPath(kDropFile), {1995, 1, 15, 10, 42, 7}, 0, "Sue Sysop", false, &kept};
  try {
    format.read(context);
  } catch (const DropFileRefusal&) {
    return false;
  } catch (const BasicError&) {
    return false;
  }
  NormaliseCaller(caller);
  if (format.write != nullptr) format.write(context);
  return true;
}

}  // namespace
}  // namespace trivarch::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  using namespace trivarch::fuzz;
  static const DropFileFormat* format = FindDropFileFormat(kDropFile);
  if (format == nullptr || format->read == nullptr) std::abort();
  WriteBoard(AsText(data, size));
  if (!ReadAndWriteBack(*format) || format->write == nullptr) return 0;
  const auto written = BoardBytes();
  // What the door wrote, it must read again, and write back unchanged.
  if (!ReadAndWriteBack(*format)) std::abort();
  if (const auto again = BoardBytes(); again != written) ReportChange(written, again);
  return 0;
}
