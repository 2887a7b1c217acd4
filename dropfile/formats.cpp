#include "dropfile/formats.h"

#include <array>

#include "dropfile/door_sys.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// In the order the kinds are tested: the first whose name the path ends with wins.
// DORINFOx.DEF is matched differently (the node digit may be missing), see below.
constexpr std::array<DropFileFormat, 9> kFormats{{
    {DropFileType::kPcboardSys, "PCBOARD.SYS", 50, nullptr, nullptr},
    {DropFileType::kUsersSys, "USERS.SYS", 60, nullptr, nullptr},
    {DropFileType::kDoorSys, "DOOR.SYS", kDoorSysPlace, ReadDoorSys, WriteDoorSys},
    {DropFileType::kCallinfoBbs, "CALLINFO.BBS", 20, nullptr, nullptr},
    {DropFileType::kDorinfoDef, "DORINFOx.DEF", 40, nullptr, nullptr},
    {DropFileType::kSfdoorsDat, "SFDOORS.DAT", 120, nullptr, nullptr},
    {DropFileType::kUserinfoDat, "USERINFO.DAT", 75, nullptr, nullptr},
    {DropFileType::kGtuserBbs, "GTUSER.BBS", 45, nullptr, nullptr},  // never written back
    {DropFileType::kTribbsSys, "TRIBBS.SYS", 73, nullptr, nullptr},
}};

bool Selects(const DropFileFormat& format, std::string_view upperPath) {
  if (format.type == DropFileType::kDorinfoDef) {
    std::string_view tail =
        upperPath.size() > 12 ? upperPath.substr(upperPath.size() - 12) : upperPath;
    return tail.find("DORINFO") != std::string_view::npos;
  }
  return upperPath.ends_with(format.name);
}

}  // namespace

const DropFileFormat* FindDropFileFormat(std::string_view upperPath) {
  const std::string upper = UpperCase(upperPath);
  for (const DropFileFormat& format : kFormats) {
    if (Selects(format, upper)) return &format;
  }
  return nullptr;
}

const DropFileFormat* FormatForType(DropFileType type) {
  for (const DropFileFormat& format : kFormats) {
    if (format.type == type) return &format;
  }
  return nullptr;
}

}  // namespace trivarch
