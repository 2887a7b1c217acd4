// The records on the game's door: a shared file whose lock another node holds past the
// wait tells the caller the game is busy, and the error trap that ends the call names
// the file and the operation under its text and logs the place.
#include "game/records_on_door.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "game/game_fixture.h"
#include "platform/file_lock.h"
#include "records/roster_lock.h"

namespace trivarch::testing {
namespace {

struct BusyCase {
  const char* name;
  const char* file;
  std::function<void(Game&)> work;
  const char* detail;
  const char* logLine;
};

class BusyLockTest : public GameTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyLockTest, TellsTheCallerAndTrapsNamingTheFileAndOperation) {
  const BusyCase& c = GetParam();
  WriteRoster(2, 4);
  WriteBank();
  dir.Write("nextques.dat", "2\r\n");
  game.roster.locks.wait = game.bank.locks.wait = std::chrono::milliseconds{0};
  const int fd = ::open((dir / c.file).c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  {
    const FileLock otherNode(fd, LockKind::kExclusive, kRosterLockRange,
                             std::chrono::milliseconds{0});
    ASSERT_TRUE(otherNode.locked());
    EXPECT_EQ(t.ExpectExit([&] { c.work(game); }), 1);
  }
  ::close(fd);
  EXPECT_NE(Seen().find(std::string(kBusyLine)), std::string::npos) << Seen();
  EXPECT_NE(Row(22).find(c.detail), std::string::npos) << Row(22);
  EXPECT_NE(dir.Read("TESSEL.ERR").find(c.logLine), std::string::npos) << dir.Read("TESSEL.ERR");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BusyLockTest,
    ::testing::Values(
        BusyCase{"RosterLoad", "PLAYERS.DAT", [](Game& g) { g.roster.LoadRoster(); },
                 "PLAYERS.DAT: held by another node (load)", "ERROR #  70  in Line 410"},
        BusyCase{"QuestionClaim", "nextques.dat", [](Game& g) { g.bank.ClaimQuestion(); },
                 "nextques.dat: held by another node (claim)", "ERROR #  70  in Line 421"}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace trivarch::testing
