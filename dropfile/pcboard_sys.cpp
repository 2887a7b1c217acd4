#include "dropfile/pcboard_sys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dropfile/drop_file_limits.h"
#include "dropfile/pcboard_fields.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// Writing has no place number of its own; a reader's would make the error trap treat a
// failed write-back as a failed start-up.
constexpr int kWritePlace = 0;
// PCBOARD.DAT holds at least this many lines; line 29 names the user file, line 90 says
// whether the board takes record locks.
constexpr std::size_t kPcboardDatLines = 119;

// `path` with its last `count` characters replaced by `name`.
std::string Replacing(const std::string& path, std::size_t count, const std::string& name) {
  return path.substr(0, path.size() > count ? path.size() - count : 0) + name;
}

// The PCBOARD.SYS a USERS.SYS drop file comes with: in the same directory.
std::string PcboardSysBesideUsersSys(const std::string& usersSysPath) {
  return Replacing(Trim(usersSysPath), 9, "PCBOARD.SYS");
}

int PlaceOf(DropFileType kind) {
  return kind == DropFileType::kPcboardSys ? kPcboardSysPlace : kUsersSysPlace;
}

// The caller's record in the board's user file, when PCBOARD.DAT named one.
void ReadUserRecord(DropFileContext& context, DropFileType kind) {
  KeptRecords& kept = context.Kept();
  if (kept.pcbSetup.PcbDatPath.empty()) return;
  const int place = PlaceOf(kind);
  // DOS ignored blanks after a file name; Linux would look for a file named with them.
  const std::string usersFile = TrimRight(kept.pcbSetup.UsersFilePath);
  RecordFile users(usersFile, kUserRecordSize, RecordFile::Mode::kRead, place);
  const int16 number = context.caller.UserRecordNumber;
  if (number > users.Count()) {
    throw BasicError(error_code::kInputPastEnd, place,
                     usersFile + " has no user record " + std::to_string(number));
  }
  kept.userRecord = users.Read(number);
  DecodeFields(UserRecordLayout(), kept.userRecord, context, KindOf(kind));
}

// A record as the board wrote it, patched and written back in place: one write of the
// whole record. The board's user file, which nothing rebuilds, is on disk before the
// next file is touched; a drop file is read by the board from memory the moment the
// door has gone and made anew for the next call, so the door does not wait for it.
void PatchInPlace(const std::string& path, const std::string& kept, const PcboardLayout& layout,
                  const DropFileContext& context, DropFileType kind, Flush flush = Flush::kNone,
                  std::int64_t number = 1,
                  RecordFile::Mode mode = RecordFile::Mode::kReadWriteCreate) {
  if (kept.empty()) return;
  std::string record = kept;
  EncodeFields(layout, record, context, KindOf(kind));
  // The board's files may be links the sysop made to where the board keeps them.
  RecordFile file(path, record.size(), mode, kWritePlace, Links::kOwnersOnly);
  file.Write(number, record);
  if (flush == Flush::kToDisk) file.Sync();
}

// The user file is the board's own: it is patched, never created.
void WriteUserRecord(const DropFileContext& context, DropFileType kind) {
  const KeptRecords& kept = context.Kept();
  if (kept.userRecord.empty()) return;
  PatchInPlace(TrimRight(kept.pcbSetup.UsersFilePath), kept.userRecord, UserRecordLayout(), context,
               kind, Flush::kToDisk, context.caller.UserRecordNumber, RecordFile::Mode::kReadWrite);
}

void ReadUsersSysRecord(DropFileContext& context, std::size_t size) {
  KeptRecords& kept = context.Kept();
  CheckFileWithin(context.path, kUsersSysPlace, kDropFileLimits);
  kept.usersSys = RecordFile(context.path, size, RecordFile::Mode::kRead, kUsersSysPlace).Read(1);
  DecodeFields(UsersSysLayout(), kept.usersSys, context, KindOf(DropFileType::kUsersSys));
}

}  // namespace

void ReadPcboardSys(DropFileContext& context) {
  KeptRecords& kept = context.Kept();
  // Boards on Linux may write more than one record; the first is the caller's.
  CheckFileWithin(context.path, kPcboardSysPlace, kDropFileLimits);
  kept.pcboardSys =
      RecordFile(context.path, kPcboardSysSize, RecordFile::Mode::kRead, kPcboardSysPlace).Read(1);
  DecodeFields(PcboardSysLayout(), kept.pcboardSys, context, KindOf(DropFileType::kPcboardSys));
  ReadPcboardDat(context, DropFileType::kPcboardSys);
  ReadUserRecord(context, DropFileType::kPcboardSys);
}

void ReadUsersSys(DropFileContext& context) {
  KeptRecords& kept = context.Kept();
  const std::string pcboardSys = PcboardSysBesideUsersSys(context.path);
  const DropFileRefusal unreadable{"Error reading PCBOARD.SYS", 4};
  if (!DosFileExists(pcboardSys)) throw unreadable;
  CheckFileWithin(pcboardSys, kUsersSysPlace, kDropFileLimits);
  {
    RecordFile file(pcboardSys, kPcboardSysSize, RecordFile::Mode::kRead, kUsersSysPlace);
    if (file.Count() < 1) throw unreadable;
    kept.pcboardSys = file.Read(1);
  }
  DecodeFields(PcboardSysLayout(), kept.pcboardSys, context, KindOf(DropFileType::kUsersSys));
  ReadPcboardDat(context, DropFileType::kUsersSys);
  ReadUserRecord(context, DropFileType::kUsersSys);

  ReadUsersSysRecord(context, kUsersSysShortSize);
  if (context.caller.UsersSysVersion >= kUsersSysLongVersion) ReadUsersSysLong(context);
}

void ReadUsersSysLong(DropFileContext& context) { ReadUsersSysRecord(context, kUsersSysLongSize); }

void ReadPcboardDat(DropFileContext& context, DropFileType kind) {
  PcbSetup& setup = context.Kept().pcbSetup;
  const std::string dropFile = Trim(context.path);
  std::string path = kind == DropFileType::kPcboardSys ? Replacing(dropFile, 3, "DAT")
                                                       : Replacing(dropFile, 9, "PCBOARD.DAT");
  if (context.getenv) {
    const std::optional<std::string> variable = context.getenv("PCBDAT");
    if (variable && !variable->empty()) path = *variable;
  }
  if (!DosFileExists(path)) {
    setup = {};
    context.notes.push_back(
        "No PCBOARD.DAT at " + path + ": played from " +
        (kind == DropFileType::kPcboardSys ? "PCBOARD.SYS" : "USERS.SYS and PCBOARD.SYS") +
        " alone, no user record");
    return;
  }
  const int place = PlaceOf(kind);
  const std::vector<std::string> lines = ReadTextLines(path, place, kDropFileLimits);
  if (lines.size() < kPcboardDatLines) {
    throw BasicError(error_code::kInputPastEnd, place,
                     path + " has " + std::to_string(lines.size()) + " lines, not " +
                         std::to_string(kPcboardDatLines));
  }
  setup.PcbDatPath = path;
  setup.UsersFilePath = lines[28];
  context.caller.RecordLocks = lines[89] == "-1" ? 1 : 0;
}

void WritePcboardSys(DropFileContext& context) {
  WriteUserRecord(context, DropFileType::kPcboardSys);
  PatchInPlace(context.path, context.Kept().pcboardSys, PcboardSysLayout(), context,
               DropFileType::kPcboardSys);
}

void WriteUsersSys(DropFileContext& context) {
  const KeptRecords& kept = context.Kept();
  WriteUserRecord(context, DropFileType::kUsersSys);
  PatchInPlace(PcboardSysBesideUsersSys(context.path), kept.pcboardSys, PcboardSysLayout(), context,
               DropFileType::kUsersSys);
  if (kept.usersSys.size() >= kUsersSysLongSize) return WriteUsersSysLong(context);
  PatchInPlace(context.path, kept.usersSys, UsersSysLayout(), context, DropFileType::kUsersSys);
}

void WriteUsersSysLong(DropFileContext& context) {
  PatchInPlace(context.path, context.Kept().usersSys, UsersSysLayout(), context,
               DropFileType::kUsersSys);
}

}  // namespace trivarch
