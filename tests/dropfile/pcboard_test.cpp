// PCBOARD.SYS, USERS.SYS, PCBOARD.DAT and the board's user file: what the readers take
// from the bytes a board wrote, how they fail, and what the write-back patches in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "dropfile/caller_defaults.h"
#include "dropfile/pcboard_fields.h"
#include "dropfile/pcboard_sys.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "tests/support/pcboard_files.h"
#include "tests/support/temp_dir.h"

namespace trivarch {
namespace {

using testing::CallerPcboardSys;
using testing::CallerUserRecord;
using testing::CallerUsersSys;
using testing::GetNumber;
using testing::PcboardBoard;
using testing::PcboardDat;
using testing::PcboardKind;
using testing::PutNumber;
using testing::PutText;
using testing::TempDir;

// Shared set-up for the PCBoard readers and writers. A test calls SetUp to put a board's files
// into dir, may then change some of them, and calls Read, which fills caller and kept through the
// context. Nothing is cleared between two Reads in one test, so loops reset whatever their checks
// depend on.
struct PcboardTest : ::testing::Test {
  // Reads the board's drop file of `kind` as the door would.
  void Read(PcboardKind kind) {
    context.path = dir / (kind == PcboardKind::kPcboardSys ? "PCBOARD.SYS" : "USERS.SYS");
    if (kind == PcboardKind::kPcboardSys) {
      ReadPcboardSys(context);
    } else {
      ReadUsersSys(context);
    }
  }
  // Takes a board, so it is not the SetUp() that GoogleTest runs by itself: each test has to call
  // it before Read.
  void SetUp(const PcboardBoard& board) { testing::SetUpPcboard(dir, board); }

  TempDir dir;  // the node directory the board wrote its files into
  std::map<std::string, std::string> env;
  CallerRecord caller;
  KeptRecords kept;
  // Uses caller, kept and env, so it stays declared after them.
  DropFileContext context{caller,
                          "",
                          {.year = 2026, .month = 12, .day = 22, .hour = 10},
                          0,
                          "",
                          false,
                          &kept,
                          [this](const std::string& name) -> std::optional<std::string> {
                            // A name absent from env counts as unset, while one with an empty
                            // value is set but empty. The PCBDAT cases need both.
                            auto it = env.find(name);
                            if (it == env.end()) return std::nullopt;
                            return it->second;
                          }};
};

TEST_F(PcboardTest, PcboardSysAndTheUserRecordFillTheCaller) {
  SetUp({});
  Read(PcboardKind::kPcboardSys);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.PrinterOn, 0);
  EXPECT_EQ(caller.PageBell, -1);
  EXPECT_EQ(caller.SysopFlag, "");
  EXPECT_EQ(caller.ErrorCorrected, 1);
  EXPECT_EQ(caller.GraphicsText, "Y");
  EXPECT_TRUE(caller.AllowsColour());
  EXPECT_EQ(caller.PortSpeed, "38400");
  EXPECT_EQ(caller.BaudRate, "38400");
  EXPECT_EQ(caller.UserRecordNumber, 2);
  EXPECT_FALSE(caller.IsSysop());
  EXPECT_EQ(caller.FirstName, "CARL");
  EXPECT_EQ(caller.Password, "SECRET");
  // 595 is 9 * 60 + 55, the same moment as the LogonTime of 09:55.
  EXPECT_EQ(caller.LogonMinute, 595);
  EXPECT_EQ(caller.MinutesUsed, 5);
  EXPECT_EQ(caller.LogonTime, "09:55");
  EXPECT_EQ(caller.TimeAllowedToday, 90);
  EXPECT_EQ(caller.DownloadBytesAllowed, 2048 * 1024);
  EXPECT_EQ(caller.Language, ".GER");
  EXPECT_EQ(caller.UserName, "CARL CALLER");
  EXPECT_EQ(caller.MinutesLeftAtEntry, 60);
  EXPECT_EQ(caller.NodeNumber, 3);
  EXPECT_EQ(caller.ComPort, 1);
  // From the user record
  EXPECT_EQ(caller.City, "SPRINGFIELD, IL");
  EXPECT_EQ(caller.DataPhone, "555-555-1313");
  EXPECT_EQ(caller.HomePhone, "555-555-1212");
  // The user record stores this date as 991231; it is turned into month-day-year here, whereas
  // ExpirationDate keeps its stored order.
  EXPECT_EQ(caller.LastDateOn, "12-31-99");
  EXPECT_EQ(caller.ExpertMode, "N");
  EXPECT_EQ(caller.DefaultProtocol, "Z");
  EXPECT_EQ(caller.LastScanDate, "241201");
  EXPECT_EQ(caller.SecurityLevel, 100);
  EXPECT_EQ(caller.TimesOn, 42);
  EXPECT_EQ(caller.PageLength, 24);
  EXPECT_EQ(caller.Uploads, 10);
  EXPECT_EQ(caller.Downloads, 20);
  // Taken from the user record with its padding, 9 characters and 21 blanks; USERS.SYS gives the
  // same comment trimmed.
  EXPECT_EQ(caller.Comment, "A comment" + std::string(21, ' '));
  EXPECT_EQ(caller.ElapsedTimeOn, 30);
  EXPECT_EQ(caller.ExpirationDate, "251231");
  EXPECT_EQ(caller.RecordLocks, 1);
  // The raw records are kept byte for byte beside the values decoded from them.
  EXPECT_EQ(kept.pcboardSys, CallerPcboardSys());
  EXPECT_EQ(kept.userRecord, CallerUserRecord());
  // Notes are left when something was passed over, such as an absent PCBOARD.DAT; a complete board
  // gives none.
  EXPECT_TRUE(context.notes.empty());
}

// One board's PCBOARD.SYS, changed at one place, and what the reader makes of it.
TEST_F(PcboardTest, PcboardSysEdgeCases) {
  // Each case overwrites the bytes at offset in a valid file of fileSize bytes, then lets expect
  // look at the resulting caller.
  struct Case {
    const char* name;
    std::size_t offset;
    std::string bytes;
    std::size_t fileSize;
    std::function<void(const CallerRecord&)> expect;
  };
  // 11 characters and 14 NULs make 25 bytes, which fill the name from offset 84 up to 109, where
  // the minutes left begin.
  const std::string nulName = "CARL CALLER" + std::string(14, '\0');
  const Case cases[] = {
      {"Local speed makes the call local", 18, "Local", 128,
       [](const CallerRecord& c) {
         EXPECT_EQ(c.BaudRate, "LOCAL");
         // The reader only sets BaudRate to LOCAL; IsLocal is checked after NormaliseCaller, on a
         // copy because the record passed in is const.
         CallerRecord normalised = c;
         NormaliseCaller(normalised);
         EXPECT_TRUE(normalised.IsLocal());
       }},
      {"node byte 0", 111, std::string(1, '\0'), 128,
       [](const CallerRecord& c) { EXPECT_EQ(c.NodeNumber, 0); }},
      {"NUL-padded name", 84, nulName, 128,
       [](const CallerRecord& c) { EXPECT_EQ(c.UserName, "CARL CALLER"); }},
      {"NUL sysop flag", 8, std::string(1, '\0'), 128,
       [](const CallerRecord& c) { EXPECT_EQ(c.SysopFlag, ""); }},
      {"record 1 is the sysop", 23, std::string("\x01\x00", 2), 128,
       [](const CallerRecord& c) { EXPECT_TRUE(c.IsSysop()); }},
      {"no graphics", 11, "N", 128, [](const CallerRecord& c) { EXPECT_FALSE(c.AllowsColour()); }},
      {"port 0 without the line handed over is local", 125, "0", 128,
       [](const CallerRecord& c) { EXPECT_EQ(c.BaudRate, "LOCAL"); }},
      {"a board's tail after record 1", 0, "-1", 144,
       [](const CallerRecord& c) { EXPECT_EQ(c.UserName, "CARL CALLER"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    caller = {};
    // Lays out a fresh board first, since it writes an unchanged pcboard.sys that the edited bytes
    // must then replace.
    SetUp({.pcboardSysSize = c.fileSize});
    std::string bytes = CallerPcboardSys(c.fileSize);
    PutText(bytes, c.offset, c.bytes);
    dir.Write("pcboard.sys", bytes);
    Read(PcboardKind::kPcboardSys);
    c.expect(caller);
    // Only the first 128 bytes are kept, so the 144-byte case loses its 16-byte tail.
    EXPECT_EQ(kept.pcboardSys, bytes.substr(0, 128));
  }
}

TEST_F(PcboardTest, EmptyConnectSpeedEndsTheCallSilently) {
  SetUp({});
  std::string bytes = CallerPcboardSys();
  // Five blanks cover the whole speed field, offsets 18 to 22; the record number starts at 23.
  PutText(bytes, 18, std::string(5, ' '));
  dir.Write("pcboard.sys", bytes);
  try {
    Read(PcboardKind::kPcboardSys);
    FAIL() << "read on";
  } catch (const DropFileRefusal& refusal) {
    // The empty message is what makes this refusal silent, unlike the one for an unreadable
    // PCBOARD.SYS.
    EXPECT_EQ(refusal.message, "");
  }
}

TEST_F(PcboardTest, UsersSysLayoutFollowsItsVersion) {
  // Version 1499 keeps 258 bytes and 1500 keeps 285, so the marker at offset 258 is the first byte
  // that only the long layout has. The alias counts only when that marker is 1.
  struct Case {
    int version;
    std::size_t kept;
    const char* marker;  // byte 258 of the long layout
    const char* alias;
  };
  for (const Case& c :
       {Case{1499, 258, "", ""}, Case{1500, 285, "1", "CC"}, Case{1500, 285, "0", ""}}) {
    SCOPED_TRACE(c.version);
    caller = {};
    SetUp({.kind = PcboardKind::kUsersSys, .usersSysVersion = c.version});
    std::string bytes = CallerUsersSys(c.version);
    // An empty marker stands for the short layout, which has no byte 258 to change.
    if (*c.marker != '\0') PutText(bytes, 258, c.marker);
    // A short record followed by more bytes: the alias must not be read from them.
    dir.Write("users.sys", c.version < 1500 ? bytes + "1CC" : bytes);
    Read(PcboardKind::kUsersSys);
    EXPECT_EQ(caller.UsersSysVersion, c.version);
    EXPECT_EQ(kept.usersSys.size(), c.kept);
    EXPECT_EQ(caller.Alias, c.alias);
  }
}

TEST_F(PcboardTest, UsersSysFillsTheCallerOverPcboardSys) {
  SetUp({.kind = PcboardKind::kUsersSys});
  std::string bytes = CallerUsersSys(1500);
  // The explicit length of 26 carries the NULs along; without it the string would end after JANE
  // DOE and the rest of the field would keep its old bytes.
  PutText(bytes, 40, std::string("JANE DOE\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 26));
  // 300 needs both bytes, and it must win over the 100 that the user record holds.
  PutNumber(bytes, 145, 2, 300);
  PutNumber(bytes, 140, 1, 1);
  dir.Write("users.sys", bytes);
  Read(PcboardKind::kUsersSys);
  EXPECT_EQ(caller.UserName, "JANE DOE");
  EXPECT_EQ(caller.SecurityLevel, 300);
  EXPECT_EQ(caller.ExpertMode, "Y");
  EXPECT_EQ(caller.City, "SPRINGFIELD, IL");
  EXPECT_EQ(caller.Comment, "A comment");
  EXPECT_EQ(caller.ElapsedTimeOn, 30);
  // Values of USERS.SYS that are passed through rather than stored in the caller record. The -5
  // shows that dword232 is read as signed.
  const auto& passed = std::get<UsersSysFields>(kept.passedThrough);
  EXPECT_EQ(passed.dword154, 123456);
  EXPECT_EQ(passed.word224, 7);
  EXPECT_EQ(passed.dword232, -5);
  EXPECT_EQ(passed.byte236, 9);
  EXPECT_EQ(caller.MessagesLeft, 3);
  // Only PCBOARD.SYS readers take these from PCBOARD.SYS
  EXPECT_EQ(caller.Password, "SECRET");  // from USERS.SYS
  // PCBOARD.SYS on this board does hold .GER and 5 minutes used, so the empty and zero values show
  // that they were not taken over.
  EXPECT_EQ(caller.Language, "");
  EXPECT_EQ(caller.MinutesUsed, 0);
  // and only these from the user record
  EXPECT_EQ(caller.LastDateOn, "12-31-99");
  EXPECT_EQ(caller.ExpirationDate, "251231");
}

// An unset and an empty PCBDAT both fall back to PCBOARD.DAT in the drop file's directory; a
// filled one names the file itself.
TEST_F(PcboardTest, PcboardDatPathFromTheVariableOrTheDropFile) {
  struct Case {
    PcboardKind kind;
    const char* variable;  // PCBDAT (in the node directory), or null
    const char* datFile;   // where PCBOARD.DAT is written
  };
  for (const Case& c : {Case{PcboardKind::kPcboardSys, nullptr, "pcboard.dat"},
                        Case{PcboardKind::kUsersSys, nullptr, "pcboard.dat"},
                        Case{PcboardKind::kPcboardSys, "", "pcboard.dat"},
                        Case{PcboardKind::kPcboardSys, "cfg/board.dat", "cfg/board.dat"},
                        Case{PcboardKind::kUsersSys, "cfg/board.dat", "cfg/board.dat"}}) {
    SCOPED_TRACE(std::string(c.datFile) + (c.variable ? " from PCBDAT" : ""));
    caller = {};
    kept = {};
    env.clear();
    // The usual PCBOARD.DAT is held back so that the only copy is the one written to datFile; a
    // reader looking elsewhere would find none.
    SetUp({.kind = c.kind, .withPcboardDat = false});
    std::filesystem::create_directories(dir / "cfg");
    dir.Write(c.datFile, PcboardDat(dir / "main/users"));
    if (c.variable != nullptr) env["PCBDAT"] = *c.variable ? dir / c.variable : "";
    Read(c.kind);
    EXPECT_EQ(kept.pcbSetup.PcbDatPath,
              dir / (c.variable && *c.variable ? c.variable : "PCBOARD.DAT"));
    EXPECT_EQ(kept.pcbSetup.UsersFilePath, dir / "main/users");
    // With PCBOARD.SYS the city comes from the user record, so it shows that the path in
    // PCBOARD.DAT was followed to the user file.
    EXPECT_EQ(caller.City, "SPRINGFIELD, IL");
  }
}

// An absent PCBOARD.DAT is no error: the read goes on without the user record, leaves the values
// that only it supplies at their defaults, and adds one note.
TEST_F(PcboardTest, WithoutPcboardDatTheDropFilesAloneFillTheCaller) {
  for (PcboardKind kind : {PcboardKind::kPcboardSys, PcboardKind::kUsersSys}) {
    caller = {};
    kept = {};
    // The context outlives each pass, so without this the second kind would find two notes.
    context.notes.clear();
    SetUp({.kind = kind, .withPcboardDat = false});
    Read(kind);
    EXPECT_EQ(caller.UserName, "CARL CALLER");
    EXPECT_TRUE(kept.userRecord.empty());
    EXPECT_EQ(caller.LastDateOn, "");
    EXPECT_EQ(caller.RecordLocks, 0);
    // Has to stop the test on a wrong count, because the next check indexes the first note.
    ASSERT_EQ(context.notes.size(), 1u);
    EXPECT_NE(context.notes[0].find("No PCBOARD.DAT"), std::string::npos) << context.notes[0];
  }
}

// Files that end too soon raise code 62 and a missing user file 53. The place follows the kind
// being read, 50 for PCBOARD.SYS and 60 for USERS.SYS, as in the format table.
TEST_F(PcboardTest, BrokenBoardFilesEndInTheErrorTrap) {
  struct Case {
    const char* name;
    PcboardKind kind;
    std::function<void(const TempDir&)> breakIt;
    int code;
    int place;
  };
  // In the last case the caller is record 2, which takes bytes 400 to 799 of the user file; 400 +
  // 399 bytes leave it one short.
  const Case cases[] = {
      {"PCBOARD.DAT of 118 lines", PcboardKind::kPcboardSys,
       [](const TempDir& d) { d.Write("pcboard.dat", PcboardDat(d / "main/users", 118)); }, 62, 50},
      {"no user file", PcboardKind::kPcboardSys,
       [](const TempDir& d) { std::filesystem::remove(d / "main/users"); }, 53, 50},
      {"user file without the caller's record", PcboardKind::kUsersSys,
       [](const TempDir& d) { d.Write("main/users", std::string(400 + 399, ' ')); }, 62, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores a whole board, so each case has only its own damage.
    SetUp({.kind = c.kind});
    c.breakIt(dir);
    try {
      Read(c.kind);
      // Records the failure without leaving the function, so the remaining cases still run.
      ADD_FAILURE() << "read on";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.place, c.place);
    }
  }
}

TEST_F(PcboardTest, PcboardSysBesideUsersSysMissingOrShortIsRefused) {
  // The empty string means that the file is removed; the other text is 8 bytes of a 128-byte
  // record. Both must end in the same refusal, not in a BasicError.
  for (const char* bytes : {"", "-1 0-1 0"}) {
    SetUp({.kind = PcboardKind::kUsersSys});
    if (*bytes == '\0') {
      std::filesystem::remove(dir / "pcboard.sys");
    } else {
      dir.Write("pcboard.sys", bytes);
    }
    try {
      Read(PcboardKind::kUsersSys);
      ADD_FAILURE() << "read on";
    } catch (const DropFileRefusal& refusal) {
      EXPECT_EQ(refusal.message, "Error reading PCBOARD.SYS");
      EXPECT_EQ(refusal.waitSeconds, 4);
    }
  }
}

TEST(PcboardDayNumber, CountsDaysFrom1900WithoutLeapDays) {
  struct Case {
    const char* date;
    long long day;
  };
  // The expected days fit year * 365 + year / 4 in whole numbers, plus the day of the year with a
  // 28-day February: 960301 is 35040 + 24 + 60 = 35124. An empty or blank date counts as day 0.
  for (const Case& c : {Case{"940101", 34334}, Case{"960301", 35124}, Case{"991231", 36524},
                        Case{"", 0}, Case{"      ", 0}}) {
    EXPECT_EQ(DayNumber(c.date), c.day) << c.date;
  }
}

// The write-back of values the call changed; the round trip of a whole call (every
// other byte unchanged) is in the door's tests.
TEST_F(PcboardTest, WriteBackPatchesTheFieldsAsTheBoardStoresThem) {
  SetUp({.kind = PcboardKind::kUsersSys});
  Read(PcboardKind::kUsersSys);
  caller.LocalDisplay = 0;
  caller.PrinterOn = -1;
  caller.SysopFlag = "X";
  // The user record has one byte for the level and stores 255, while USERS.SYS has two and stores
  // 300.
  caller.SecurityLevel = 300;  // past a byte
  // Below the range of the user record's byte, so it is stored as 0.
  caller.PageLength = -3;
  caller.MinutesLeft = 45;
  caller.ExpirationDate = "940101";
  context.timeAdjust = 5;
  // The clock at the write-back is what USERS.SYS gets as its time, 11:07 with a blank to fill six
  // characters.
  context.now.hour = 11;
  context.now.minute = 7;
  // Patches three files, pcboard.sys, main/users and users.sys, each checked below.
  WriteUsersSys(context);

  const std::string pcboardSys = dir.Read("pcboard.sys");
  // Each flag takes two characters, so 0 is written with a leading blank and -1 fills its place.
  EXPECT_EQ(pcboardSys.substr(0, 4), " 0-1");
  EXPECT_EQ(pcboardSys[8], 'X');
  EXPECT_EQ(GetNumber(pcboardSys, 109, 2), 45);
  EXPECT_EQ(pcboardSys.substr(80, 4), ".GER");  // the language is kind 1's only
  // Records are 400 bytes long and the caller's is the second, so it starts at 400.
  const std::string user = dir.Read("main/users").substr(400, 400);
  EXPECT_EQ(GetNumber(user, 107, 1) & 0xFF, 255);
  EXPECT_EQ(GetNumber(user, 110, 1) & 0xFF, 0);
  // The 12-31-99 of the caller record is turned back into the stored order.
  EXPECT_EQ(user.substr(87, 6), "991231");
  EXPECT_EQ(user.substr(185, 6), "940101");
  const std::string usersSys = dir.Read("users.sys");
  EXPECT_EQ(GetNumber(usersSys, 145, 2), 300);
  EXPECT_EQ(usersSys.substr(134, 6), "11:07 ");
  EXPECT_EQ(GetNumber(usersSys, 220, 2), 35);
  // 34334 is the day number of 940101. It is above 32767, so the mask keeps the comparison free of
  // the sign of a two-byte number.
  EXPECT_EQ(GetNumber(usersSys, 222, 2) & 0xFFFF, 34334);
}

TEST_F(PcboardTest, WriteBackOfALanguageAndABlankLastCall) {
  SetUp({});
  std::string user = testing::UserFile();
  // Offset 87 of the caller's record holds the date of the last call.
  PutText(user, 400 + 87, "      ");
  dir.Write("main/users", user);
  Read(PcboardKind::kPcboardSys);
  caller.Language = " FR";
  WritePcboardSys(context);
  // The leading blank is dropped and the text padded to the four bytes of the field.
  EXPECT_EQ(dir.Read("pcboard.sys").substr(80, 4), "FR  ");
  // A date the board left blank is not turned into dashes.
  EXPECT_EQ(dir.Read("main/users").substr(400 + 87, 6), "      ");
}

TEST_F(PcboardTest, WithoutPcboardDatTheWriteBackLeavesTheUserFileAndDayNumber) {
  SetUp({.kind = PcboardKind::kUsersSys, .withPcboardDat = false});
  Read(PcboardKind::kUsersSys);
  caller.SecurityLevel = 7;
  WriteUsersSys(context);
  // Without PCBOARD.DAT nothing names the user file, so it must equal the one the board started
  // with, although the level has changed.
  EXPECT_EQ(dir.Read("main/users"), testing::UserFile());
  const std::string usersSys = dir.Read("users.sys");
  EXPECT_EQ(GetNumber(usersSys, 145, 2), 7);
  // The stored day number stays. An empty date counts as day 0, so writing one here would lose it.
  EXPECT_EQ(GetNumber(usersSys, 222, 2), 9496);
}

}  // namespace
}  // namespace trivarch
