// Whole games with the real door: callers register, challenge, answer and leave, and the
// board's files must show it afterwards: the roster records, the activity log, the
// bulletins, the question pointer and the file of questions players entered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tests/support/unprivileged.h"

namespace trivarch::testing {
namespace {

// The fixed layout written by EncodeRecord and read by DecodeRecord: the two-byte record number at
// 0, names at 2, 17 and 32, the day last played at 62, four two-byte counters from 68, four-byte
// points at 76 and the sex at 80. A change to one offset must be made in both functions and here.
constexpr std::size_t kRecordSize = 81;
constexpr int kRosterCapacity = 500;
const std::string kAsterisks(40, '*');
// Fifteen characters, exactly the width of the first-name field, so a free record decodes to this
// same string and ReadRoster can compare for equality.
const std::string kFreeName = "XXXXXXXXXXXXXXX";
// Counted from one, as lines of the drop file are; the Call constructor subtracts one to index its
// vector.
constexpr std::size_t kDoorSysAliasLine = 36;

// The board's questions; the first line becomes record 2, the first one asked.
constexpr const char* kQuestionsCsv =
    "WHAT IS THE CAPITAL OF FRANCE?,PARIS,\n"
    "HOW MANY LEGS HAS A SPIDER?,8,SUE SYSOP\n";
// Must repeat the first line of kQuestionsCsv, because the log checks compare the question text
// against it.
constexpr const char* kFirstQuestion = "WHAT IS THE CAPITAL OF FRANCE?";

// Returns the local date as six digits, year, month, day, the form the roster keeps in its
// last-played field. The tests take it before the calls and again after them, and skip their date
// checks when the two differ.
std::string TodayStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  // Six digits and the terminating zero need seven bytes.
  char text[8];
  std::strftime(text, sizeof text, "%y%m%d", &local);
  return text;
}

// One player as the roster file holds them.
struct Player {
  // WriteRoster overwrites the record number with the record's position, so tests need not set it.
  int recordNumber = 0;
  std::string firstName, lastName, fullName;
  // Six zeros are what a player has who has registered but never played; the game lets such a
  // player play today.
  std::string lastPlayed = "000000";
  int place = 0, timesChallenged = 0, timesLost = 0, reserved = 0;
  std::int32_t points = 0;
  std::string sex = "M";
};

// Cuts or blank-pads to exactly `width` characters. EncodeRecord relies on this: a replacement of
// another length would shift every field behind it.
std::string Field(const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

// Undoes the padding of Field. For an all-blank field find_last_not_of returns npos, and npos + 1
// wraps to 0, so the whole field is erased and the result is empty.
std::string TrimmedField(const std::string& bytes, std::size_t at, std::size_t width) {
  std::string field = bytes.substr(at, width);
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

// Stores the low `width` bytes of the value, lowest first, and drops the rest. With width 2, 40000
// (0x9C40) becomes the bytes 40 9C; a value above 65,535 would lose its upper part.
void PutLittleEndian(std::string& bytes, std::size_t at, std::int64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Rebuilds the number from the lowest byte up: 40 9C gives 0x40 + 0x9C00 = 40000. With width 4 the
// final cast brings back the sign of the points.
std::int32_t GetLittleEndian(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    // The cast through unsigned char matters where char is signed: a byte such as 0x9C would
    // otherwise be sign-extended and set all the bits above it.
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  // The 16-bit fields are unsigned: places and record numbers reach 65,535.
  return static_cast<std::int32_t>(value);
}

std::string EncodeRecord(const Player& p) {
  // Starting from blanks and replacing equal lengths only keeps the record at kRecordSize bytes
  // throughout.
  std::string bytes(kRecordSize, ' ');
  PutLittleEndian(bytes, 0, p.recordNumber, 2);
  bytes.replace(2, 15, Field(p.firstName, 15));
  bytes.replace(17, 15, Field(p.lastName, 15));
  bytes.replace(32, 30, Field(p.fullName, 30));
  bytes.replace(62, 6, Field(p.lastPlayed, 6));
  PutLittleEndian(bytes, 68, p.place, 2);
  PutLittleEndian(bytes, 70, p.timesChallenged, 2);
  PutLittleEndian(bytes, 72, p.timesLost, 2);
  PutLittleEndian(bytes, 74, p.reserved, 2);
  PutLittleEndian(bytes, 76, p.points, 4);
  bytes.replace(80, 1, Field(p.sex, 1));
  return bytes;
}

Player DecodeRecord(const std::string& bytes) {
  Player p;
  p.recordNumber = GetLittleEndian(bytes, 0, 2);
  p.firstName = TrimmedField(bytes, 2, 15);
  p.lastName = TrimmedField(bytes, 17, 15);
  p.fullName = TrimmedField(bytes, 32, 30);
  // Neither this field nor the sex is trimmed, so a test sees the stored characters as they are; a
  // free record written here has a blank as its sex.
  p.lastPlayed = bytes.substr(62, 6);
  p.place = GetLittleEndian(bytes, 68, 2);
  p.timesChallenged = GetLittleEndian(bytes, 70, 2);
  p.timesLost = GetLittleEndian(bytes, 72, 2);
  p.reserved = GetLittleEndian(bytes, 74, 2);
  p.points = GetLittleEndian(bytes, 76, 4);
  p.sex = bytes.substr(80, 1);
  return p;
}

// A roster file as the game creates it: the players in records 1.. and the rest of
// `records` free.
void WriteRoster(const TempDir& dir, std::vector<Player> players, int records = kRosterCapacity) {
  std::string file;
  file.reserve(static_cast<std::size_t>(records) * kRecordSize);
  for (int n = 1; n <= records; ++n) {
    Player p;
    // Players beyond `records` are not written, since the loop ends at that count.
    if (n <= static_cast<int>(players.size())) {
      p = players[n - 1];
    } else {
      p.firstName = p.lastName = p.fullName = kFreeName;
      p.sex = " ";
    }
    // The number always follows the position, whatever the test put into the player. Place is left
    // as given: it is 0 for free records and for players made by Someone unless the test sets it.
    p.recordNumber = n;
    file += EncodeRecord(p);
  }
  dir.Write("PLAYERS.DAT", file);
}

// The players in use, up to the first free record.
std::vector<Player> ReadRoster(const TempDir& dir) {
  const std::string file = dir.Read("PLAYERS.DAT");
  std::vector<Player> players;
  // A record cut short at the end of the file is not decoded.
  for (std::size_t at = 0; at + kRecordSize <= file.size(); at += kRecordSize) {
    Player p = DecodeRecord(file.substr(at, kRecordSize));
    // Stopping here means the result's size is the number of registered players, and index i holds
    // record i + 1.
    if (p.firstName == kFreeName) break;
    players.push_back(p);
  }
  return players;
}

// The names are expected in capitals, as the game stores them. The player has place 0 and has not
// played today, so a caller of that name may challenge at once.
Player Someone(const std::string& first, const std::string& last, std::int32_t points) {
  Player p;
  p.firstName = first;
  p.lastName = last;
  p.fullName = first + " " + last;
  p.points = points;
  return p;
}

// Compiles the board's question file with the sysop's own tool.
void CompileQuestions(const TempDir& dir, const std::string& csv) {
  dir.Write("questions.csv", csv);
  const std::string tool = TRIVARCH_QBANK;
  const std::string in = dir / "questions.csv";
  const std::string out = dir / "QUESTION.DAT";
  // The argument array points into the three strings above, which must stay alive until the spawn
  // returns. The null pointer ends the list, and the casts are needed because posix_spawn takes
  // non-const character pointers.
  std::vector<char*> argv{const_cast<char*>(tool.c_str()), const_cast<char*>("build"),
                          const_cast<char*>(in.c_str()), const_cast<char*>(out.c_str()), nullptr};
  // Sends the tool's standard output to /dev/null in the child only; its error output still
  // reaches the test's own.
  posix_spawn_file_actions_t quiet;
  ::posix_spawn_file_actions_init(&quiet);
  ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number itself instead of setting errno. The file actions are
  // destroyed before the result is asserted, so that a failure, which leaves the function, does
  // not skip the cleanup.
  const int spawned = ::posix_spawn(&pid, tool.c_str(), &quiet, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&quiet);
  ASSERT_EQ(spawned, 0) << tool;
  int status = 0;
  // Waiting for the tool makes sure that it has finished with QUESTION.DAT before a door is
  // started, and leaves no zombie process behind.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trivarch-qbank build failed";
}

// A board with the test's settings and questions; the caller is named per call.
void SetUpGameBoard(const TempDir& dir, const ConfigItems& items) {
  // The items are what tells the tests' boards apart: with none of them the game runs in pyramid
  // mode, with kPointsMode it ranks by points.
  SetUpBoard(dir);
  WriteConfig(dir, items);
  CompileQuestions(dir, kQuestionsCsv);
}

// Points mode with a shrinking stake of 100 per wrong guess.
const ConfigItems kPointsMode = {{9, "Y"}, {17, "Y"}, {18, "100"}};

// One call of a caller on COM1.
class Call {
 public:
  // `alias` goes to the drop file's alias line; `switches` follow the configuration.
  Call(const TempDir& dir, const std::string& name, const std::string& alias = "JT",
       const std::vector<std::string>& switches = {}) {
    // Writes the drop file anew for each call, then starts the door, so several calls can follow
    // each other on one board as long as the earlier one has exited.
    std::vector<std::string> doorSys = CallerDoorSysNamed(name);
    // Without /ALIAS among the switches the game goes by the caller's name, so the default alias
    // has no effect on the roster or the log.
    doorSys[kDoorSysAliasLine - 1] = alias;
    dir.Write("DOOR.SYS", JoinLines(doorSys, "\n"));
    DoorLaunch launch = CallOn(LineKind::kComPty);
    launch.args.insert(launch.args.end(), switches.begin(), switches.end());
    started_ = door_.Start(dir, launch);
  }
  // Googletest's ASSERT macros cannot be used in a constructor, so the outcome is kept for the
  // test to assert before it does anything else.
  bool Started() const { return started_; }
  DoorProcess& door() { return door_; }

  // From the start to the key on the title screen; a new caller is asked for the board.
  bool PassTitle(bool newCaller) {
    // Each script step is joined by &&, so the first prompt that fails to appear stops the script
    // and nothing more is sent. With `newCaller` false the registration question is not waited
    // for, though its absence is not checked either.
    return door_.Expect("Hold on a second while I get the other players") &&
           (!newCaller || (door_.Expect("Are you Male or Female (M/F) ") && door_.Send("M\r"))) &&
           door_.Expect("Press any key to continue") && door_.Send(" ") &&
           (!newCaller || door_.Expect("Welcome to Trivarch"));
  }
  // This already waits for the menu prompt, so a test goes on with Challenge or Quit. QuitAtMenu
  // is for when the menu has yet to be shown again, as after a game.
  bool ReachMenu(bool newCaller) { return PassTitle(newCaller) && door_.Expect(kMenuPrompt); }

  // P on the menu, the challenge of `place`, the rules screen; ends at the first guess.
  bool Challenge(int place) {
    // Ends just behind the answer prompt, so the next thing sent is the first guess. The menu
    // prompt is not waited for here, which lets a test check the lines above the menu first.
    return door_.Send("P\r") && door_.Expect("Enter the number that you wish to challenge or ") &&
           door_.Expect(" to quit -> ") && door_.Send(std::to_string(place) + "\r") &&
           door_.Expect("G O O D   L U C K !") && PressEnter() && door_.Expect("Your Answer: ");
  }
  // The challenge of `place` answered right, the exchange seen, back at the menu.
  bool WinExchange(int place) {
    // The stored answer is PARIS; the lower-case guess shows that case does not matter. The
    // exchange message belongs to pyramid mode, so in points mode a test must use Challenge and
    // send the answer itself.
    return Challenge(place) && door_.Send("paris\r") &&
           door_.Expect("You have just exchanged places with ") && PressEnter();
  }
  // A wrong guess, and yes to another one.
  bool MissAndRetry(const std::string& guess) {
    // Not usable for the last chance: the game then offers no retry, and the wait for the question
    // would fail. The tests send the final wrong guess directly.
    return door_.Send(guess + "\r") && door_.Expect("Sorry your answer was incorrect") &&
           door_.Expect("Would you like to try again? (Y/n) ") && door_.Send("Y\r") &&
           door_.Expect("Your Answer: ");
  }
  bool PressEnter() { return door_.Expect("to Continue ") && door_.Send("\r"); }
  bool QuitAtMenu() { return door_.Expect(kMenuPrompt) && Quit(); }
  // Q on the menu whose prompt has been seen.
  bool Quit() {
    // Waiting for the exit also makes sure that the door has finished with the board's files
    // before the test reads them. An exit status other than 0 counts as a failure.
    return door_.Send("Q\r") && door_.Expect("Thank you for using ") && door_.WaitExit() == 0;
  }

  std::string Report() const { return door_.Report(); }

 private:
  DoorProcess door_;
  bool started_ = false;
};

// A new caller registers and leaves at once.
void RegisterAndQuit(const TempDir& dir, const std::string& name) {
  // A failed ASSERT leaves only this function, not the test that called it. The tests therefore
  // check HasFatalFailure right afterwards.
  Call call(dir, name);
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
  ASSERT_TRUE(call.Quit()) << call.Report();
}

std::vector<std::string> LogLines(const TempDir& dir) {
  return SplitLines(dir.Read("trva.log"), "\r\n");
}

// The log lines of the last call: from its opening asterisks on.
std::vector<std::string> LastCallLog(const TempDir& dir) {
  const auto lines = LogLines(dir);
  // Walks backwards with i going from the last index down to 1, so lines[i - 1] is valid even for
  // an empty log. A call ends with asterisks as well; only the opening row is followed by a "User:
  // " line, and that pair marks the start.
  for (std::size_t i = lines.size(); i-- > 1;) {
    if (lines[i - 1] == kAsterisks && lines[i].rfind("User: ", 0) == 0) {
      return std::vector<std::string>(lines.begin() + static_cast<long>(i) - 1, lines.end());
    }
  }
  // An empty result makes the tests' size assertion fail before any line is indexed.
  return {};
}

// The log writes the challenged player's name at the full width of the roster's 30-character
// field, trailing blanks included.
std::string Padded30(const std::string& name) { return Field(name, 30); }

std::string Joined(const std::vector<std::string>& lines) { return JoinLines(lines, "\n"); }

// Every clear of the screen is followed by a move home: xterm-type terminals leave the
// cursor where it was on ESC[2J. True when `bytes` clear the screen at least once.
bool EveryClearGoesHome(const std::string& bytes) {
  const std::string clear = "\x1b[2J";
  std::size_t clears = 0;
  for (auto at = bytes.find(clear); at != std::string::npos; at = bytes.find(clear, at + 1)) {
    if (bytes.compare(at + clear.size(), 3, "\x1b[H") != 0) return false;
    ++clears;
  }
  return clears > 0;
}

// Single raw bytes: a bulletin written in UTF-8 would not match. A pyramid cell is ten characters
// wide, so an empty one in the ANSI file is ten blocks.
const std::string kBar = "\xb3";
const std::string kBlocks(10, '\xdb');

// Pyramid mode, two new callers: the second takes the first one's place at the top.
TEST(Game, PyramidWinExchangesPlacesAndRebuildsTheBulletins) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  const std::string today = TodayStamp();
  RegisterAndQuit(dir, "Alice Able");
  if (HasFatalFailure()) return;
  {
    const auto players = ReadRoster(dir);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].place, 1);
  }

  Call call(dir, "Bob Baker");
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
  ASSERT_TRUE(call.Challenge(1)) << call.Report();
  ASSERT_TRUE(call.door().Send("paris\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Congratulations You answered correctly!!")) << call.Report();
  ASSERT_TRUE(call.door().Expect("You have just exchanged places with ")) << call.Report();
  ASSERT_TRUE(call.door().Expect("ALICE ABLE")) << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.door().Expect("Please wait while I build the Bulletin!")) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  EXPECT_TRUE(EveryClearGoesHome(call.door().Received())) << Printable(call.door().Received());
  EXPECT_TRUE(EveryClearGoesHome(dir.Read("PYRAMID.ANS")));
  if (TodayStamp() != today) GTEST_SKIP() << "the call crossed midnight";

  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 2u);
  const Player& alice = players[0];
  const Player& bob = players[1];
  EXPECT_EQ(alice.fullName, "ALICE ABLE");
  EXPECT_EQ(alice.place, 2);
  EXPECT_EQ(alice.timesChallenged, 1);
  EXPECT_EQ(alice.timesLost, 1);
  EXPECT_EQ(alice.lastPlayed, "000000");
  EXPECT_EQ(bob.recordNumber, 2);
  EXPECT_EQ(bob.fullName, "BOB BAKER");
  EXPECT_EQ(bob.firstName, "BOB");
  EXPECT_EQ(bob.lastName, "BAKER");
  EXPECT_EQ(bob.place, 1);
  EXPECT_EQ(bob.timesChallenged, 0);
  EXPECT_EQ(bob.timesLost, 0);
  EXPECT_EQ(bob.lastPlayed, today);

  const auto log = LastCallLog(dir);
  ASSERT_EQ(log.size(), 8u) << Joined(LogLines(dir));
  EXPECT_EQ(log[0], kAsterisks);
  EXPECT_EQ(log[1].rfind("User: BOB BAKER into door on ", 0), 0u) << log[1];
  EXPECT_EQ(log[2], "User elected to play");
  EXPECT_EQ(log[3], "User challenged " + Padded30("ALICE ABLE"));
  EXPECT_EQ(log[4], std::string("Question: ") + kFirstQuestion);
  EXPECT_EQ(log[5], "Guess  1 paris");
  EXPECT_EQ(log[6], "User answered correctly");
  EXPECT_EQ(log[7], kAsterisks);
  EXPECT_TRUE(AllLinesEndCrLf(dir.Read("trva.log")));

  // The winner in the top cell, the loser in row 2, everything else empty.
  const auto ansi = SplitLines(dir.Read("PYRAMID.ANS"), "\r\n");
  ASSERT_EQ(ansi.size(), 20u) << Printable(dir.Read("PYRAMID.ANS"));
  EXPECT_EQ(ansi[5],
            std::string(36, ' ') + kBar + "\x1b[0;1;37;5m" + "  B BAKER " + "\x1b[0;37m" + kBar)
      << Printable(ansi[5]);
  EXPECT_EQ(ansi[7], std::string(30, ' ') + kBar + "\x1b[0;1;31m" + "  A ABLE  " + "\x1b[0;37m" +
                         kBar + "\x1b[0;1;31m" + kBlocks + "\x1b[0;37m" + kBar)
      << Printable(ansi[7]);
  const auto plain = SplitLines(dir.Read("PYRAMID.TXT"), "\r\n");
  ASSERT_EQ(plain.size(), 19u) << Printable(dir.Read("PYRAMID.TXT"));
  EXPECT_EQ(plain[4], std::string(35, ' ') + "  B BAKER ");
  EXPECT_EQ(plain[6], std::string(30, ' ') + "  A ABLE   __________");
  EXPECT_FALSE(dir.Exists("STANDING.TXT")) << "no standings in pyramid mode";

  EXPECT_EQ(dir.Read("nextques.dat"), "3\r\n");
}

// /DROPFILE: naming the directory the board wrote the caller's DOOR.SYS into: the call is
// played from it, and the choice is in the activity log.
TEST(Game, DropFileFoundInTheDirectoryIsLogged) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  Call call(dir, "Alice Able", "JT", {"/DROPFILE:" + dir.path()});
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
  ASSERT_TRUE(call.Quit()) << call.Report();
  const auto log = LastCallLog(dir);
  ASSERT_GE(log.size(), 3u) << Joined(LogLines(dir));
  EXPECT_EQ(log[2], "Drop file DOOR.SYS chosen in " + dir.path() +
                        ": DOOR.SYS is taken when no DOOR32.SYS names a live socket");
  EXPECT_EQ(ReadRoster(dir).at(0).fullName, "ALICE ABLE");
}

// With /WEB:DIR the challenge's rebuild writes the board's web pages as well, from the
// roster as the challenge left it.
TEST(Game, WebSwitchWritesTheWebPagesAtTheRebuild) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  std::filesystem::create_directory(dir.path() + "/site");
  RegisterAndQuit(dir, "Alice Able");
  if (HasFatalFailure()) return;

  Call call(dir, "Bob Baker", "JT", {"/WEB:site"});
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
  ASSERT_TRUE(call.Challenge(1)) << call.Report();
  ASSERT_TRUE(call.door().Send("paris\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("You have just exchanged places with ")) << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();

  const std::string json = dir.Read("site/standings.json");
  const auto bob = json.find(R"("rank":1,"place":1,"name":"BOB BAKER")");
  const auto alice = json.find(R"("rank":2,"place":2,"name":"ALICE ABLE")");
  EXPECT_TRUE(bob != std::string::npos && alice != std::string::npos) << json;
  EXPECT_NE(dir.Read("site/index.html").find("<td data-v=\"BOB BAKER\">BOB BAKER</td>"),
            std::string::npos);
  EXPECT_NE(dir.Read("site/pyramid.html").find("  B BAKER "), std::string::npos);
}

// In a board directory every user may write, another user has planted a link at the
// plain pyramid bulletin, to a file of the board user's. The bulletin is not written
// through it: the fault is logged, the other bulletin is written, and the call goes on
// to an orderly end with the caller's time written back.
TEST(Game, ABulletinThatCannotBeWrittenIsLoggedAndTheCallGoesOn) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  RegisterAndQuit(dir, "Alice Able");
  if (HasFatalFailure()) return;
  TempDir elsewhere;
  const std::string victim = elsewhere.Write("profile", "precious\n");
  OpenToEveryone(dir.path(), 0777);
  ASSERT_EQ(RunWithoutPrivileges([&] {
              std::filesystem::remove(dir / "PYRAMID.TXT");
              std::filesystem::create_symlink(victim, dir / "PYRAMID.TXT");
            }),
            "");

  Call call(dir, "Bob Baker");
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
  ASSERT_TRUE(call.WinExchange(1)) << call.Report();
  ASSERT_TRUE(call.door().Expect("Please wait while I build the Bulletin!")) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();

  EXPECT_EQ(elsewhere.Read("profile"), "precious\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "PYRAMID.TXT"));
  EXPECT_NE(dir.Read("PYRAMID.ANS").find("  B BAKER "), std::string::npos);
  EXPECT_NE(dir.Read("TESSEL.ERR").find("Tessel: ERROR #  75  in Line"), std::string::npos)
      << dir.Read("TESSEL.ERR");
  const std::string errors = dir.Read("door-stderr.txt");
  EXPECT_NE(errors.find("bulletin not written: PYRAMID.TXT: is a symbolic link"), std::string::npos)
      << errors;
  EXPECT_NE(dir.Read("DOOR.SYS").find("BOB BAKER"), std::string::npos) << "written back";
}

// Points mode: a caller in place 3 beats place 1 at the second guess, winning the
// 2500 points of the first candidate less one decrement.
TEST(Game, PointsWinAfterAWrongGuessPaysTheShrunkStake) {
  TempDir dir;
  SetUpGameBoard(dir, kPointsMode);
  const std::string today = TodayStamp();
  Player dora = Someone("DORA", "DEFENDER", 1000);
  dora.reserved = 7;  // no update may lose a field it does not own
  // Carl is third by points, 1000 and 500 being ahead of his 50. Places in points mode come from
  // this order, so the place field stays 0.
  WriteRoster(dir, {dora, Someone("CARL", "CALLER", 50), Someone("EVE", "EXTRA", 500)});

  Call call(dir, "Carl Caller");
  ASSERT_TRUE(call.Started()) << call.Report();
  // The drop file's "Carl Caller" is found as CARL CALLER in the roster, so no registration takes
  // place.
  ASSERT_TRUE(call.PassTitle(false)) << call.Report();
  ASSERT_TRUE(call.door().Expect("You have  50 points")) << call.Report();
  ASSERT_TRUE(call.Challenge(1)) << call.Report();
  // Marks the end of the first answer prompt, so that the second guess's stake is looked for only
  // in what comes after it.
  const std::size_t challengeAt = call.door().MatchEnd();
  ASSERT_TRUE(call.MissAndRetry("LONDON")) << call.Report();
  ASSERT_TRUE(call.door().Send("Paris\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Congratulations You answered correctly!!")) << call.Report();
  // The first candidate is worth 2500; one wrong guess takes off 100, and 50 + 2400 = 2450.
  ASSERT_TRUE(call.door().Expect("You now have  2450 points")) << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.door().Expect("Please wait while I build the Bulletin!")) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  if (TodayStamp() != today) GTEST_SKIP() << "the call crossed midnight";

  const std::string seen = WithoutAnsi(call.door().Received());
  EXPECT_TRUE(Contains(seen, "You are in position   3")) << call.Report();
  EXPECT_TRUE(Contains(seen, "for 2500 points")) << call.Report();
  EXPECT_TRUE(Contains(seen, "for 2000 points")) << call.Report();
  EXPECT_TRUE(Contains(seen, "< Points are in effect >"));
  EXPECT_TRUE(Contains(seen, "If your answer is wrong "));
  const std::string guesses = WithoutAnsi(call.door().Received().substr(challengeAt));
  EXPECT_TRUE(Contains(guesses, "Second guess -  2400 points")) << Printable(guesses);
  EXPECT_TRUE(Contains(seen, "First guess -  2500 points")) << call.Report();

  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 3u);
  // Losing costs the defender no points, only a count in timesLost.
  EXPECT_EQ(players[0].points, 1000);
  EXPECT_EQ(players[0].timesChallenged, 1);
  EXPECT_EQ(players[0].timesLost, 1);
  EXPECT_EQ(players[0].lastPlayed, "000000");
  EXPECT_EQ(players[0].reserved, 7);
  EXPECT_EQ(players[1].points, 2450);
  EXPECT_EQ(players[1].lastPlayed, today);
  EXPECT_EQ(players[1].timesChallenged, 0);
  EXPECT_EQ(players[2].points, 500);
  EXPECT_EQ(players[2].timesChallenged, 0);

  const auto log = LastCallLog(dir);
  // One line more than a win at the first guess, for the second guess.
  ASSERT_EQ(log.size(), 9u) << Joined(LogLines(dir));
  EXPECT_EQ(log[3], "User challenged " + Padded30("DORA DEFENDER"));
  EXPECT_EQ(log[5], "Guess  1 LONDON");
  EXPECT_EQ(log[6], "Guess  2 Paris");
  EXPECT_EQ(log[7], "User answered correctly");

  // Standings in points order: the winner first.
  auto standing = [](const std::string& name, const std::string& points) {
    // The name, a blank and dots are cut at 60 columns, then the points are set right in ten. CARL
    // CALLER gives 12 characters, 48 dots, six blanks and 2450. The points must have at most ten
    // digits, or the unsigned subtraction would wrap.
    return Field(name + " " + std::string(59, '.'), 60) + Field("", 10 - points.size()) + points;
  };
  const auto text = SplitLines(dir.Read("STANDING.TXT"), "\r\n");
  // Three heading lines and one line for each of the three players; the first player is at index
  // 3.
  ASSERT_EQ(text.size(), 6u) << Printable(dir.Read("STANDING.TXT"));
  EXPECT_TRUE(Contains(text[0], "Trivarch Point Standing"));
  EXPECT_TRUE(Contains(text[1], "As of "));
  EXPECT_EQ(text[3], standing("CARL CALLER", "2450"));
  EXPECT_EQ(text[4], standing("DORA DEFENDER", "1000"));
  EXPECT_EQ(text[5], standing("EVE EXTRA", "500"));
  const auto ansi = SplitLines(dir.Read("STANDING.ANS"), "\r\n");
  ASSERT_EQ(ansi.size(), 7u) << Printable(dir.Read("STANDING.ANS"));
  EXPECT_EQ(ansi[3], "\x1b[0;1;37m" + Field("CARL CALLER " + std::string(59, '.'), 60) +
                         "\x1b[0;1;34m" + "      2450");
  // The ANSI version ends with a line that only resets the colour, which is why it has one line
  // more.
  EXPECT_EQ(ansi[6], "\x1b[0;37m");

  EXPECT_EQ(dir.Read("nextques.dat"), "3\r\n");
}

// Points mode, two chances, both missed: the defender is paid 500, the caller keeps
// their points but has used the day, and the missed question stays the next one.
TEST(Game, FailedPointsChallengeCreditsTheDefenderAndKeepsTheQuestion) {
  TempDir dir;
  auto items = kPointsMode;
  // Added to a copy of the points settings; item 8 limits the challenge to two guesses.
  items.insert(items.end(), {{8, "2"}, {13, "Y"}});
  SetUpGameBoard(dir, items);
  const std::string today = TodayStamp();
  WriteRoster(dir, {Someone("DORA", "DEFENDER", 1000), Someone("CARL", "CALLER", 50),
                    Someone("EVE", "EXTRA", 500)});
  // Makes sure that the pointer read at the end was written by this call.
  ASSERT_FALSE(dir.Exists("nextques.dat"));

  Call call(dir, "Carl Caller");
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.PassTitle(false)) << call.Report();
  ASSERT_TRUE(call.Challenge(1)) << call.Report();
  ASSERT_TRUE(call.MissAndRetry("LONDON")) << call.Report();
  // Sent directly, because MissAndRetry would wait for a retry question that does not follow the
  // last chance.
  ASSERT_TRUE(call.door().Send("ROME\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Sorry all your answers were incorrect!")) << call.Report();
  ASSERT_TRUE(call.door().Expect("DORA DEFENDER has just earned another 500 points"))
      << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.door().Expect("Do you want to see the correct answer? (y/N)  "))
      << call.Report();
  // Asking for the answer also adds the log line checked below.
  ASSERT_TRUE(call.door().Send("y\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Correct answer is: ")) << call.Report();
  ASSERT_TRUE(call.door().Expect("PARIS")) << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.door().Expect("Please wait while I build the Bulletin!")) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  if (TodayStamp() != today) GTEST_SKIP() << "the call crossed midnight";

  // Two chances: no retry prompt after the last one.
  const std::string& seen = call.door().Received();
  EXPECT_EQ(Occurrences(seen, "Would you like to try again?"), 1);
  EXPECT_TRUE(Contains(seen, " chances to answer correctly")) << call.Report();

  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 3u);
  // 1000 + 500 for the defence. timesChallenged goes up as it does after a loss, but timesLost
  // does not.
  EXPECT_EQ(players[0].points, 1500);
  EXPECT_EQ(players[0].timesChallenged, 1);
  EXPECT_EQ(players[0].timesLost, 0);
  EXPECT_EQ(players[1].points, 50);
  EXPECT_EQ(players[1].lastPlayed, today);
  EXPECT_EQ(players[2].points, 500);

  const auto log = LastCallLog(dir);
  // Two guesses and the request to see the answer; after a failed challenge there is no result
  // line.
  ASSERT_EQ(log.size(), 9u) << Joined(LogLines(dir));
  EXPECT_EQ(log[2], "User elected to play");
  EXPECT_EQ(log[3], "User challenged " + Padded30("DORA DEFENDER"));
  EXPECT_EQ(log[4], std::string("Question: ") + kFirstQuestion);
  EXPECT_EQ(log[5], "Guess  1 LONDON");
  EXPECT_EQ(log[6], "Guess  2 ROME");
  EXPECT_EQ(log[7], "User wanted to see the answer");
  EXPECT_EQ(log[8], kAsterisks);

  const auto text = SplitLines(dir.Read("STANDING.TXT"), "\r\n");
  ASSERT_EQ(text.size(), 6u) << Printable(dir.Read("STANDING.TXT"));
  EXPECT_EQ(text[3].substr(0, 14), "DORA DEFENDER ");
  // Columns 0 to 59 hold the name and dots, the ten from 60 on the points.
  EXPECT_EQ(text[3].substr(60), "      1500");

  EXPECT_EQ(dir.Read("nextques.dat"), "2\r\n") << "the missed question is asked again";
}

// A caller who played (and lost) today is turned away on the next call the same day.
TEST(Game, SecondCallTheSameDayCannotPlay) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  const std::string today = TodayStamp();
  RegisterAndQuit(dir, "Alice Able");
  if (HasFatalFailure()) return;
  {
    Call call(dir, "Bob Baker");
    ASSERT_TRUE(call.Started()) << call.Report();
    ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
    ASSERT_TRUE(call.Challenge(1)) << call.Report();
    ASSERT_TRUE(call.door().Send("LYON\r")) << call.Report();
    ASSERT_TRUE(call.door().Expect("Would you like to try again? (Y/n) ")) << call.Report();
    // Giving up with chances left counts as a failed challenge and still uses the day.
    ASSERT_TRUE(call.door().Send("n\r")) << call.Report();
    ASSERT_TRUE(call.door().Expect("Sorry all your answers were incorrect!")) << call.Report();
    ASSERT_TRUE(call.door().Expect("Do you want to see the correct answer? (y/N)  "))
        << call.Report();
    // Enter alone takes the default shown in capitals, N, so the answer is not shown.
    ASSERT_TRUE(call.door().Send("\r")) << call.Report();
    ASSERT_TRUE(call.door().Expect("Please wait while I build the Bulletin!")) << call.Report();
    ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  }
  {
    const auto players = ReadRoster(dir);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].place, 1) << "a failed challenge moves nobody";
    EXPECT_EQ(players[0].timesChallenged, 1);
    EXPECT_EQ(players[0].timesLost, 0);
    EXPECT_EQ(players[1].place, 2);
    EXPECT_EQ(players[1].lastPlayed, today);
    // On this board a missed question is passed over, unlike in the points test above, where the
    // pointer stays at 2.
    EXPECT_EQ(dir.Read("nextques.dat"), "3\r\n");
  }

  Call again(dir, "Bob Baker");
  ASSERT_TRUE(again.Started()) << again.Report();
  ASSERT_TRUE(again.PassTitle(false)) << again.Report();
  ASSERT_TRUE(again.door().Expect("Sorry but you have had your chance to play today"))
      << again.Report();
  ASSERT_TRUE(again.door().Expect("Try again tomorrow!")) << again.Report();
  ASSERT_TRUE(again.PressEnter()) << again.Report();
  ASSERT_TRUE(again.door().Expect("Trivarch Main Menu")) << again.Report();
  // From the menu's title to its prompt is the text in which the missing Play entry is looked for;
  // taking the whole output would include the earlier screens.
  const std::size_t menuAt = again.door().MatchEnd();
  ASSERT_TRUE(again.door().Expect(kMenuPrompt)) << again.Report();
  const std::string menu = again.door().Received().substr(menuAt, again.door().MatchEnd() - menuAt);
  EXPECT_FALSE(Contains(menu, "Play the Game")) << Printable(menu);
  EXPECT_TRUE(Contains(menu, "View the Ranking Pyramid")) << Printable(menu);
  // Enter alone, which would otherwise start a game, only shows the menu again.
  ASSERT_TRUE(again.door().Send("\r")) << again.Report();
  ASSERT_TRUE(again.door().Expect("Trivarch Main Menu")) << again.Report();
  ASSERT_TRUE(again.QuitAtMenu()) << again.Report();
  if (TodayStamp() != today) GTEST_SKIP() << "the calls crossed midnight";

  // Covers everything from the first menu to the exit, including the answer to the bare Enter.
  const std::string afterRefusal = again.door().Received().substr(menuAt);
  EXPECT_FALSE(Contains(afterRefusal, "Who do you wish to challenge?")) << again.Report();
  const auto log = LastCallLog(dir);
  // Just the frame, the caller and the refusal: no "User elected to play" line may appear.
  ASSERT_EQ(log.size(), 4u) << Joined(LogLines(dir));
  EXPECT_EQ(log[2], "User was already on today");
  EXPECT_EQ(log[3], kAsterisks);
  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[1].lastPlayed, today);
  // A refused call asks nothing, so the pointer is where the first call left it.
  EXPECT_EQ(dir.Read("nextques.dat"), "3\r\n");
}

// With /ALIAS the drop file's alias is the player's name everywhere: the roster's three
// names, the log, the challenge, the bulletin's label (no initial); a second call under
// the same alias finds the same player.
TEST(Game, AliasSwitchPlaysUnderTheDropFilesAlias) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  const std::string today = TodayStamp();
  RegisterAndQuit(dir, "Alice Able");
  if (HasFatalFailure()) return;
  {
    // The real name and the alias share no word, so the search of the roster for JANE below cannot
    // match by chance.
    Call call(dir, "Jane Tester", "Zorro", {"/ALIAS"});
    ASSERT_TRUE(call.Started()) << call.Report();
    ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
    ASSERT_TRUE(call.WinExchange(1)) << call.Report();
    ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  }
  // Checked before the second call, which expects to be refused because the first one played on
  // the same day.
  if (TodayStamp() != today) GTEST_SKIP() << "the call crossed midnight";
  {
    const auto players = ReadRoster(dir);
    ASSERT_EQ(players.size(), 2u);
    const Player& zorro = players[1];
    // The alias is a single word and is stored in all three name fields, in capitals.
    EXPECT_EQ(zorro.fullName, "ZORRO");
    EXPECT_EQ(zorro.firstName, "ZORRO");
    EXPECT_EQ(zorro.lastName, "ZORRO");
    EXPECT_EQ(zorro.place, 1);
    EXPECT_FALSE(Contains(dir.Read("PLAYERS.DAT"), "JANE")) << "the real name is never stored";
    const auto log = LastCallLog(dir);
    ASSERT_GE(log.size(), 4u) << Joined(LogLines(dir));
    EXPECT_EQ(log[1].rfind("User: ZORRO into door on ", 0), 0u) << log[1];
    EXPECT_EQ(log[3], "User challenged " + Padded30("ALICE ABLE"));
    const auto plain = SplitLines(dir.Read("PYRAMID.TXT"), "\r\n");
    ASSERT_GT(plain.size(), 4u) << Printable(dir.Read("PYRAMID.TXT"));
    // Five letters in the usual ten-character cell, with no initial in front because first and
    // last name are the same alias.
    EXPECT_EQ(plain[4], std::string(35, ' ') + "  ZORRO   ");
  }

  // Same alias, another day's real name: still Zorro, no new registration.
  Call again(dir, "Jane Changed", "Zorro", {"/ALIAS"});
  ASSERT_TRUE(again.Started()) << again.Report();
  ASSERT_TRUE(again.PassTitle(false)) << again.Report();
  ASSERT_TRUE(again.door().Expect("Sorry but you have had your chance to play today"))
      << again.Report();
  ASSERT_TRUE(again.PressEnter()) << again.Report();
  ASSERT_TRUE(again.QuitAtMenu()) << again.Report();
  // PassTitle(false) would not notice a registration question by itself, so its absence is checked
  // here.
  EXPECT_FALSE(Contains(again.door().Received(), "Are you Male or Female")) << again.Report();
  EXPECT_EQ(ReadRoster(dir).size(), 2u);
}

// A board that writes a caller's one-word alias (Ada) as DOOR.SYS line 10: that word is
// her first and last name, on a board whose sysop's first name is "Sysop". Her own name
// comes back in DOOR.SYS, and her next call finds her.
TEST(Game, AOneWordNameIsTheCallersOwnNeverTheSysops) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  std::string config = dir.Read("trivarch.cfg");
  const std::size_t sysopFirst = config.find("\r\nSue\r\n");
  ASSERT_NE(sysopFirst, std::string::npos) << Printable(config);
  dir.Write("trivarch.cfg", config.replace(sysopFirst, 7, "\r\nSysop\r\n"));

  RegisterAndQuit(dir, "Ada");
  if (HasFatalFailure()) return;
  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].firstName, "ADA");
  EXPECT_EQ(players[0].lastName, "ADA");
  EXPECT_EQ(players[0].fullName, "ADA");
  const auto doorSys = SplitLines(dir.Read("DOOR.SYS"), "\r\n");
  ASSERT_GT(doorSys.size(), 10u);
  EXPECT_EQ(doorSys[9], "ADA");

  Call again(dir, "Ada");
  ASSERT_TRUE(again.Started()) << again.Report();
  ASSERT_TRUE(again.ReachMenu(false)) << again.Report();
  ASSERT_TRUE(again.Quit()) << again.Report();
  EXPECT_FALSE(Contains(again.door().Received(), "Are you Male or Female")) << again.Report();
  EXPECT_EQ(ReadRoster(dir).size(), 1u);
  EXPECT_EQ(SplitLines(dir.Read("DOOR.SYS"), "\r\n")[9], "ADA");
}

// A player's question lands, cleaned of commas and quotes, in the new-question file.
TEST(Game, EnteredQuestionIsAppendedWithTheCallersName) {
  TempDir dir;
  // Item 25 puts the entry on the menu and item 21 names the file that the questions go to.
  SetUpGameBoard(dir, {{25, "Y"}, {21, "NEWQUES.TXT"}});
  // A line is there beforehand to show that the game appends and does not overwrite.
  dir.Write("NEWQUES.TXT", "AN EARLIER QUESTION,ITS ANSWER,SOMEONE ELSE\r\n");

  Call call(dir, "Jane Tester");
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(true)) << call.Report();
  EXPECT_TRUE(Contains(call.door().Received(), "Enter a new Question"));
  ASSERT_TRUE(call.door().Send("E\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Would you like to enter a new question? (y/N) "))
      << call.Report();
  ASSERT_TRUE(call.door().Send("y\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Enter your question, 60 characters is the max")) << call.Report();
  ASSERT_TRUE(call.door().Send("Who wrote \"Hamlet\", the play?\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Now enter the answer, 40 charaters is the max")) << call.Report();
  ASSERT_TRUE(call.door().Send("Shakespeare\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Here is what you have entered ")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Is this correct?  ")) << call.Report();
  ASSERT_TRUE(call.door().Send("Y\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Thank you, at least you will get ")) << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();

  // Each quote and comma becomes one blank, since commas separate the fields: the blank and quote
  // before HAMLET give two, the quote, comma and blank after it give three. The rest is put in
  // capitals and the caller's name is the third field.
  EXPECT_EQ(dir.Read("NEWQUES.TXT"),
            "AN EARLIER QUESTION,ITS ANSWER,SOMEONE ELSE\r\n"
            "WHO WROTE  HAMLET   THE PLAY?,SHAKESPEARE,JANE TESTER\r\n");
  const auto log = LastCallLog(dir);
  ASSERT_EQ(log.size(), 5u) << Joined(LogLines(dir));
  EXPECT_EQ(log[2], "New question entered WHO WROTE  HAMLET   THE PLAY?");
  EXPECT_EQ(log[3], "Answer SHAKESPEARE");
  EXPECT_EQ(log[4], kAsterisks);
  EXPECT_FALSE(dir.Exists("nextques.dat")) << "entering a question asks none";
}

// A roster past the 16-bit signed numbers: record n holds player n, in pyramid mode at
// place n; the caller is in record `players`.
std::vector<Player> LargeRoster(int players, bool pointsMode) {
  std::vector<Player> roster;
  roster.reserve(static_cast<std::size_t>(players));
  // Stops one short of `players`, leaving the last record for the caller.
  for (int n = 1; n < players; ++n) {
    // In points mode the values fall by 10 per record, from 399995 for P1 to 15 for P39999, so
    // rank equals record number. The final 5 keeps anyone from tying with the caller's 0 or 2500.
    // The formula suits rosters of up to 40,000; beyond that points would turn negative.
    Player p = Someone("P" + std::to_string(n), "NUMBER" + std::to_string(n),
                       pointsMode ? (40000 - n) * 10 + 5 : 0);
    p.place = pointsMode ? 0 : n;
    roster.push_back(p);
  }
  Player caller = Someone("CARL", "CALLER", 0);
  caller.place = pointsMode ? 0 : players;
  roster.push_back(caller);
  return roster;
}

// Pyramid mode, 40,000 players: the caller at the bottom sees their real place, takes
// place 28 and the defender goes down to the caller's old place.
TEST(LargeRoster, PyramidCallerInRecord40000ClimbsIntoThePyramid) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  const std::string today = TodayStamp();
  // 500 free records follow the players, so the end of the list is found by the free name and not
  // by the end of the file.
  WriteRoster(dir, LargeRoster(40000, false), 40500);

  Call call(dir, "Carl Caller");
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(false)) << call.Report();
  // Place 28 is 1 + 2 + ... + 7, the last cell of the seventh row.
  ASSERT_TRUE(call.WinExchange(28)) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  if (TodayStamp() != today) GTEST_SKIP() << "the call crossed midnight";
  EXPECT_TRUE(Contains(WithoutAnsi(call.door().Received()), "You are in position   40000"));

  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 40000u);
  // The exchange rewrites records in place: the file keeps its 40,500 records, free ones included.
  EXPECT_EQ(dir.Read("PLAYERS.DAT").size(), 40500 * kRecordSize);
  const Player& carl = players[39999];
  EXPECT_EQ(carl.recordNumber, 40000);
  EXPECT_EQ(carl.fullName, "CARL CALLER");
  EXPECT_EQ(carl.place, 28);
  EXPECT_EQ(carl.lastPlayed, today);
  const Player& defender = players[27];
  // Read as a signed 16-bit number this would be -25536.
  EXPECT_EQ(defender.place, 40000);
  EXPECT_EQ(defender.timesChallenged, 1);
  EXPECT_EQ(defender.timesLost, 1);
  // The neighbours of both moved players, and 32768, the first place past the signed 16-bit range,
  // must be untouched.
  for (int n : {1, 27, 29, 32768, 39999}) EXPECT_EQ(players[n - 1].place, n) << n;
  const auto plain = SplitLines(dir.Read("PYRAMID.TXT"), "\r\n");
  ASSERT_EQ(plain.size(), 19u);
  // Rows are two lines apart from index 4, so the seventh is at 4 + 2 * 6 = 16; the label ends
  // that line because the cell is the row's last.
  EXPECT_TRUE(plain[16].ends_with(" C CALLER ")) << plain[16];
}

// Points mode, 40,000 players: the caller with no points is last, challenges place 26
// and wins its 2500 points; the standings list every player.
TEST(LargeRoster, PointsCallerInRecord40000PlaysAndIsListed) {
  TempDir dir;
  SetUpGameBoard(dir, kPointsMode);
  const std::string today = TodayStamp();
  WriteRoster(dir, LargeRoster(40000, true), 40500);

  Call call(dir, "Carl Caller");
  ASSERT_TRUE(call.Started()) << call.Report();
  ASSERT_TRUE(call.ReachMenu(false)) << call.Report();
  ASSERT_TRUE(call.Challenge(26)) << call.Report();
  ASSERT_TRUE(call.door().Send("paris\r")) << call.Report();
  // The caller starts from 0 and wins at the first guess, so the full stake is the new total.
  ASSERT_TRUE(call.door().Expect("You now have  2500 points")) << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  ASSERT_TRUE(call.QuitAtMenu()) << call.Report();
  if (TodayStamp() != today) GTEST_SKIP() << "the call crossed midnight";
  EXPECT_TRUE(Contains(WithoutAnsi(call.door().Received()), "You are in position   40000"));

  const auto players = ReadRoster(dir);
  ASSERT_EQ(players.size(), 40000u);
  EXPECT_EQ(players[39999].fullName, "CARL CALLER");
  EXPECT_EQ(players[39999].points, 2500);
  EXPECT_EQ(players[39999].lastPlayed, today);
  EXPECT_EQ(players[25].timesChallenged, 1);
  EXPECT_EQ(players[25].timesLost, 1);
  // The defender, record 26, keeps all 399745 points.
  EXPECT_EQ(players[25].points, (40000 - 26) * 10 + 5);

  // 39,750 players have more than 2500 points: the caller is listed 39,751st.
  const auto text = SplitLines(dir.Read("STANDING.TXT"), "\r\n");
  // Three heading lines come first, so the player ranked r is at index 2 + r.
  ASSERT_EQ(text.size(), 3u + 40000u);
  EXPECT_EQ(text[3], Field("P1 NUMBER1 " + std::string(59, '.'), 60) + "    399995");
  // P39750 has 2505 points and P39751 has 2495, so the caller's 2500 falls between them.
  EXPECT_EQ(text[2 + 39751], Field("CARL CALLER " + std::string(59, '.'), 60) + "      2500");
  EXPECT_EQ(text.back(), Field("P39999 NUMBER39999 " + std::string(59, '.'), 60) + "        15");
}

// Every place a pyramid can store is taken: a newcomer is told so and goes back to the
// board, nothing is written, and the sysop finds the reason in both logs.
TEST(LargeRoster, AFullPyramidRefusesTheNextNewPlayerPolitely) {
  TempDir dir;
  SetUpGameBoard(dir, {});
  // All 65,535 records are in use, the largest number that a 16-bit place can hold.
  WriteRoster(dir, LargeRoster(65535, false), 65535);
  const std::string before = dir.Read("PLAYERS.DAT");

  Call call(dir, "Nora Newcomer");
  ASSERT_TRUE(call.Started()) << call.Report();
  // PassTitle(true) does not fit here, because it ends by waiting for the welcome that this caller
  // must not get.
  ASSERT_TRUE(call.door().Expect("Are you Male or Female (M/F) ")) << call.Report();
  ASSERT_TRUE(call.door().Send("F\r")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Press any key to continue")) << call.Report();
  ASSERT_TRUE(call.door().Send(" ")) << call.Report();
  ASSERT_TRUE(call.door().Expect("Sorry, the pyramid is full: all 65535 places are taken."))
      << call.Report();
  ASSERT_TRUE(call.PressEnter()) << call.Report();
  // The door ends by itself with status 0 after the key; the menu is never reached.
  EXPECT_EQ(call.door().WaitExit(), 0) << call.Report();
  EXPECT_FALSE(Contains(call.door().Received(), "Welcome to Trivarch"));

  // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both files of more than
  // five million bytes on a mismatch.
  EXPECT_TRUE(dir.Read("PLAYERS.DAT") == before) << "the roster changed";
  const auto log = LastCallLog(dir);
  // Searched for anywhere in the call's log, so the check does not depend on the lines around it.
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "New player refused: all 65535 places of the pyramid are taken"),
            log.end())
      << Joined(log);
  EXPECT_TRUE(Contains(dir.Read("TESSEL.ERR"), "ERROR #  63  in Line 412 "))
      << dir.Read("TESSEL.ERR");
}

}  // namespace
}  // namespace trivarch::testing
