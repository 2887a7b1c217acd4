// The drop file found in a node directory, laid out as real boards leave it.
#include "dropfile/drop_file_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace trivarch {
namespace {

using testing::TempDir;

// File ages count back from this fixed moment, not from the real clock, because the search
// compares each file with the newest drop file beside it.
constexpr std::int64_t kCallTime = 1'800'000'000;  // seconds since the epoch

// A drop file written `secondsBefore` the call's newest one.
void WriteAged(const TempDir& dir, const std::string& name, int secondsBefore,
               const std::string& text = "X\n") {
  // The text goes in first: writing after the times are set would stamp the file with the present.
  const std::string path = dir.Write(name, text);
  const timespec when{static_cast<time_t>(kCallTime - secondsBefore), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Telnet type, descriptor and speed: the search needs only the start of the file to find the
// socket.
std::string Door32Naming(int handle) { return "2\n" + std::to_string(handle) + "\n38400\n"; }

// A descriptor number this process has no file open on.
int ClosedDescriptor() {
  // New descriptors take the lowest free number, so starting at 900 keeps the result clear of
  // files opened between this call and the search.
  int fd = 900;
  while (::fcntl(fd, F_GETFD) != -1) ++fd;
  return fd;
}

std::string ChosenName(const std::optional<FoundDropFile>& found, const TempDir& dir) {
  if (!found) return "(none)";
  // The extra 1 drops the slash between directory and name.
  return found->path.substr(dir.path().size() + 1);
}

TEST(DropFileSearchTest, WwivsSixFilesGiveDoorSysWhenDoor32NamesNoSocket) {
  TempDir dir;
  for (const char* name : {"chain.txt", "door.sys", "dorinfo1.def", "callinfo.bbs", "pcboard.sys"})
    WriteAged(dir, name, 0);
  // All six files have the same time, so age decides nothing here and the choice rests on the
  // order of preference and the dead descriptor.
  WriteAged(dir, "door32.sys", 0, Door32Naming(ClosedDescriptor()));

  const auto found = FindDropFileIn({.directory = dir.path()});
  EXPECT_EQ(ChosenName(found, dir), "door.sys");
  // The reason is compared as a whole sentence, as it must tell the sysop both why door.sys was
  // taken and why door32.sys was passed over.
  EXPECT_NE(found->why.find("Drop file door.sys chosen in " + dir.path() +
                            ": DOOR.SYS is taken when no DOOR32.SYS names a live socket "
                            "(DOOR32.SYS is not taken: it names no live socket); also written "
                            "for this call: "),
            std::string::npos)
      << found->why;
  for (const char* other : {"door32.sys", "dorinfo1.def", "callinfo.bbs", "pcboard.sys"})
    EXPECT_NE(found->why.find(other), std::string::npos) << other;
  EXPECT_EQ(found->why.find("chain.txt"), std::string::npos) << "no drop file the door knows";
}

TEST(DropFileSearchTest, SynchronetsOldDoorSysIsLeftForTheFileOfThisCall) {
  TempDir dir;
  // An hour older than the newest file, far beyond the 10 seconds allowed, so it is out despite
  // its usual precedence. DORINFO1.DEF is a second older than SFDOORS.DAT and still wins: among
  // files of the same call, rank counts and not the exact time.
  WriteAged(dir, "DOOR.SYS", 3600);
  WriteAged(dir, "DORINFO1.DEF", 1);
  WriteAged(dir, "SFDOORS.DAT", 0);

  const auto found = FindDropFileIn({.directory = dir.path()});
  EXPECT_EQ(ChosenName(found, dir), "DORINFO1.DEF");
  EXPECT_NE(found->why.find("no DOOR.SYS, and DORINFOx.DEF comes first of the others there; also "
                            "written for this call: SFDOORS.DAT; left alone as older than this "
                            "call (more than 10 s before the newest): DOOR.SYS"),
            std::string::npos)
      << found->why;
}

TEST(DropFileSearchTest, ALiveDoor32SocketWinsUnlessTheCommandLineGivesTheLine) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  TempDir dir;
  // The socket has to stay open until both searches are done, as each looks at the descriptor
  // anew.
  WriteAged(dir, "DOOR32.SYS", 0, Door32Naming(pair[0]));
  WriteAged(dir, "DOOR.SYS", 0);

  const auto live = FindDropFileIn({.directory = dir.path()});
  EXPECT_EQ(ChosenName(live, dir), "DOOR32.SYS");
  EXPECT_NE(live->why.find(": it names a live socket (descriptor " + std::to_string(pair[0]) + ")"),
            std::string::npos)
      << live->why;
  // Same directory and same live socket; only the flag differs. With the line already given,
  // DOOR32.SYS loses its advantage and DOOR.SYS is next.
  const auto handedOver = FindDropFileIn({.directory = dir.path(), .lineHandedOver = true});
  EXPECT_EQ(ChosenName(handedOver, dir), "DOOR.SYS");
  EXPECT_NE(handedOver->why.find("the command line gives the line"), std::string::npos);
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST(DropFileSearchTest, TheChoiceRule) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> files;  // name, seconds before the newest
    int node;
    const char* chosen;
  };
  // 9 and 11 seconds lie on either side of the 10-second limit. DORINFO files count only for the
  // node in their name, so node 3 gets none from DORINFO1.DEF. The others are listed with the
  // winner last, which shows that listing order plays no part. A DOOR32.SYS without a socket is
  // still taken when nothing else is there. The pair differing only in case needs a case-sensitive
  // file system.
  const std::vector<Case> cases = {
      {"OnlyOtherFiles", {{"chain.txt", 0}, {"DOOR.SYS.bak", 0}}, 1, "(none)"},
      {"NineSecondsOlderStillCounts", {{"door.sys", 9}, {"tribbs.sys", 0}}, 1, "door.sys"},
      {"ElevenSecondsOlderDoesNot", {{"door.sys", 11}, {"tribbs.sys", 0}}, 1, "tribbs.sys"},
      {"TheNodesDorinfo", {{"DORINFO1.DEF", 0}, {"DORINFO2.DEF", 0}}, 2, "DORINFO2.DEF"},
      {"AnotherNodesDorinfoIsNone", {{"DORINFO1.DEF", 0}}, 3, "(none)"},
      {"OrderOfTheOthers",
       {{"TRIBBS.SYS", 0}, {"GTUSER.BBS", 0}, {"USERINFO.DAT", 0}},
       1,
       "USERINFO.DAT"},
      {"TheNewerOfTwoCases", {{"door.sys", 30}, {"DOOR.SYS", 0}}, 1, "DOOR.SYS"},
      {"AnOnlyDoor32WithoutSocket", {{"DOOR32.SYS", 0}}, 1, "DOOR32.SYS"},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps one case's files out of the next search.
    TempDir dir;
    for (const auto& [name, age] : c.files) WriteAged(dir, name, age);
    EXPECT_EQ(ChosenName(FindDropFileIn({.directory = dir.path(), .node = c.node}), dir), c.chosen)
        << c.name;
  }
}

}  // namespace
}  // namespace trivarch
