// OpenDoor and DetectGraphics over fakes: the command line, the configuration file, the
// choice of drop file, and every start-up failure ending as it should.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::CurrentDir;
using testing::ScreenShows;
using testing::TempDir;
using testing::TestTime;

const char* kDoorSys =
    "COM1:\r\n38400\r\n8\r\n3\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nJohn Smith\r\nSpringfield\r\n"
    "555-1234\r\n555-9876\r\nSECRET\r\n100\r\n42\r\n12/31/93\r\n3600\r\n60\r\nGR\r\n24\r\nN\r\n"
    "1,2\r\n1\r\n12/31/99\r\n7\r\nZ\r\n3\r\n5\r\n0\r\n1024\r\n01/01/70\r\nC:\\BBS\r\nC:\\GEN\r\n"
    "Sysop Name\r\nJS\r\n02:00\r\nY\r\nY\r\nN\r\n7\r\n0\r\n12/01/93\r\n09:45\r\n09:00\r\n10\r\n"
    "1\r\n100\r\n200\r\nA comment\r\n3\r\n4\r\n";

// A start-up over fakes, in a fresh directory; the line the door opens is a FakeLine.
struct Startup {
  explicit Startup(std::vector<std::string> args, std::map<std::string, std::string> env = {})
      : clock(TestTime()),
        door({.clock = clock,
              .console = console,
              .keyboard = keyboard,
              .openLine =
                  [this](const LineRequest& r) {
                    request = r;
                    auto fake = std::make_unique<FakeLine>();
                    line = fake.get();
                    if (answerAnsi) fake->Type("\x1b[1;1R");
                    return OpenedLine{std::move(fake), fossilSignature};
                  },
              .getenv = [env](const std::string& name) -> std::optional<std::string> {
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
              }},
             {"Trivarch ", "TRVA", "8.20 "}, std::move(args)) {}

  int Run() {
    return door.RunToExit([&] { door.OpenDoor(); });
  }
  bool Shows(const std::string& text) const { return ScreenShows(console, text); }

  TempDir dir;
  CurrentDir inDir{dir.path()};
  ManualClock clock;
  Console console;
  FakeKeyboard keyboard;
  FakeLine* line = nullptr;
  LineRequest request;
  bool answerAnsi = true;
  bool fossilSignature = true;
  Door door;
};

TEST(StartupTest, LocalNeverReadsTheConfiguration) {
  Startup s({"missing.cfg", "LOCAL"});
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.caller.UserName, "SysOp");
  EXPECT_EQ(s.door.caller.MinutesLeft, 999);
  EXPECT_EQ(s.door.caller.LocalMode, 1);
  EXPECT_EQ(s.door.state.BbsProgramName, "Local");
  EXPECT_EQ(s.door.config(), nullptr);
  EXPECT_EQ(s.line, nullptr);
}

// A sysop trying the real board locally plays under the configured name, and the game
// reads its settings from the lines after the framework's four.
TEST(StartupTest, LocalTakesTheSysopsNameFromAConfigurationThatIsThere) {
  Startup s({"door.cfg", "LOCAL"});
  s.dir.Write("door.cfg", "DOOR.SYS\r\nMy BBS\r\n Jane \r\nDoe\r\nTHE GAME\r\n");
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.state.SysopName, "Jane Doe");
  EXPECT_EQ(s.door.state.BbsProgramName, "Local");
  EXPECT_EQ(s.door.caller.UserName, "SysOp");
  ASSERT_NE(s.door.config(), nullptr);
  EXPECT_EQ(s.door.config()->ReadLine(), "THE GAME");
}

TEST(StartupTest, DoorSysCallOpensTheLineAndKeepsTheConfigurationOpen) {
  Startup s({"door.cfg"});
  s.dir.Write("door.cfg", "DOOR.SYS\r\nMy BBS \r\n Jane\r\nDoe\r\nTHE GAME\r\n");
  s.dir.Write("DOOR.SYS", kDoorSys);
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.dropFileType, DropFileType::kDoorSys);
  EXPECT_EQ(s.door.state.BbsProgramName, "My BBS");
  EXPECT_EQ(s.door.state.SysopName, "Jane Doe");
  EXPECT_EQ(s.door.caller.UserName, "John Smith");
  EXPECT_EQ(s.door.caller.FirstName, "John");
  EXPECT_EQ(s.request.comPort, 1);
  ASSERT_NE(s.line, nullptr);
  ASSERT_NE(s.door.config(), nullptr);
  EXPECT_EQ(s.door.config()->ReadLine(), "THE GAME");
}

TEST(StartupTest, TokensAreReplacedExactly) {
  Startup s({"door.cfg"}, {{"PCBDIR", "/bbs/node"}, {"PCBNODE", "7"}});
  s.dir.Write("door.cfg", "%pcbdrive%%PCBDIR%%PCBNODE%/door.sys\r\nBBS\r\nA\r\nB\r\n");
  EXPECT_EQ(s.Run(), 1);  // the file itself is missing
  EXPECT_EQ(s.door.DropFilePath, "/bbs/node7/door.sys");
  EXPECT_EQ(s.door.dropFileType, DropFileType::kDoorSys);
  EXPECT_NE(s.dir.Read("TESSEL.ERR").find("ERROR #  53  in Line 30 "), std::string::npos);
}

TEST(StartupTest, UnknownDropFileKindEndsWithTheConfigurationError) {
  Startup s({"door.cfg"});
  s.dir.Write("door.cfg", "/bbs/CHAIN.TXT\r\nBBS\r\nA\r\nB\r\n");
  EXPECT_EQ(s.Run(), 2);
  EXPECT_TRUE(s.Shows("Configuration error!  You must specify the path to one of the following:"));
  EXPECT_TRUE(s.Shows("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS."));
}

TEST(StartupTest, UserinfoWithoutItsDoorSysShowsTheMissingFile) {
  Startup s({"door.cfg"});
  s.dir.Write("door.cfg", "USERINFO.DAT\r\nBBS\r\nA\r\nB\r\n");
  s.dir.Write("USERINFO.DAT", "JOHN SMITH\r\n2400\r\n");
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(s.door.dropFileType, DropFileType::kUserinfoDat);
  EXPECT_TRUE(s.Shows("DOOR.SYS: No such file")) << "the error names the missing file";
  EXPECT_NE(s.dir.Read("TESSEL.ERR").find("ERROR #  53  in Line 30 "), std::string::npos);
}

TEST(StartupTest, GtuserTakesPortAndNodeFromTheConfiguration) {
  Startup s({"door.cfg"});
  s.dir.Write("door.cfg", "GTUSER.BBS\r\nBBS\r\nA\r\nB\r\n2\r\n0\r\nTHE GAME\r\n");
  s.dir.Write("GTUSER.BBS", "A JOHN SMITH U 2400 ANSI 01/10/95 60 90 09:15\r\n");
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.dropFileType, DropFileType::kGtuserBbs);
  EXPECT_EQ(s.request.comPort, 2);
  EXPECT_EQ(s.door.caller.NodeNumber, 1);  // never below 1
  ASSERT_NE(s.door.config(), nullptr);
  EXPECT_EQ(s.door.config()->ReadLine(), "THE GAME");
}

TEST(StartupTest, TribbsSysopReplacesTheConfigurations) {
  Startup s({"door.cfg"});
  s.dir.Write("door.cfg", "TRIBBS.SYS\r\nBBS\r\nSue\r\nSysop\r\n");
  s.dir.Write("TRIBBS.SYS",
              "17\r\nJOHN SMITH\r\nX\r\n10\r\nN\r\nY\r\n60\r\n\r\n\r\n\r\n1\r\n1\r\n"
              "2400\r\n0\r\n\r\nN\r\nBoard\r\nBob Board\r\n");
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.state.SysopName, "Bob Board");
  EXPECT_EQ(s.door.state.SysopFirst, "Bob");
  EXPECT_EQ(s.door.state.SysopLast, "Board");
}

TEST(StartupTest, MissingConfigurationGoesToTheErrorTrap) {
  Startup s({"nowhere.cfg"});
  EXPECT_EQ(s.Run(), 1);
  EXPECT_NE(s.dir.Read("TESSEL.ERR").find("ERROR #  53 "), std::string::npos);
}

TEST(StartupTest, EmptyConfigurationPathShowsTheBanner) {
  Startup s({""});
  EXPECT_EQ(s.Run(), 2);
  EXPECT_TRUE(s.Shows("No Configuration file has been specified!"));
  EXPECT_TRUE(s.Shows("#"));
}

TEST(StartupTest, OldDosEndsThroughCloseDoor) {
  Startup s({"door.cfg"});
  DoorServices old{
      .clock = s.clock, .console = s.console, .keyboard = s.keyboard, .dosMajorVersion = 2};
  Door door(old, {"Trivarch ", "TRVA", "8.20 "}, {"door.cfg"});
  EXPECT_EQ(door.RunToExit([&] { door.OpenDoor(); }), 0);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown |= s.console.RowText(row).find("Error writing System File!!") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST(StartupTest, SwitchesForTheLineAndIrq) {
  struct Case {
    std::vector<std::string> args;
    int irq;
    int fossil;
  };
  for (const Case& c : {Case{{"door.cfg", "/FD"}, 0, 1}, Case{{"door.cfg", "/10"}, 10, 0},
                        Case{{"door.cfg", "/5", "x"}, 5, 0}, Case{{"/usr/local/door.cfg"}, 0, 0}}) {
    Startup s(c.args);
    s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
    s.dir.Write("DOOR.SYS", kDoorSys);
    s.Run();
    EXPECT_EQ(s.door.state.IrqNumber, c.irq) << c.args[1 % c.args.size()];
    EXPECT_EQ(s.door.state.FossilMode, c.fossil);
  }
}

TEST(StartupTest, HandedOverLineIsNeverLocal) {
  Startup s({"door.cfg", "/FD"});
  s.dir.Write("door.cfg", "door.sys\r\nBBS\r\nA\r\nB\r\n");
  std::string sys = kDoorSys;
  sys.replace(0, 5, "COM0:STDIO");
  s.dir.Write("door.sys", sys);
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.caller.LocalMode, 0);
  EXPECT_EQ(s.door.caller.SpeedLine, "38400");  // kept for the write-back
  EXPECT_TRUE(s.request.fossil);
  ASSERT_NE(s.line, nullptr);
}

TEST(StartupTest, MissingFossilSignatureIsReportedAndTheDoorGoesOn) {
  Startup s({"door.cfg", "/FD"});
  s.fossilSignature = false;
  s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  s.dir.Write("DOOR.SYS", kDoorSys);
  EXPECT_EQ(s.Run(), -1);
  EXPECT_TRUE(s.Shows("Fossil driver not initialized!"));
}

TEST(StartupTest, AnsiAnswerEndsTheDetectionAtOnce) {
  Startup s({"door.cfg"});
  s.answerAnsi = false;
  s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  s.dir.Write("DOOR.SYS", kDoorSys);
  ASSERT_EQ(s.Run(), -1);
  s.door.caller.AnsiInUse = 0;
  const auto waitedBefore = s.clock.waitedMs();
  s.clock.After(50, [&] { s.line->Type("\x1b[1;1R"); });  // one round trip
  s.door.DetectGraphics();
  EXPECT_NE(s.door.caller.AnsiInUse, 0);
  EXPECT_EQ(s.clock.waitedMs() - waitedBefore, 50);
  EXPECT_NE(s.line->sent().find("\x1b[6n"), std::string::npos);
}

TEST(StartupTest, AnsiAnswerInsideAndOutsideTheWindow) {
  for (const auto& [delayMs, expectAnsi] : {std::pair{3000, true}, std::pair{4500, false}}) {
    Startup s({"door.cfg"});
    s.answerAnsi = false;
    s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
    s.dir.Write("DOOR.SYS", kDoorSys);
    ASSERT_EQ(s.Run(), -1);
    s.door.caller.AnsiInUse = 0;
    s.clock.After(delayMs, [&] { s.line->Type("\x1b[24;80R"); });
    s.door.DetectGraphics();
    EXPECT_EQ(s.door.caller.AnsiInUse != 0, expectAnsi) << delayMs;
  }
}

// A board that feeds its door byte by byte delivers the answer in pieces: the check
// reads it to its "R", so nothing of it reaches the first prompt.
TEST(StartupTest, AnsiAnswerInPiecesIsReadToItsEnd) {
  testing::TestDoor t;
  t.door.caller.AnsiInUse = 0;
  const std::string answer = "\x1b[24;80R";
  for (std::size_t i = 0; i < answer.size(); ++i)
    t.clock.After(50 + 20 * static_cast<int>(i),
                  [&t, byte = answer[i]] { t.line->Type(std::string(1, byte)); });
  t.clock.After(1000, [&] { t.line->Type("F\r"); });
  t.door.DetectGraphics();
  EXPECT_NE(t.door.caller.AnsiInUse, 0);
  EXPECT_EQ(t.door.GetInput({.autoReturn = true, .echo = true}), "F");
}

}  // namespace
}  // namespace trivarch
