// Every drop-file format read, written back and read again, as by a call that changed
// nothing: the board's files, in the form the door writes them, come back byte for byte
// each time, and the second reading passes the same lines through as the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/board.h"
#include "tests/support/case_names.h"
#include "tests/support/drop_files.h"
#include "tests/support/pcboard_files.h"
#include "tests/support/text.h"

namespace trivarch::testing {
namespace {

struct RoundTripCase {
  const char* name;
  const char* fileName;  // the drop file on disk
  // Writes the board's files, every value in the form the door writes it back in.
  void (*setUp)(DropFileCall& call);

  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

void WriteLines(DropFileCall& call, const std::vector<std::string>& lines) {
  call.WriteFile(JoinLines(lines, "\r\n"));
}

// The PCBoard files beside the drop file: PCBOARD.DAT naming the board's user file.
void WritePcboardFiles(const TempDir& dir) {
  dir.Write("pcboard.sys", CallerPcboardSys());
  std::filesystem::create_directory(dir / "main");
  dir.Write("main/users", UserFile());
  dir.Write("pcboard.dat", PcboardDat(dir / "MAIN/USERS"));
}

const RoundTripCase kCases[] = {
    {"PcboardSys", "pcboard.sys", [](DropFileCall& call) { WritePcboardFiles(call.dir); }},
    {"UsersSys", "users.sys",
     [](DropFileCall& call) {
       WritePcboardFiles(call.dir);
       // Beside USERS.SYS the minutes used are not read from PCBOARD.SYS, only written.
       std::string pcboardSys = CallerPcboardSys();
       PutNumber(pcboardSys, 54, 2, 0);
       call.dir.Write("pcboard.sys", pcboardSys);
       std::string usersSys = CallerUsersSys(1500);
       PutText(usersSys, 134, "10:42 ");  // the time of the write-back, as it stamps it
       call.WriteFile(usersSys);
     }},
    {"DoorSys", "door.sys", [](DropFileCall& call) { WriteLines(call, CallerDoorSys()); }},
    {"CallinfoBbs", "callinfo.bbs",
     [](DropFileCall& call) { WriteLines(call, FullCallinfoBbs()); }},
    {"DorinfoDef", "dorinfo1.def", [](DropFileCall& call) { WriteLines(call, FullDorinfoDef()); }},
    {"SfdoorsDat", "sfdoors.dat", [](DropFileCall& call) { WriteLines(call, FullSfdoorsDat()); }},
    {"UserinfoDat", "userinfo.dat",
     [](DropFileCall& call) {
       call.dir.Write("door.sys", DoorSysBesideUserinfo());
       WriteLines(call, FullUserinfoDat());
     }},
    // Never written back: the file stays as the board wrote it.
    {"GtuserBbs", "gtuser.bbs",
     [](DropFileCall& call) { call.WriteFile(FullGtuserBbsLine() + "\r\n"); }},
    {"TribbsSys", "tribbs.sys", [](DropFileCall& call) { WriteLines(call, FullTribbsSys()); }},
    {"Door32Sys", "door32.sys",
     [](DropFileCall& call) {
       std::vector<std::string> lines = CallerDoor32Sys("0", "0");
       lines[8] = "60";  // minutes, as the door writes them back (a board may write seconds)
       WriteLines(call, lines);
     }},
};

// Every file of the board's directory, by its path within it.
std::map<std::string, std::string> Files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
    files[name] = dir.Read(name);
  }
  return files;
}

class DropFileRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  // As the door's exit does after a call that used no time.
  void WriteBack() {
    call.caller.MinutesLeft = call.caller.MinutesLeftAtEntry;
    call.WriteBack();
  }

  DropFileCall call{GetParam().fileName};
};

TEST_P(DropFileRoundTripTest, ReadWriteBackAndReadAgainGivesTheSameBytes) {
  GetParam().setUp(call);
  const std::map<std::string, std::string> board = Files(call.dir);
  call.Read();
  const CallerRecord first = call.caller;
  if (FindDropFileFormat(call.context.path) == nullptr) FAIL() << call.context.path;
  if (FindDropFileFormat(call.context.path)->write == nullptr) {
    call.Read();
    EXPECT_EQ(call.caller, first);
    EXPECT_EQ(Files(call.dir), board);
    return;
  }
  WriteBack();
  const std::map<std::string, std::string> once = Files(call.dir);
  EXPECT_EQ(once, board);

  call.Read();
  const PassedThrough passed = call.kept.passedThrough;
  WriteBack();
  EXPECT_EQ(Files(call.dir), once);
  call.Read();
  EXPECT_EQ(call.kept.passedThrough, passed);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DropFileRoundTripTest, ::testing::ValuesIn(kCases),
                         CaseName());

}  // namespace
}  // namespace trivarch::testing
