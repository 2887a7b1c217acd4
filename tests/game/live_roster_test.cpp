// A challenge while other nodes and the sysop change the roster under it: the list a
// caller chooses from is the roster as it stands, an exchange the roster no longer
// allows is refused with the day unspent, the figures told are the stored ones, and a
// challenge's log lines stay together.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace trivarch {
namespace {

using testing::GameTest;
using testing::kTestToday;
using testing::SplitLines;

std::string ChallengeAndWin(const std::string& choice) { return choice + "\r\r" + "PARIS\r\r"; }

class LiveRosterTest : public GameTest {
 protected:
  LiveRosterTest() { WriteBank(); }
  // Swaps the places of the players in records a and b, as another node's exchange.
  void SwapPlaces(int a, int b) {
    PlayerRecord first = Stored(a);
    PlayerRecord second = Stored(b);
    std::swap(first.place, second.place);
    StoreRecord(first);
    StoreRecord(second);
  }
  // Runs `change` once, as soon as the node lets the roster lock of `operation` go.
  void AfterLock(const std::string& operation, std::function<void()> change) {
    game.roster.locks.lockReleased = [this, operation, change](std::string_view op) {
      if (op != operation || changed_) return;
      changed_ = true;
      change();
    };
  }
  bool changed_ = false;
};

// Another node moves place 3 while the caller looks at the list.
TEST_F(LiveRosterTest, AListThatChangedWhileTheCallerChoseIsShownAgainNotPlayed) {
  WriteRoster(5, 10);
  Load();
  AtFirstWait("3\r\r" + ChallengeAndWin("3"), nullptr);
  t.clock.After(500, [this] { SwapPlaces(3, 7); });
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  EXPECT_NE(Seen().find("The pyramid has changed meanwhile: here it is as it stands now."),
            std::string::npos);
  EXPECT_NE(Seen().find("  3 - ANN PLACE7"), std::string::npos);
  EXPECT_NE(Log().find("User challenged ANN PLACE7"), std::string::npos) << Log();
  EXPECT_EQ(Stored(5).place, 3);
  EXPECT_EQ(Stored(7).place, 5);
  EXPECT_EQ(Stored(3).place, 7);
}

// The caller at place 5 challenges place 2 and answers right; meanwhile the roster
// changed so that the exchange is no longer allowed.
struct Refusal {
  const char* name;
  int swapA, swapB;  // records whose places another node swapped; 0: the sysop removed 2
  const char* told;
  const char* logged;
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class RefusalTest : public LiveRosterTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, TellsWhyAndLeavesTheDayUnspent) {
  const Refusal& r = GetParam();
  WriteRoster(5, 10);
  Load();
  AfterLock("mark played", [&] {
    if (r.swapA == 0)
      StoreRecord(FreePlayerRecord(2));
    else
      SwapPlaces(r.swapA, r.swapB);
  });
  EXPECT_EQ(Play(ChallengeAndWin("2")), -1);
  EXPECT_NE(Seen().find(r.told), std::string::npos) << Seen();
  EXPECT_NE(Seen().find("Your day is not spent: you may play again."), std::string::npos);
  EXPECT_NE(Log().find(r.logged), std::string::npos) << Log();
  EXPECT_TRUE(played.Refused);
  EXPECT_FALSE(game.call.PlayedThisCall);
  EXPECT_EQ(Stored(5).lastPlayed, "000000");
  EXPECT_EQ(Stored(2).timesLost, 0);
  EXPECT_EQ(Stored(2).timesChallenged, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, RefusalTest,
    ::testing::Values(Refusal{"DefenderMoved", 2, 8, "But ANN PLACE2 has moved meanwhile,",
                              "Exchange refused: the defender had moved"},
                      Refusal{"CallerPushedDown", 5, 9,
                              "But you have been moved to place  9 meanwhile,",
                              "Exchange refused: the challenger had moved"},
                      Refusal{"DefenderRemoved", 0, 0,
                              "But the sysop has changed the roster meanwhile,",
                              "Result refused: the roster had changed"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The sysop resets the points while the caller answers, and before the menu.
TEST_F(LiveRosterTest, ThePointsTheCallerIsToldAreThePointsStored) {
  game.settings.PointsMode = true;
  WriteRoster(5, 10);  // the caller has 3500
  Load();
  AfterLock("mark played", [this] {
    PlayerRecord me = Stored(5);
    me.points = 0;
    StoreRecord(me);
  });
  EXPECT_EQ(Play(ChallengeAndWin("2")), -1);
  EXPECT_NE(Seen().find("You now have  2500 points"), std::string::npos) << Seen();
  EXPECT_EQ(Stored(5).points, 2500);

  PlayerRecord me = Stored(5);
  me.points = 4900;
  StoreRecord(me);
  EXPECT_EQ(Menu("Q\r"), 0);
  EXPECT_NE(Seen().find("You have  4900 points"), std::string::npos);
}

TEST_F(LiveRosterTest, AChallengesLogLinesReachTheLogTogether) {
  WriteRoster(5, 10);
  Load();
  AfterLock("mark played", [this] {
    ActivityLog otherNode;  // the same trva.log, another call
    otherNode.Open(game.settings.BoardDir);
    otherNode.LogLine("User: ANOTHER CALLER into door on 12-22-2026 10:00:00");
  });
  EXPECT_EQ(Play(ChallengeAndWin("2")), -1);
  const std::vector<std::string> log = SplitLines(Log());
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0], "User: ANOTHER CALLER into door on 12-22-2026 10:00:00");
  EXPECT_EQ(log[1], "User elected to play");
  EXPECT_EQ(log.back(), "User answered correctly");
}

// A hang-up in the middle still leaves what the challenge produced in the log.
TEST_F(LiveRosterTest, AHangUpInTheMiddleOfAChallengeStillWritesItsLines) {
  WriteRoster(5, 10);
  Load();
  t.clock.After(5'000, [this] { t.fakeLine.DropCarrier(); });
  EXPECT_EQ(Play("2\r\r"), 0);
  const std::vector<std::string> log = SplitLines(Log());
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "User elected to play");
  EXPECT_EQ(log[2], "Question: WHAT IS THE CAPITAL OF FRANCE");
}

}  // namespace
}  // namespace trivarch
