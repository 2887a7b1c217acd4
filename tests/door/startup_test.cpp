// OpenDoor and DetectGraphics over fakes: the command line, the configuration file, the
// choice of drop file, and every start-up failure ending as it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::ScreenShows;
using testing::TempDir;
using testing::TestTime;

// Starts the door in a fresh directory under many command lines, configurations and drop files,
// and checks where it ends up. Startup supplies the fakes and records the line request, the lines
// opened and the reports. A test writes its files, calls Run, then reads the door's state or the
// exit code: -1 means the door is running, other values that the call has ended. Later tests use
// the running door for graphics detection or raise a fault in it. This text is the DOOR.SYS most
// of the successful calls share, for John Smith on COM1.
const char* kDoorSys =
    "COM1:\r\n38400\r\n8\r\n3\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nJohn Smith\r\nSpringfield\r\n"
    "555-1234\r\n555-9876\r\nSECRET\r\n100\r\n42\r\n12/31/93\r\n3600\r\n60\r\nGR\r\n24\r\nN\r\n"
    "1,2\r\n1\r\n12/31/99\r\n7\r\nZ\r\n3\r\n5\r\n0\r\n1024\r\n01/01/70\r\nC:\\BBS\r\nC:\\GEN\r\n"
    "Sysop Name\r\nJS\r\n02:00\r\nY\r\nY\r\nN\r\n7\r\n0\r\n12/01/93\r\n09:45\r\n09:00\r\n10\r\n"
    "1\r\n100\r\n200\r\nA comment\r\n3\r\n4\r\n";

// The door's handle on a FakeLine the test keeps, so what was sent can be read after
// the door has let its line go.
struct KeptLine : Line {
  explicit KeptLine(FakeLine& fake) : fake(fake) {}
  void Send(std::string_view bytes) override { fake.Send(bytes); }
  int ReadChar() override { return fake.ReadChar(); }
  bool CharsWaiting() override { return fake.CharsWaiting(); }
  void Purge() override { fake.Purge(); }
  bool CarrierLost() override { return fake.CarrierLost(); }
  // There is no real descriptor behind the fake, so there is nothing for a caller to wait on.
  int WaitFd() const override { return -1; }
  // Not owned: Startup::lines keeps the fake alive after the door has destroyed this handle.
  FakeLine& fake;
};

// A start-up over fakes, started in a fresh directory; the line the door opens is a
// FakeLine.
struct Startup {
  // The callbacks capture this, so a Startup must stay where it was built. They read answerAnsi
  // and fossilSignature when the line is opened, which lets a test set them between construction
  // and Run.
  explicit Startup(std::vector<std::string> args, std::map<std::string, std::string> env = {})
      : clock(TestTime()),
        door({.clock = clock,
              .console = console,
              .keyboard = keyboard,
              .openLine =
                  [this](const LineRequest& r) {
                    request = r;
                    lines.push_back(std::make_unique<FakeLine>());
                    line = lines.back().get();
                    // A cursor position report queued before the door asks, so graphics detection
                    // need not wait out its time limit.
                    if (answerAnsi) line->Type("\x1b[1;1R");
                    return OpenedLine{std::make_unique<KeptLine>(*line), fossilSignature};
                  },
              .getenv = [env](const std::string& name) -> std::optional<std::string> {
                // The lookup is case-sensitive, unlike a DOS environment, so a token written in
                // lower case is found only if the door asks for the name in upper case.
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
              },
              .report = [this](const std::string& text) { reports.push_back(text); },
              .startDirectory = BoardDirectory(dir.path())},
             {"Trivarch ", "TRVA", "8.20 "}, std::move(args)) {}

  // -1 means OpenDoor returned and the door is ready for the game. Start-up faults in the files or
  // the configuration give 2.
  int Run() {
    return door.shutdown().RunToExit([&] { door.OpenDoor(); });
  }
  bool Shows(const std::string& text) const { return ScreenShows(console, text); }

  TempDir dir;
  ManualClock clock;
  Console console;
  FakeKeyboard keyboard;
  // Holds pointers, so the raw pointer in line stays valid when the vector grows. Declared before
  // door, so the fakes outlive it.
  std::vector<std::unique_ptr<FakeLine>> lines;
  FakeLine* line = nullptr;  // the last line opened
  LineRequest request;
  bool answerAnsi = true;
  bool fossilSignature = true;
  std::vector<std::string> reports;  // the lines for standard error
  Door door;
};

// The named configuration does not exist, yet LOCAL makes that no error: config() stays null and
// no line is asked for.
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
  // The file is handed to the game positioned just after the fourth line. One read more or fewer
  // in the framework would shift all the game's settings.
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
  // Taken from "COM1:", the first line of the drop file.
  EXPECT_EQ(s.request.comPort, 1);
  ASSERT_NE(s.line, nullptr);
  ASSERT_NE(s.door.config(), nullptr);
  EXPECT_EQ(s.door.config()->ReadLine(), "THE GAME");
}

TEST(StartupTest, TokensAreReplacedExactly) {
  Startup s({"door.cfg"}, {{"PCBDIR", "/bbs/node"}, {"PCBNODE", "7"}});
  // The environment has no PCBDRIVE, so that token becomes nothing, and the other two join to give
  // /bbs/node7. The tokens touch, so a closing percent sign must not be taken for the start of the
  // next one.
  s.dir.Write("door.cfg", "%pcbdrive%%PCBDIR%%PCBNODE%/door.sys\r\nBBS\r\nA\r\nB\r\n");
  EXPECT_EQ(s.Run(), 2);  // the file itself is missing
  EXPECT_EQ(s.door.DropFilePath, "/bbs/node7/door.sys");
  // The kind comes from the file's name, so it is known even though the file cannot be opened.
  EXPECT_EQ(s.door.dropFileType, DropFileType::kDoorSys);
  EXPECT_NE(s.dir.Read("TESSEL.ERR").find("ERROR #  53  in Line 30 "), std::string::npos);
}

// One configuration for every node: the node and the drop file come from the command
// line, and any environment variable may name part of the path.
TEST(StartupTest, DropFilePathFromNodeEnvironmentAndCommandLine) {
  struct Case {
    std::vector<std::string> args;
    const char* line1;
    const char* path;
  };
  // NODE is 9 here so that the first case can show /NODE:3 winning over it, and the third that it
  // is used when no switch is given.
  const std::map<std::string, std::string> env = {
      {"BBS", "/srv/wwiv"}, {"WWIV_INSTANCE", "2"}, {"PCBDIR", "/pcb"}, {"NODE", "9"}};
  const Case cases[] = {
      {{"door.cfg", "/NODE:3"}, "%BBS%/e/%NODE%/temp/door.sys", "/srv/wwiv/e/3/temp/door.sys"},
      {{"door.cfg"}, "%bbs%/e/%WWIV_INSTANCE%/door.sys", "/srv/wwiv/e/2/door.sys"},
      {{"door.cfg"}, "/n%NODE%/%UNSET%door.sys", "/n9/door.sys"},
      {{"door.cfg"}, "/pcb/100%/door.sys", "/pcb/100%/door.sys"},
      {{"door.cfg", "-dropfile:/tmp/Node1/DOOR.SYS"}, "%BBS%/door.sys", "/tmp/Node1/DOOR.SYS"},
  };
  for (const Case& c : cases) {
    Startup s(c.args, env);
    s.dir.Write("door.cfg", std::string(c.line1) + "\r\nBBS\r\nA\r\nB\r\n");
    EXPECT_EQ(s.Run(), 2);  // no such drop file here
    EXPECT_EQ(s.door.DropFilePath, c.path) << c.line1;
  }
}

TEST(StartupTest, Utf8SwitchTranslatesTheLineBothWays) {
  Startup s({"door.cfg", "-utf8"});
  s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  s.dir.Write("DOOR.SYS", kDoorSys);
  // With no answer queued, the read at the end is sure to meet the typed letter first.
  s.answerAnsi = false;
  EXPECT_EQ(s.Run(), -1);
  ASSERT_NE(s.line, nullptr);
  s.line->ClearSent();
  // Code page 437 bytes for a box top, which must reach the caller as UTF-8.
  s.door.output().SendRemote("\xC9\xCD\xBB\r\n");
  EXPECT_EQ(s.line->sent(), "╔═╗\r\n");
  s.line->Type("é");
  // The two UTF-8 bytes of the letter come back as one code page 437 byte, 0x82. The read goes
  // through the door's own line because the fake beneath it holds the untranslated bytes.
  EXPECT_EQ(s.door.line()->ReadChar(), 0x82);
}

TEST(StartupTest, UnknownDropFileKindEndsWithTheConfigurationError) {
  Startup s({"door.cfg"});
  // The name alone decides this, so the directory need not exist, and the call ends with the list
  // of known kinds and not with error 53.
  s.dir.Write("door.cfg", "/bbs/CHAIN.TXT\r\nBBS\r\nA\r\nB\r\n");
  EXPECT_EQ(s.Run(), 2);
  EXPECT_TRUE(s.Shows("Configuration error!  You must specify the path to one of the following:"));
  EXPECT_TRUE(s.Shows("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS."));
}

// Configuration line 1, or /DROPFILE:, may name the node directory the board writes its
// drop files into: the door takes this call's and says so in the activity log.
TEST(StartupTest, ADirectoryInLineOneOrDropfileGivesTheDropFileWrittenThere) {
  for (const bool onCommandLine : {false, true}) {
    Startup s(onCommandLine ? std::vector<std::string>{"door.cfg", "/DROPFILE:node1"}
                            : std::vector<std::string>{"door.cfg"});
    s.dir.Write("door.cfg", std::string(onCommandLine ? "elsewhere/DOOR.SYS" : "node1") +
                                "\r\nBBS\r\nA\r\nB\r\n");
    std::filesystem::create_directory(s.dir.path() + "/node1");
    s.dir.Write("node1/door.sys", kDoorSys);
    // A drop file of a kind the door cannot read, which must not be chosen.
    s.dir.Write("node1/chain.txt", "x\r\n");
    EXPECT_EQ(s.Run(), -1) << onCommandLine;
    // The path carries the name as it is spelled on disk, in lower case, although the search is
    // for DOOR.SYS.
    EXPECT_EQ(s.door.DropFilePath, s.dir / "node1/door.sys");
    EXPECT_EQ(s.door.dropFileType, DropFileType::kDoorSys);
    EXPECT_EQ(s.door.caller.UserName, "John Smith");
    ASSERT_FALSE(s.door.startupNotes().empty());
    EXPECT_EQ(s.door.startupNotes().front(),
              "Drop file door.sys chosen in " + (s.dir / "node1") +
                  ": DOOR.SYS is taken when no DOOR32.SYS names a live socket");
  }
}

// The configuration's directory is the board directory, however the configuration is
// named; the drop file and the error log stay where the board started the door, and
// the process's own directory never moves.
TEST(StartupTest, TheBoardDirectoryIsTheConfigurationsAndTheRestStaysWhereTheDoorStarted) {
  // Remembered to show that the door resolves its paths without changing the process's own
  // directory.
  const std::filesystem::path here = std::filesystem::current_path();
  const TempDir elsewhere;
  enum class Named { kBare, kRelative, kAbsolute };
  for (const Named named : {Named::kBare, Named::kRelative, Named::kAbsolute}) {
    const std::string config = named == Named::kBare       ? "door.cfg"
                               : named == Named::kRelative ? "trivia/door.cfg"
                                                           : elsewhere / "door.cfg";
    SCOPED_TRACE(config);
    Startup s({config});
    // A bare name puts the board directory where the door started, a relative one in trivia below
    // it, and an absolute one in a separate temporary directory.
    const std::string board = named == Named::kBare       ? s.dir.path()
                              : named == Named::kRelative ? s.dir / "trivia"
                                                          : elsewhere.path();
    std::filesystem::create_directories(board);
    // Written with a plain stream because the absolute case lies outside s.dir.
    std::ofstream(board + "/door.cfg") << "node1/DOOR.SYS\r\nBBS\r\nA\r\nB\r\n";
    // Under the start directory in all three cases. A door that looked for node1 beside the
    // configuration would miss it in the relative and absolute ones.
    std::filesystem::create_directory(s.dir / "node1");
    s.dir.Write("node1/DOOR.SYS", kDoorSys);

    EXPECT_EQ(s.Run(), -1);
    EXPECT_EQ(s.door.boardDirectory().path(), board);
    EXPECT_EQ(s.door.DropFilePath, s.dir / "node1/DOOR.SYS");
    // An error raised after start-up makes the door write its log, which must appear in the start
    // directory even when the configuration lives elsewhere.
    EXPECT_EQ(
        s.door.shutdown().RunToExit([] { throw BasicError(61, 7, "ROSTER.DAT: No space left"); }),
        1);
    EXPECT_TRUE(s.dir.Exists("TESSEL.ERR"));
    EXPECT_EQ(std::filesystem::current_path(), here);
  }
}

TEST(StartupTest, ADirectoryWithNoDropFileIsTheMissingDropFileNamingIt) {
  Startup s({"door.cfg"});
  // The directory exists but holds only an unsupported drop file, so the error has to name the
  // directory and list the names that were looked for.
  s.dir.Write("door.cfg", "node1\r\nBBS\r\nA\r\nB\r\n");
  std::filesystem::create_directory(s.dir.path() + "/node1");
  s.dir.Write("node1/chain.txt", "x\r\n");
  EXPECT_EQ(s.Run(), 2);
  EXPECT_TRUE(s.Shows("drop file not found in " + (s.dir / "node1")));
  ASSERT_EQ(s.reports.size(), 2u);
  EXPECT_EQ(s.reports.front(), "trivarch: Error reading System File!!");
  // Place 29 marks a directory without a usable drop file; a drop file named outright and missing
  // gives place 30. Only the start of the list of names is compared.
  EXPECT_NE(s.reports.back().find("error 53 (File not found) at place 29: " + (s.dir / "node1") +
                                  ": drop file not found (no DOOR32.SYS, DOOR.SYS, CALLINFO.BBS, "
                                  "PCBOARD.SYS, DORINFO1.DEF,"),
            std::string::npos)
      << s.reports.back();
}

TEST(StartupTest, UserinfoWithoutItsDoorSysShowsTheMissingFile) {
  Startup s({"door.cfg"});
  s.dir.Write("door.cfg", "USERINFO.DAT\r\nBBS\r\nA\r\nB\r\n");
  // USERINFO.DAT is present, but this kind also needs a DOOR.SYS beside it, and the error must
  // name that second file.
  s.dir.Write("USERINFO.DAT", "JOHN SMITH\r\n2400\r\n");
  EXPECT_EQ(s.Run(), 2);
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
  // The sysop's name is the last of these lines. It replaces Sue Sysop from the configuration and
  // is split at the space into first and last name.
  s.dir.Write("TRIBBS.SYS",
              "17\r\nJOHN SMITH\r\nX\r\n10\r\nN\r\nY\r\n60\r\n\r\n\r\n\r\n1\r\n1\r\n"
              "2400\r\n0\r\n\r\nN\r\nBoard\r\nBob Board\r\n");
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.door.state.SysopName, "Bob Board");
  EXPECT_EQ(s.door.state.SysopFirst, "Bob");
  EXPECT_EQ(s.door.state.SysopLast, "Board");
}

// Error 53 from the configuration itself is logged in the start directory and ends the call with
// 2.
TEST(StartupTest, MissingConfigurationGoesToTheErrorTrap) {
  Startup s({"nowhere.cfg"});
  EXPECT_EQ(s.Run(), 2);
  EXPECT_NE(s.dir.Read("TESSEL.ERR").find("ERROR #  53 "), std::string::npos);
}

TEST(StartupTest, EmptyConfigurationPathShowsTheBanner) {
  // An argument that is present but empty counts as no configuration at all, so the door shows its
  // banner and does not try to open a file.
  Startup s({""});
  EXPECT_EQ(s.Run(), 2);
  EXPECT_TRUE(s.Shows("No Configuration file has been specified!"));
  EXPECT_TRUE(s.Shows("#"));
}

TEST(StartupTest, OldDosEndsThroughCloseDoor) {
  Startup s({"door.cfg"});
  // A second door over the same fakes that reports DOS 2. The console is shared, so s.console
  // shows what this door printed; s.door is never run here.
  DoorServices old{
      .clock = s.clock, .console = s.console, .keyboard = s.keyboard, .dosMajorVersion = 2};
  Door door(old, {"Trivarch ", "TRVA", "8.20 "}, {"door.cfg"});
  // The result is 0 and not 2, because this ending goes through CloseDoor and not through the
  // error trap.
  EXPECT_EQ(door.shutdown().RunToExit([&] { door.OpenDoor(); }), 0);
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
  // A number after the slash is the IRQ, and /FD selects FOSSIL mode instead. The last case makes
  // sure that an absolute path, which also starts with a slash, is not read as a switch.
  for (const Case& c : {Case{{"door.cfg", "/FD"}, 0, 1}, Case{{"door.cfg", "/10"}, 10, 0},
                        Case{{"door.cfg", "/5", "x"}, 5, 0}, Case{{"/usr/local/door.cfg"}, 0, 0}}) {
    Startup s(c.args);
    s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
    s.dir.Write("DOOR.SYS", kDoorSys);
    // The result is ignored: the last case names a configuration outside the test's directory, and
    // only the switches matter here.
    s.Run();
    // The failure message shows the switch: index 1 when there are two or more arguments, and
    // index 0, the path, when there is one.
    EXPECT_EQ(s.door.state.IrqNumber, c.irq) << c.args[1 % c.args.size()];
    EXPECT_EQ(s.door.state.FossilMode, c.fossil);
  }
}

TEST(StartupTest, HandedOverLineIsNeverLocal) {
  Startup s({"door.cfg", "/FD"});
  s.dir.Write("door.cfg", "door.sys\r\nBBS\r\nA\r\nB\r\n");
  std::string sys = kDoorSys;
  // Swaps the five characters "COM1:" for a port 0 entry. In DOOR.SYS port 0 normally means a
  // local call, but with /FD the board has handed over a line and the caller is remote.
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
  // The line still opens but reports no FOSSIL signature. The door shows a notice and starts
  // normally, hence -1.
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
  // Cleared so that the check has to find ANSI again for itself, whatever start-up decided.
  s.door.caller.AnsiInUse = 0;
  const auto waitedBefore = s.clock.waitedMs();
  // Runs when the fake clock has moved on 50 ms, which happens while DetectGraphics is waiting.
  s.clock.After(50, [&] { s.line->Type("\x1b[1;1R"); });  // one round trip
  s.door.input().DetectGraphics();
  EXPECT_NE(s.door.caller.AnsiInUse, 0);
  // Exactly the delay of the answer: detection must stop when the reply arrives and not sit out
  // the rest of its window.
  EXPECT_EQ(s.clock.waitedMs() - waitedBefore, 50);
  // The standard request for the cursor position, to which an ANSI terminal replies with its row
  // and column.
  EXPECT_NE(s.line->sent().find("\x1b[6n"), std::string::npos);
}

TEST(StartupTest, AnsiAnswerInsideAndOutsideTheWindow) {
  // An answer after 3 seconds still counts and one after 4.5 seconds does not, so the window
  // closes somewhere between the two.
  for (const auto& [delayMs, expectAnsi] : {std::pair{3000, true}, std::pair{4500, false}}) {
    Startup s({"door.cfg"});
    s.answerAnsi = false;
    s.dir.Write("door.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
    s.dir.Write("DOOR.SYS", kDoorSys);
    ASSERT_EQ(s.Run(), -1);
    s.door.caller.AnsiInUse = 0;
    s.clock.After(delayMs, [&] { s.line->Type("\x1b[24;80R"); });
    s.door.input().DetectGraphics();
    EXPECT_EQ(s.door.caller.AnsiInUse != 0, expectAnsi) << delayMs;
  }
}

// A board that feeds its door byte by byte delivers the answer in pieces: the check
// reads it to its "R", so nothing of it reaches the first prompt.
TEST(StartupTest, AnsiAnswerInPiecesIsReadToItsEnd) {
  testing::TestDoor t;
  t.door.caller.AnsiInUse = 0;
  const std::string answer = "\x1b[24;80R";
  // Eight bytes, 20 ms apart, from 50 ms to 190 ms. The byte is captured by value because the loop
  // has moved on by the time the callback runs.
  for (std::size_t i = 0; i < answer.size(); ++i)
    t.clock.After(50 + 20 * static_cast<int>(i),
                  [&t, byte = answer[i]] { t.line->Type(std::string(1, byte)); });
  t.clock.After(1000, [&] { t.line->Type("F\r"); });
  t.door.input().DetectGraphics();
  EXPECT_NE(t.door.caller.AnsiInUse, 0);
  // If detection stopped at the first byte or two, the rest of the reply would be read as typing
  // and appear ahead of the F.
  EXPECT_EQ(t.door.input().GetInput({.autoReturn = true, .echo = true}), "F");
}

// Every start-up failure names the file and the reason on standard error; with no
// sysop's screen (the fakes have none) the screen's own message goes there too.
struct ReportCase {
  const char* name;
  const char* config;  // trivarch.cfg's text; null: no configuration file
  int exitCode;
  std::vector<std::string> reports;  // "%DIR%" stands for the directory the door started in
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class StartupReports : public ::testing::TestWithParam<ReportCase> {};

// Compares the complete list, so a missing, extra or reordered report fails as well as a wrong
// text.
TEST_P(StartupReports, NameTheFileAndTheReason) {
  const ReportCase& c = GetParam();
  Startup s({"trivarch.cfg"});
  if (c.config != nullptr) s.dir.Write("trivarch.cfg", c.config);
  EXPECT_EQ(s.Run(), c.exitCode);
  std::vector<std::string> reports = c.reports;
  for (std::string& report : reports) {
    // The temporary directory's name is known only at run time, so the table holds a marker. One
    // marker per report is replaced, which is as many as the table uses.
    if (const auto at = report.find("%DIR%"); at != std::string::npos)
      report.replace(at, 5, s.dir.path());
  }
  EXPECT_EQ(s.reports, reports);
}

// A missing configuration gives one report, since no screen message goes with it. The other two
// cases repeat the screen's words as well, after the explanation for an unknown kind but before
// the error for a missing drop file.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupReports,
    ::testing::Values(
        ReportCase{
            "MissingConfiguration",
            nullptr,
            2,
            {"trivarch: error 53 (File not found) at place 0: %DIR%/trivarch.cfg: No such file "
             "or directory"}},
        ReportCase{
            "MissingDropFile",
            "node1/DOOR.SYS\r\nBBS\r\nA\r\nB\r\n",
            2,
            {"trivarch: Error reading System File!!",
             "trivarch: error 53 (File not found) at place 30: %DIR%/node1/DOOR.SYS: No such "
             "file or directory"}},
        ReportCase{"UnknownKind",
                   "/bbs/CHAIN.TXT\r\nBBS\r\nA\r\nB\r\n",
                   2,
                   {"trivarch: configuration error in trivarch.cfg: line 1 names the drop file "
                    "\"/bbs/CHAIN.TXT\", which is of no kind the door reads (DOOR.SYS, "
                    "DORINFOx.DEF, ...)",
                    "trivarch: Configuration error!  You must specify the path to one of the "
                    "following:",
                    "trivarch: USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
                    "trivarch: DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, or TRIBBS.SYS."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupReports, ACallerHandedOverHearsThatTheDoorIsNotSetUp) {
  // The switch tells the door that a caller is already on the line, so it can speak to them
  // although no DOOR.SYS was found to name a port.
  Startup s({"trivarch.cfg", "-fd"});
  s.dir.Write("trivarch.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  EXPECT_EQ(s.Run(), 2);
  ASSERT_NE(s.line, nullptr);
  EXPECT_TRUE(s.request.fossil);
  // The caller gets this one sentence and no paths or error numbers; those go to the reports for
  // the sysop.
  EXPECT_EQ(s.line->sent(), "\r\nThis door is not set up correctly. Please tell the sysop.\r\n");
}

TEST(StartupReports, NoLineNoSentenceAndAFaultLaterIsNoSetUpFault) {
  Startup s({"trivarch.cfg"});
  s.dir.Write("trivarch.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  s.dir.Write("DOOR.SYS", kDoorSys);
  EXPECT_EQ(s.Run(), -1);
  ASSERT_NE(s.line, nullptr);
  // Drops the start-up output, so that the empty result below speaks for the later fault alone.
  s.line->ClearSent();
  EXPECT_EQ(
      s.door.shutdown().RunToExit([&] { throw BasicError(61, 7, "ROSTER.DAT: No space left"); }),
      1);
  // The set-up sentence belongs to start-up. Once OpenDoor has succeeded, an error is reported to
  // the sysop and the caller is not told that the door is badly set up.
  EXPECT_EQ(s.line->sent(), "");
  EXPECT_EQ(s.reports.back(),
            "trivarch: error 61 (Disk Full) at place 7: ROSTER.DAT: No space left");
}

TEST(StartupReports, AnUnwritableErrorLogGoesToStandardError) {
  Startup s({"trivarch.cfg"});
  // A directory with the log's name makes the append fail whatever rights the user running the
  // tests has.
  std::filesystem::create_directory(s.dir / "TESSEL.ERR");  // no line can be appended to it
  // The configuration is missing too, which supplies the error to be logged. Failing to write the
  // log must not change the exit code.
  EXPECT_EQ(s.Run(), 2);
  ASSERT_EQ(s.reports.size(), 2u) << ::testing::PrintToString(s.reports);
  EXPECT_NE(s.reports[1].find("trivarch: cannot write the error log: " + (s.dir / "TESSEL.ERR")),
            std::string::npos)
      << s.reports[1];
  // The report carries the line that could not be logged, so the original error is not lost. The
  // date comes from the fake clock, and the comparison stops before the time.
  EXPECT_NE(s.reports[1].find("the error was: Tessel: ERROR #  53  in Line 0  ON 12-22-2026 AT "),
            std::string::npos)
      << s.reports[1];
}

TEST(StartupReports, ASerialPortThatCannotOpenNamesTheDeviceAndSuggestsFd) {
  Startup s({"trivarch.cfg"});
  s.dir.Write("trivarch.cfg", "DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
  s.dir.Write("DOOR.SYS", kDoorSys);
  // A separate door is needed because Startup's own openLine cannot fail. It shares the fakes and
  // adds to the same reports, so the checks read them from s.
  DoorServices services{.clock = s.clock,
                        .console = s.console,
                        .keyboard = s.keyboard,
                        .openLine = [](const LineRequest&) -> OpenedLine {
                          throw BasicError(68, 0, "cannot open the serial port /dev/ttyS0");
                        },
                        .report = [&](const std::string& text) { s.reports.push_back(text); },
                        .startDirectory = BoardDirectory(s.dir.path())};
  Door door(services, {"Trivarch ", "TRVA", "8.20 "}, {"trivarch.cfg"});
  // A device that cannot be opened ends the call with 1, unlike the missing files and
  // configuration faults above, which give 2.
  EXPECT_EQ(door.shutdown().RunToExit([&] { door.OpenDoor(); }), 1);
  EXPECT_EQ(s.reports.back(),
            "trivarch: error 68 (Device unavailable) at place 0: cannot open the serial port "
            "/dev/ttyS0");
  EXPECT_TRUE(s.Shows("cannot open the serial port /dev/ttyS0"));
}

}  // namespace
}  // namespace trivarch
