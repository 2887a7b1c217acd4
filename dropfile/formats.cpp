/*
 * Maps a configured drop-file path, or a known kind, to one row of a constant table that holds the
 * reader, the writer and the error-log place of that format. The path is matched row by row
 * through PathMatch, and the row found supplies the function pointers to call. Readers and writers
 * share a DropFileContext, whose Kept() guards access to the records carried from reading to
 * write-back.
 */
#include "dropfile/formats.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "dropfile/callinfo_bbs.h"
#include "dropfile/door32_sys.h"
#include "dropfile/door_sys.h"
#include "dropfile/dorinfo_def.h"
#include "dropfile/gtuser_bbs.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/sfdoors_dat.h"
#include "dropfile/tribbs_sys.h"
#include "dropfile/userinfo_dat.h"
#include "platform/text.h"

namespace trivarch {
namespace {

constexpr PathMatch EndsWith(const char* name) { return {PathMatch::Rule::kEndsWith, name}; }
constexpr PathMatch WithinLast12(const char* word) {
  return {PathMatch::Rule::kWithinLast12, word};
}

// In the order the kinds are tested: the first whose match holds wins.
constexpr std::array<DropFileFormat, 10> kFormats{{
    {DropFileType::kPcboardSys, "PCBOARD.SYS", EndsWith("PCBOARD.SYS"), kPcboardSysPlace,
     ReadPcboardSys, WritePcboardSys},
    {DropFileType::kUsersSys, "USERS.SYS", EndsWith("USERS.SYS"), kUsersSysPlace, ReadUsersSys,
     WriteUsersSys},
    {DropFileType::kDoorSys, "DOOR.SYS", EndsWith("DOOR.SYS"), kDoorSysPlace, ReadDoorSys,
     WriteDoorSys},
    {DropFileType::kCallinfoBbs, "CALLINFO.BBS", EndsWith("CALLINFO.BBS"), kCallinfoBbsPlace,
     ReadCallinfoBbs, WriteCallinfoBbs},
    {DropFileType::kDorinfoDef, "DORINFOx.DEF", WithinLast12("DORINFO"), kDorinfoDefPlace,
     ReadDorinfoDef, WriteDorinfoDef},
    {DropFileType::kSfdoorsDat, "SFDOORS.DAT", EndsWith("SFDOORS.DAT"), kSfdoorsDatPlace,
     ReadSfdoorsDat, WriteSfdoorsDat},
    // Reads the DOOR.SYS beside it first; writes back only itself.
    {DropFileType::kUserinfoDat, "USERINFO.DAT", EndsWith("USERINFO.DAT"), kUserinfoDatPlace,
     ReadUserinfoDat, WriteUserinfoDat},
    // GTUSER.BBS is never written back.
    {DropFileType::kGtuserBbs, "GTUSER.BBS", EndsWith("GTUSER.BBS"), kGtuserBbsPlace, ReadGtuserBbs,
     nullptr},
    {DropFileType::kTribbsSys, "TRIBBS.SYS", EndsWith("TRIBBS.SYS"), kTribbsSysPlace, ReadTribbsSys,
     WriteTribbsSys},
    // Boards do not read DOOR32.SYS back: nothing is written.
    {DropFileType::kDoor32Sys, "DOOR32.SYS", EndsWith("DOOR32.SYS"), kDoor32SysPlace, ReadDoor32Sys,
     nullptr},
}};

}  // namespace

bool PathMatch::Selects(std::string_view upperPath) const {
  // Only the ending is compared, with no check for a path separator before it, so C:\BBS\DOOR.SYS
  // and MYDOOR.SYS both select DOOR.SYS.
  if (rule == Rule::kEndsWith) return upperPath.ends_with(text);
  // A path shorter than 12 characters is taken whole, because the unsigned subtraction would wrap
  // and substr would throw. C:\BBS\DORINFO1.DEF leaves DORINFO1.DEF, while a DORINFO in a
  // directory name further left is cut off.
  std::string_view tail =
      upperPath.size() > 12 ? upperPath.substr(upperPath.size() - 12) : upperPath;
  return tail.find(text) != std::string_view::npos;
}

const DropFileFormat* FindDropFileFormat(std::string_view upperPath) {
  // The table's texts are capitals and the comparison is case-sensitive, so door.sys matches only
  // after this.
  const std::string upper = UpperCase(upperPath);
  for (const DropFileFormat& format : kFormats) {
    // Points into the static table: it stays valid for the whole run, and the caller must not free
    // it.
    if (format.match.Selects(upper)) return &format;
  }
  return nullptr;
}

const DropFileFormat* FormatForType(DropFileType type) {
  for (const DropFileFormat& format : kFormats) {
    if (format.type == type) return &format;
  }
  return nullptr;
}

KeptRecords& DropFileContext::Kept() const {
  // Part() comes through here for every record but the caller record, so a format that passes
  // lines through needs kept set first.
  if (kept == nullptr) throw std::logic_error("no place to keep the drop file's records");
  return *kept;
}

ErrorPlaceKind KindOfErrorPlace(int place) {
  // The error log's numbers for that group; 10 and 70 belong to no reader here.
  constexpr std::array kBeforeTheLine = {
      10, kCallinfoBbsPlace, kDoorSysPlace, kDorinfoDefPlace, kPcboardSysPlace, kUsersSysPlace, 70};
  // A place not listed counts as elsewhere, as does the 0 that line-file writes report, so a
  // failed write-back is not taken for a failed start-up.
  return std::ranges::find(kBeforeTheLine, place) != kBeforeTheLine.end()
             ? ErrorPlaceKind::kBeforeTheLine
             : ErrorPlaceKind::kElsewhere;
}

}  // namespace trivarch
