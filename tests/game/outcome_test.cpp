// Settling a challenge: places exchanged in pyramid mode, points won or earned by the
// defender in points mode, the offer to see the answer, the question pointer and the
// bulletins rewritten from the new roster.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_fixture.h"
#include "tests/support/case_names.h"

namespace trivarch {
namespace {

using testing::CaseName;
using testing::CentredRow;
using testing::GameTest;
using testing::kTestToday;
using testing::Occurrences;
using testing::RowsOf;
using testing::SplitLines;

// Each test sets the rules in game.settings, writes a roster, calls Load, and then plays from
// queued keys, either through Play or through AtFirstWait with PlayGame. What the game did is then
// read back from the stored records, the log and the bulletin files, so a result that exists only
// in memory is not enough to pass.
class OutcomeTest : public GameTest {
 protected:
  // The question bank is the same for the whole suite and is written here. The roster is left to
  // the tests, since the caller's place and the number of players differ between them.
  OutcomeTest() { WriteBank(); }

  // Index of the first line of a file holding `text`, or -1.
  static int LineOf(const std::string& fileText, const std::string& text) {
    // The index serves as a row position: two names on the same line of a bulletin give equal
    // indexes, and a name lower down gives a larger one. Two missing names would also compare
    // equal, at -1, so a caller has to check for that first.
    const std::vector<std::string> lines = SplitLines(fileText);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(OutcomeTest, PyramidModeWinnerExchangesPlacesWithTheDefender) {
  game.settings.ResetCountsOnSave = true;
  WriteRoster(9, 10);
  // The caller's counts start at 2 and 1 because a fresh record could not show that
  // ResetCountsOnSave cleared them. They are stored before Load so that the game starts from them.
  PlayerRecord me = Stored(9);
  me.timesChallenged = 2;
  me.timesLost = 1;
  StoreRecord(me);
  Load();
  std::string screen;
  // The keys challenge place 6, pass the rules screen and answer in lower case. The Enter that
  // ends the last pause is held back, so that the congratulations are still on the screen when it
  // is copied.
  t.line->Type("6\r\rparis\r");
  AtFirstWait("\r", &screen, 5'000);  // the pause after the congratulations (past the
                                      // three seconds after "You have been challenged")
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);

  // Rows are indexed by screen row number, so rows[7] is row 7 of the screen.
  const std::vector<std::string> rows = RowsOf(screen);
  EXPECT_NE(rows[7].find("Congratulations You answered correctly!!"), std::string::npos);
  EXPECT_EQ(rows[11], CentredRow("You have just exchanged places with ANN PLACE6"));

  me = Stored(9);
  EXPECT_EQ(me.place, 6);
  // The reset applies to the winner: 2 and 1 become 0 and 0, while the defender's counts below go
  // up from 0 to 1 each.
  EXPECT_EQ(me.timesChallenged, 0);
  EXPECT_EQ(me.timesLost, 0);
  EXPECT_EQ(me.lastPlayed, kTestToday);
  const PlayerRecord defender = Stored(6);
  EXPECT_EQ(defender.place, 9);
  EXPECT_EQ(defender.timesChallenged, 1);
  EXPECT_EQ(defender.timesLost, 1);
  // Being challenged does not use up the defender's own day, so the date keeps its unplayed value.
  EXPECT_EQ(defender.lastPlayed, "000000");
  EXPECT_EQ(game.roster.CurrentPlayer.place, 6) << "the bulletins reloaded the roster";
  EXPECT_EQ(SplitLines(Log()).back(), "User answered correctly");

  // The bulletins show the new pyramid: the caller in row 3 (places 4 to 6), the
  // former defender in row 4 (places 7 to 10).
  for (const char* bulletin : {"PYRAMID.TXT", "PYRAMIDG.TXT"}) {
    SCOPED_TRACE(bulletin);
    const std::string text = dir.Read(bulletin);
    ASSERT_FALSE(text.empty());
    const int caller = LineOf(text, "J SMITH"), former = LineOf(text, "A PLACE6");
    // This must hold before the equality below means anything, because two names that are both
    // absent would each give -1 and match.
    EXPECT_GE(caller, 0);
    EXPECT_GT(former, caller);
    EXPECT_EQ(caller, LineOf(text, "A PLACE5"));
    // The former defender now holds place 9, which shares row 4 with place 8. The caller, now in
    // place 6, shares row 3 with place 5.
    EXPECT_EQ(former, LineOf(text, "A PLACE8"));
  }
  EXPECT_FALSE(dir.Exists("STANDING.TXT")) << "no standings in pyramid mode";
}

TEST_F(OutcomeTest, PyramidModeFailureCountsForTheDefenderOnly) {
  WriteRoster(9, 10);
  Load();
  // One wrong guess and "n" at the retry prompt end the game. No Enter follows, because a failure
  // in pyramid mode has no pause of its own to clear.
  EXPECT_EQ(Play("7\r\rrome\rn\r"), -1);
  // Leftover keys would mean that the game asked fewer questions than the script expects.
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(Stored(9).place, 9);
  EXPECT_EQ(Stored(9).lastPlayed, kTestToday);
  EXPECT_EQ(Stored(7).place, 7);
  EXPECT_EQ(Stored(7).timesChallenged, 1);
  EXPECT_EQ(Stored(7).timesLost, 0);
  // Player builds the record as the fixture wrote it, so this compares the points before and after
  // without repeating the number.
  EXPECT_EQ(Stored(7).points, Player(7, 10).points) << "nothing earned in pyramid mode";
  EXPECT_EQ(Seen().find("has just earned"), std::string::npos);
  EXPECT_TRUE(dir.Exists("PYRAMID.TXT"));
}

TEST_F(OutcomeTest, PointsModeWinAfterOneWrongGuessWithAShrinkingStake) {
  game.settings.PointsMode = true;
  game.settings.ShrinkStake = true;
  game.settings.StakeDecrement = 250;
  WriteRoster(4, 4);  // 2500, 2000, 1500 and the caller's 1000
  ASSERT_EQ(Stored(4).points, 1000);
  Load();
  // The stake starts at the defender's 2000 points and loses 250 for the wrong first guess,
  // leaving 1750. Added to the caller's 1000 that makes 2750.
  EXPECT_EQ(Play("2\r\r"
                 "rome\ry\r"
                 "paris\r"
                 "\r"),
            -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_NE(Seen().find("You now have  2750 points"), std::string::npos);
  // The stored record and the loaded roster disagree about the place on purpose. The file keeps
  // place 4, while 2750 points beat the leader's 2500, so the reload ranks the caller first in
  // memory.
  const PlayerRecord me = Stored(4);
  EXPECT_EQ(me.points, 2750);
  EXPECT_EQ(me.place, 4) << "points mode never exchanges places";
  EXPECT_EQ(me.lastPlayed, kTestToday);
  const PlayerRecord defender = Stored(2);
  // The winner's points are not taken from the defender, who keeps all 2000 and has just the two
  // counts raised.
  EXPECT_EQ(defender.points, 2000);
  EXPECT_EQ(defender.timesChallenged, 1);
  EXPECT_EQ(defender.timesLost, 1);
  // The pyramid follows the points at the bulletins' reload.
  EXPECT_EQ(game.roster.CurrentPlayer.place, 1);
  EXPECT_NE(dir.Read("STANDING.TXT").find("SMITH"), std::string::npos);
  EXPECT_TRUE(dir.Exists("STANDNGG.TXT"));
}

// Other nodes wait while one holds a lock, so nothing goes to the caller's line then: a
// caller slow to take it would keep them all waiting. Watched over a new board's first
// registration and a won challenge in each mode (exchange or points, question claim,
// bulletins).
class QuietUnderLockTest : public OutcomeTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The roster and the bank have separate lock options, and both get the same pair of hooks. On
  // entry the hook notes how many bytes have gone to the line so far, and on release it compares.
  // Any growth is recorded with the operation's name and the text that was sent.
  QuietUnderLockTest() {
    for (SharedLockOptions* locks : {&game.roster.locks, &game.bank.locks}) {
      locks->insideLock = [this](std::string_view op) {
        heldSince[std::string(op)] = t.fakeLine.sent().size();
      };
      locks->lockReleased = [this](std::string_view op) {
        const std::string name(op);
        if (t.fakeLine.sent().size() != heldSince[name])
          sentWhileHeld.push_back(name + ": " + t.fakeLine.sent().substr(heldSince[name]));
      };
    }
  }
  // Keyed by operation name and not cleared on release, so it also tells the test which operations
  // took a lock. A repeated operation overwrites its earlier mark.
  std::map<std::string, std::size_t> heldSince;
  std::vector<std::string> sentWhileHeld;
};

TEST_P(QuietUnderLockTest, NothingReachesTheCallerWhileALockIsHeld) {
  game.settings.PointsMode = GetParam();
  // No roster has been written yet, which is what makes this Load take the "create" lock.
  Load();  // a new board: the roster is created
  game.roster.CurrentPlayer.sex = "M";
  ASSERT_TRUE(RegisterOnScreen(t.door.output(), game.roster));
  // The board that was just registered on is replaced by a full one, so the challenge has a
  // defender in place 2. The second Load is needed for the game to see it.
  WriteRoster(4, 4);
  Load();
  EXPECT_EQ(Play("2\r\rparis\r\r"), -1);
  EXPECT_TRUE(played.AnsweredCorrectly);
  // An operation that did not run could not have sent anything, so without these checks the empty
  // list below would pass even if the locks were not exercised.
  for (const char* op : {"create", "load", "register", "claim", "write bulletins"})
    EXPECT_TRUE(heldSince.contains(op)) << op;
  EXPECT_TRUE(heldSince.contains(GetParam() ? "points" : "exchange"));
  // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
  // operation and the text that got out.
  EXPECT_EQ(sentWhileHeld, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, QuietUnderLockTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Points" : "Pyramid"; });

TEST_F(OutcomeTest, PointsModeFailureEarnsTheDefenderFiveHundred) {
  game.settings.PointsMode = true;
  WriteRoster(4, 4);
  Load();
  std::vector<std::string> updates;  // the roster's writes, after the caller's day is spent
  // The hook is installed after Load and picks out two operation names, so other locks taken
  // during the game do not disturb the list.
  game.roster.locks.insideLock = [&](std::string_view op) {
    if (op == "points" || op == "failed challenge") updates.emplace_back(op);
  };
  std::string screen;
  t.line->Type(
      "3\r\r"
      "rome\rn\r");
  AtFirstWait("\r", &screen);  // the pause after the defender's line
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  EXPECT_EQ(RowsOf(screen)[10], CentredRow("ANN PLACE3 has just earned another 500 points"));
  // Had the count and the points been stored separately, "failed challenge" would be in the list
  // as well, or "points" would be there twice.
  EXPECT_EQ(updates, std::vector<std::string>{"points"});  // count and points in one write
  const PlayerRecord defender = Stored(3);
  EXPECT_EQ(defender.points, 1500 + 500);
  EXPECT_EQ(defender.timesChallenged, 1);
  EXPECT_EQ(defender.timesLost, 0);
  // The 500 points are new ones. The caller who failed still has 1000 and has lost nothing but the
  // day.
  EXPECT_EQ(Stored(4).points, 1000);
  EXPECT_EQ(Stored(4).lastPlayed, kTestToday);
  EXPECT_EQ(Log().find("User answered correctly"), std::string::npos);
}

TEST_F(OutcomeTest, AFailedBonusGameStoresTheDayAndEarnsNoOneAnything) {
  game.settings.PointsMode = true;
  game.settings.TopPlayerBonus = true;
  game.settings.BonusPoints = 1000;
  WriteRoster(1, 4);
  Load();
  // The caller is already in place 1, so no place number is typed, just two Enters before the
  // guess. The wrong answer and "n" then end the bonus game.
  EXPECT_EQ(Play("\r\r"
                 "rome\rn\r"),
            -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(Seen().find("has just earned"), std::string::npos);
  EXPECT_EQ(Stored(1).points, Player(1, 4).points);
  EXPECT_EQ(Stored(1).lastPlayed, kTestToday);
  // A bonus game has no defender, so none of the players below may have a challenge counted
  // against them.
  for (int place = 2; place <= 4; ++place) EXPECT_EQ(Stored(place).timesChallenged, 0);
}

// The reply is stored without its Enter, which the test adds, so an empty reply stands for Enter
// alone. PrintTo makes a failing case show its name instead of raw bytes.
struct Offer {
  const char* name;
  const char* reply;
  bool shown;
  friend void PrintTo(const Offer& o, std::ostream* os) { *os << o.name; }
};

class OfferTest : public OutcomeTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(OfferTest, AfterAFailureTheCallerMayLookAtTheAnswer) {
  const Offer& o = GetParam();
  game.settings.OfferAnswer = true;
  WriteRoster(2, 4);
  Load();
  std::string screen;
  t.line->Type(std::string("1\r\r"
                           "rome\rn\r") +
               o.reply + "\r");
  // If the answer is declined there is no pause to wait at, and the test expects no keys to be
  // left. If it is shown, the copied screen is the answer screen.
  AtFirstWait("\r", &screen);  // only the answer's own pause waits
  EXPECT_EQ(t.ExpectExit([&] { played = game.PlayGame(); }), -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_NE(Seen().find("Do you want to see the correct answer? (y/N)  "), std::string::npos);
  EXPECT_EQ(Occurrences(Log(), "User wanted to see the answer"), o.shown ? 1 : 0);
  if (o.shown) {
    const std::vector<std::string> rows = RowsOf(screen);
    EXPECT_EQ(rows[4], CentredRow("Since the SYSOP is such a nice person"));
    EXPECT_EQ(rows[10], CentredRow("Question was "));
    EXPECT_EQ(rows[12], CentredRow("WHAT IS THE CAPITAL OF FRANCE"));
    EXPECT_EQ(rows[14], CentredRow("Correct answer is: "));
    EXPECT_EQ(rows[16], CentredRow("PARIS"));
  } else {
    EXPECT_EQ(Seen().find("Correct answer is: "), std::string::npos);
  }
}

// A whole word is not accepted: "yes" counts as a refusal just as Enter does, and a single y in
// either case is what shows the answer.
INSTANTIATE_TEST_SUITE_P(Replies, OfferTest,
                         ::testing::Values(Offer{"LowerY", "y", true}, Offer{"UpperY", "Y", true},
                                           Offer{"Enter", "", false}, Offer{"LowerN", "n", false},
                                           Offer{"WordYes", "yes", false}),
                         CaseName());

// The last field is the entire content expected in nextques.dat after the game, line ending
// included.
struct Pointer {
  const char* name;
  bool keep;
  bool correct;
  const char* after;
  friend void PrintTo(const Pointer& p, std::ostream* os) { *os << p.name; }
};

class PointerTest : public OutcomeTest, public ::testing::WithParamInterface<Pointer> {};

TEST_P(PointerTest, AMissedQuestionIsKeptOnlyWhenSetAndOnlyWhenMissed) {
  const Pointer& p = GetParam();
  game.settings.KeepMissedQuestion = p.keep;
  WriteRoster(2, 4);
  Load();
  // A right answer needs one more Enter for the congratulations pause, and a wrong one needs "n"
  // at the retry prompt.
  EXPECT_EQ(Play(p.correct ? "1\r\rparis\r\r" : "1\r\rrome\rn\r"), -1);
  EXPECT_FALSE(KeysLeft());
  EXPECT_EQ(dir.Read("nextques.dat"), p.after);
  // Answering correctly switches the setting off in memory. In the case that starts with it on,
  // this shows the change; in the other it simply stays off.
  if (p.correct) {
    EXPECT_FALSE(game.settings.KeepMissedQuestion) << "for the rest of the run";
  }
}

// The pointer stays at 2 in the one case where the setting is on and the question was missed. The
// other three combinations move it to 3.
INSTANTIATE_TEST_SUITE_P(Keep, PointerTest,
                         ::testing::Values(Pointer{"KeptAndMissed", true, false, "2\r\n"},
                                           Pointer{"KeptButAnswered", true, true, "3\r\n"},
                                           Pointer{"MissedNotKept", false, false, "3\r\n"},
                                           Pointer{"AnsweredNotKept", false, true, "3\r\n"}),
                         CaseName());

}  // namespace
}  // namespace trivarch
