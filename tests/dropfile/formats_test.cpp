/*
 * Checks how a path is matched to a drop-file format and what the format table holds, without
 * opening a file. One test looks formats up by the end of an upper-cased path, the other by type.
 * Both lookups answer with a pointer that is null when there is no format.
 */
#include "dropfile/formats.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace trivarch {
namespace {

// The last 12 characters hold all of DORINFO1.DEF, while /bbs/DORINFO/DOOR.TXT ends in
// NFO/DOOR.TXT and so must not match.
TEST(FormatsTest, PathEndSelectsTheKind) {
  const std::pair<const char*, DropFileType> cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", DropFileType::kPcboardSys},
      {"C:\\PCB\\USERS.SYS", DropFileType::kUsersSys},
      {"/srv/bbs/node3/door.sys", DropFileType::kDoorSys},
      {"CALLINFO.BBS", DropFileType::kCallinfoBbs},
      {"C:\\RBBS\\DORINFO1.DEF", DropFileType::kDorinfoDef},
      {"C:\\RBBS\\DORINFO.DEF", DropFileType::kDorinfoDef},
      {"dorinfo2.def", DropFileType::kDorinfoDef},
      {"/bbs/SFDOORS.DAT", DropFileType::kSfdoorsDat},
      {"/bbs/UserInfo.Dat", DropFileType::kUserinfoDat},
      {"GTUSER.BBS", DropFileType::kGtuserBbs},
      {"/bbs/tribbs.sys", DropFileType::kTribbsSys},
      {"/bbs/DOOR32.SYS", DropFileType::kDoor32Sys},
      {"/bbs/DORINFO/DOOR.TXT", DropFileType::kNone},  // DORINFO outside the last 12
      {"", DropFileType::kNone},
  };
  for (auto [path, type] : cases) {
    SCOPED_TRACE(path);
    const DropFileFormat* format = FindDropFileFormat(UpperCase(path));
    // Null is mapped to kNone, so one comparison covers both matched and unmatched paths.
    EXPECT_EQ(format ? format->type : DropFileType::kNone, type);
  }
}

TEST(FormatsTest, TableGivesPlacesAndDoorSysHandlers) {
  const std::pair<DropFileType, int> places[] = {
      {DropFileType::kPcboardSys, 50},  {DropFileType::kUsersSys, 60},
      {DropFileType::kDoorSys, 30},     {DropFileType::kCallinfoBbs, 20},
      {DropFileType::kDorinfoDef, 40},  {DropFileType::kSfdoorsDat, 120},
      {DropFileType::kUserinfoDat, 75}, {DropFileType::kGtuserBbs, 45},
      {DropFileType::kTribbsSys, 73},
  };
  for (auto [type, place] : places) {
    const DropFileFormat* format = FormatForType(type);
    // Stops the test before the pointer is used; the checks after it only record a failure and go
    // on.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->place, place) << format->name;
    // Every kind the door selects, it reads: the start-up has no branch for a kind
    // without a reader.
    EXPECT_NE(format->read, nullptr) << format->name;
  }
  EXPECT_NE(FormatForType(DropFileType::kDoor32Sys)->read, nullptr);
  EXPECT_NE(FormatForType(DropFileType::kDoorSys)->read, nullptr);
  EXPECT_NE(FormatForType(DropFileType::kDoorSys)->write, nullptr);
  // A null writer marks a format that is read but not written back.
  EXPECT_EQ(FormatForType(DropFileType::kGtuserBbs)->write, nullptr);
  EXPECT_EQ(FormatForType(DropFileType::kNone), nullptr);
  EXPECT_EQ(FormatForType(DropFileType::kUnused5), nullptr);
}

}  // namespace
}  // namespace trivarch
