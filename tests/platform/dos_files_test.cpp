/*
 * Runs the DOS-style file layer against real files in a temporary directory: path lookup that
 * ignores case, text lines, fixed-length records, and the BASIC error codes that failures turn
 * into. Most failures go through ErrorCodeOf, which catches the BasicError and checks its place as
 * well as its code. Tests about permissions first open the directories to other users, then do the
 * write inside RunWithoutPrivileges, whose result is an empty string on success and the failure's
 * text otherwise. The symbolic link tests run one body over a table of writing functions, so a new
 * way of writing needs just a new row.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/errors.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace trivarch {
namespace {

using testing::TempDir;

// Runs the action and hands back the code of the BasicError it throws. An action that throws
// nothing is recorded as a failure here and yields 0, since ADD_FAILURE does not leave the
// function. Any other exception passes through to the test framework.
int ErrorCodeOf(const std::function<void()>& action, int expectedPlace) {
  try {
    action();
  } catch (const BasicError& e) {
    EXPECT_EQ(e.place, expectedPlace);
    return e.code;
  }
  ADD_FAILURE() << "no BasicError";
  return 0;
}

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directories are in mixed case and the file is in lower case, so the all-upper spellings
    // in the tests match no component exactly.
    std::filesystem::create_directories(dir / "Boards/Node1");
    dir.Write("Boards/Node1/door.sys", "x");
  }
  TempDir dir;
};

TEST_F(DosFilesTest, ResolvesEachComponentIgnoringCaseWithBackslashes) {
  EXPECT_EQ(ResolveDosPath(dir.path() + "\\BOARDS\\NODE1\\DOOR.SYS"),
            dir / "Boards/Node1/door.sys");
  EXPECT_EQ(ResolveDosPath(dir.path() + "/boards/node1/Door.Sys"), dir / "Boards/Node1/door.sys");
  EXPECT_TRUE(DosFileExists(dir.path() + "\\BOARDS\\NODE1\\DOOR.SYS"));
}

TEST_F(DosFilesTest, MissingComponentsKeepTheirCaseAfterTheMatchedDirectories) {
  EXPECT_EQ(ResolveDosPath(dir.path() + "\\BOARDS\\NODE1\\NEW.TXT"), dir / "Boards/Node1/NEW.TXT");
  // Matching ends at the first missing component: BOARDS becomes Boards, but Gone has no match, so
  // Gone, Node1 and X all keep the caller's spelling.
  EXPECT_EQ(ResolveDosPath(dir.path() + "\\BOARDS\\Gone\\Node1\\X"), dir / "Boards/Gone/Node1/X");
  EXPECT_FALSE(DosFileExists(dir.path() + "\\BOARDS\\NODE1\\NEW.TXT"));
  // The path resolves to an existing directory, so the answer must depend on the file type and not
  // just on the name being found.
  EXPECT_FALSE(DosFileExists(dir.path() + "\\BOARDS\\NODE1"));  // a directory is no file
}

TEST_F(DosFilesTest, ExactNameWinsOverCaseInsensitiveMatch) {
  // Now two names differ only in case. Each lookup below must give its own file, which fails if
  // the first match that ignores case is taken before the exact name.
  dir.Write("Boards/Node1/DOOR.SYS", "y");
  EXPECT_EQ(ResolveDosPath(dir.path() + "/Boards/Node1/door.sys"), dir / "Boards/Node1/door.sys");
  EXPECT_EQ(ResolveDosPath(dir.path() + "/Boards/Node1/DOOR.SYS"), dir / "Boards/Node1/DOOR.SYS");
}

// A leading .. at the root stays at the root. In a/../../b the first .. cancels a, and the second
// has nothing left to cancel, so it stays: ../b. An empty path becomes a dot, and a trailing slash
// goes.
TEST(LexicallyNormalPathTest, DropsDotsAndRepeatedSlashesWithoutLookingAtTheDisk) {
  const std::pair<const char*, const char*> cases[] = {
      {"/board/./node1//DOOR.SYS", "/board/node1/DOOR.SYS"},
      {"/board/gone/../node1/", "/board/node1"},
      {"/../board/..", "/"},
      {"a/../../b", "../b"},
      {"./", "."},
      {"", "."},
  };
  for (const auto& [path, normal] : cases) EXPECT_EQ(LexicallyNormalPath(path), normal) << path;
}

TEST_F(DosFilesTest, ReadsLinesEndedByCrLfOrLf) {
  // The empty line before the last one is kept, and the last line counts though nothing ends it.
  dir.Write("a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
  EXPECT_EQ(ReadTextLines(dir / "A.TXT", 7),
            (std::vector<std::string>{"one", "two", "three", "", "last"}));
  // The lone 0x1a is the DOS end-of-file mark: it must not show up as a third line.
  dir.Write("b.txt", "one\r\ntwo\r\n\x1a");
  EXPECT_EQ(ReadTextLines(dir / "b.txt", 7), (std::vector<std::string>{"one", "two"}));
  dir.Write("c.txt", "");
  EXPECT_TRUE(ReadTextLines(dir / "c.txt", 7).empty());
}

TEST_F(DosFilesTest, CrAloneEndsLinesOnlyInAFileWithoutLf) {
  dir.Write("cr.txt", "COM1:\r38400\rJANE TESTER\r");
  EXPECT_EQ(ReadTextLines(dir / "cr.txt", 7),
            (std::vector<std::string>{"COM1:", "38400", "JANE TESTER"}));
  // One LF anywhere makes LF the line end for the whole file, so the CR between A and B is text,
  // while the CR just before the last LF is dropped.
  dir.Write("mixed.txt", "A\rB\nC\r\n");
  EXPECT_EQ(ReadTextLines(dir / "mixed.txt", 7), (std::vector<std::string>{"A\rB", "C"}));
}

TEST_F(DosFilesTest, TemporariesOfDeadProcessesAreRemovedAndNothingElse) {
  // The child exits at once and is reaped by waitpid, which leaves a process number that no longer
  // belongs to a running process.
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // A temporary's name is a dot, the target's name, the process number, a second number and .tmp.
  // The process number decides whether the file is stale.
  const std::string deadTmp = ".PYRAMID.TXT." + std::to_string(dead) + ".12345.tmp";
  const std::string liveTmp = ".PYRAMID.TXT." + std::to_string(::getpid()) + ".9.tmp";
  for (const std::string& name :
       {std::string("PYRAMID.TXT"), deadTmp, liveTmp, std::string(".OTHER.TXT.1.2.tmp"),
        std::string("PYRAMID.TXT.LCK"), std::string(".PYRAMID.TXT.x.1.tmp")})
    dir.Write(name, "x");
  // Of the six files just deadTmp goes. liveTmp carries the number of this running process,
  // .OTHER.TXT.1.2.tmp belongs to another target, and the x in the last name is no process number.
  // The lower-case argument also shows that the target's name is matched without regard to case.
  EXPECT_EQ(RemoveStaleReplacements(dir / "pyramid.txt"), 1);
  EXPECT_FALSE(dir.Exists(deadTmp));
  for (const char* kept :
       {"PYRAMID.TXT", ".OTHER.TXT.1.2.tmp", "PYRAMID.TXT.LCK", ".PYRAMID.TXT.x.1.tmp"})
    EXPECT_TRUE(dir.Exists(kept)) << kept;
  EXPECT_TRUE(dir.Exists(liveTmp));
}

TEST_F(DosFilesTest, ReadFailuresCarryTheBasicCodeAndPlace) {
  EXPECT_EQ(ErrorCodeOf([&] { ReadTextLines(dir / "none.txt", 30); }, 30),
            error_code::kFileNotFound);
  EXPECT_EQ(ErrorCodeOf([&] { ReadTextLines(dir / "Boards", 30); }, 30),
            error_code::kPathFileAccessError);
  // Here door.sys is a regular file used as a directory, which gives path not found and not file
  // not found.
  EXPECT_EQ(ErrorCodeOf([&] { ReadTextLines(dir / "Boards/Node1/door.sys/x", 30); }, 30),
            error_code::kPathNotFound);
}

// A file from outside the door (a drop file) that no board wrote: a FIFO would hold the
// door at its open forever, /dev/zero fill its memory.
TEST_F(DosFilesTest, ReadsWithinLimitsRefuseAnythingButASmallRegularFile) {
  // The byte limit is inclusive: the file eight holds 4 + 2 + 2 = 8 bytes, line end included, and
  // is read; nine holds 9 and is refused.
  const ReadLimits limits{.maxBytes = 8, .timeLimit = std::chrono::seconds{5}};
  dir.Write("eight", "1234\r\n67");
  dir.Write("nine", "123456789");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  EXPECT_EQ(ReadTextLines(dir / "eight", 30, limits), (std::vector<std::string>{"1234", "67"}));
  // Boards is a directory. Without limits, reading it gives kPathFileAccessError, as in the test
  // above; with limits it is refused as kBadFileMode like the rest.
  for (const char* refused : {"nine", "fifo", "zero", "Boards"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(ErrorCodeOf([&] { ReadTextLines(dir / refused, 30, limits); }, 30),
              error_code::kBadFileMode);
    EXPECT_EQ(ErrorCodeOf([&] { CheckFileWithin(dir / refused, 30, limits); }, 30),
              error_code::kBadFileMode);
  }
  EXPECT_EQ(ErrorCodeOf([&] { CheckFileWithin(dir / "none", 30, limits); }, 30),
            error_code::kFileNotFound);
}

TEST_F(DosFilesTest, WriteReplacesTheExistingFileWithCrLfLinesKeepingItsMode) {
  const std::string existing = dir / "Boards/Node1/door.sys";
  // A file made anew gets its mode from its creation, so 0640 survives the replacement only if it
  // is carried over from the old file.
  ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
  WriteTextLines(dir.path() + "\\BOARDS\\NODE1\\DOOR.SYS", {"COM1:", "", "38400"}, 0);

  EXPECT_EQ(dir.Read("Boards/Node1/door.sys"), "COM1:\r\n\r\n38400\r\n");
  struct stat st;
  ASSERT_EQ(::stat(existing.c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing else (no temporary, no upper-case twin) is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Boards/Node1"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DosFilesTest, WriteCreatesAMissingFileAndFailsInAMissingDirectory) {
  WriteTextLines(dir / "NEW.TXT", {"a"}, 0);
  EXPECT_EQ(dir.Read("NEW.TXT"), "a\r\n");
  // The directory is what is missing, yet the code is kFileNotFound: ENOENT gives 53 whichever
  // component is absent. kPathNotFound is for a component that is no directory.
  EXPECT_EQ(ErrorCodeOf([&] { WriteTextLines(dir / "gone/X.TXT", {"a"}, 12); }, 12),
            error_code::kFileNotFound);
}

// A board that lets its door write the drop file but not the directory it lies in.
class ClosedDirectoryTest : public ::testing::Test {
 protected:
  // The temporary directory has to be opened as well as the file, or the unprivileged user could
  // not reach node inside it. The old text is 26 bytes and the new one 14, so a rewrite in place
  // that did not cut the file short would leave a tail.
  ClosedDirectoryTest() {
    testing::OpenToEveryone(dir.path());
    std::filesystem::create_directory(node);
    dir.Write("node/DOOR.SYS", "an older and longer text\r\n");
    testing::OpenToEveryone(file, 0666);
  }
  // Tells the two ways of writing apart: a rename over the name brings in another inode, while a
  // rewrite in place keeps the old one.
  ino_t Inode() const {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
  }
  // A count of 1 means that DOOR.SYS is alone, with no temporary left behind; the iterator skips
  // the dot entries.
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(node),
                                                  std::filesystem::directory_iterator()));
  }

  // Must stay the first member: node and file are built from it, and members are initialised in
  // the order of their declaration.
  TempDir dir;
  std::string node = dir / "node";
  std::string file = dir / "node/DOOR.SYS";
};

TEST_F(ClosedDirectoryTest, FileIsRewrittenInPlaceWhereNoTemporaryMayBeMade) {
  // Mode 0555 forbids new entries in the directory, while the file itself stays writable at 0666.
  testing::OpenToEveryone(node, 0555);
  const ino_t before = Inode();
  EXPECT_EQ(testing::RunWithoutPrivileges([&] {
              WriteTextLines(file, {"COM1:", "38400"}, 0);
            }),
            "");
  EXPECT_EQ(dir.Read("node/DOOR.SYS"), "COM1:\r\n38400\r\n");
  EXPECT_EQ(Inode(), before);
  EXPECT_EQ(Entries(), 1u);
}

// In a sticky directory anyone may add files, but only the owner of a file replace it.
TEST_F(ClosedDirectoryTest, FileIsCopiedOverInPlaceWhereTheRenameIsRefused) {
  // Without root the file and the writer would have the same user, and an owner may rename over
  // his own file even in a sticky directory.
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs a file of another user";
  testing::OpenToEveryone(node, 01777);
  const ino_t before = Inode();
  EXPECT_EQ(testing::RunWithoutPrivileges([&] {
              WriteTextLines(file, {"COM1:", "38400"}, 0);
            }),
            "");
  EXPECT_EQ(dir.Read("node/DOOR.SYS"), "COM1:\r\n38400\r\n");
  EXPECT_EQ(Inode(), before);
  EXPECT_EQ(Entries(), 1u);  // the temporary is gone
}

TEST_F(ClosedDirectoryTest, NeitherDirectoryNorFileWritableIsErrorSeventy) {
  testing::OpenToEveryone(node, 0555);
  testing::OpenToEveryone(file, 0444);
  // The failure comes back as text, so the BASIC code is put into the message of an ordinary
  // exception for the comparison below.
  const std::string failure = testing::RunWithoutPrivileges([&] {
    try {
      WriteTextLines(file, {"COM1:"}, 0);
    } catch (const BasicError& e) {
      throw std::runtime_error("error " + std::to_string(e.code));
    }
  });
  EXPECT_EQ(failure, "error 70");
  // The refused write must fail before it cuts the old file short.
  EXPECT_EQ(dir.Read("node/DOOR.SYS"), "an older and longer text\r\n");
}

// A drop file the sysop linked to where the board keeps it is written through the link.
TEST_F(DosFilesTest, WriteThroughALinkOfTheDoorsOwnUserKeepsTheLink) {
  std::filesystem::create_symlink(dir / "Boards/Node1/door.sys", dir / "link.sys");
  // kOwnersOnly follows this link because the process's own user made it. Without that argument a
  // link is refused, as the Replace row of PlantedLinkTest shows.
  WriteTextLines(dir / "link.sys", {"z"}, 0, Flush::kToDisk, Links::kOwnersOnly);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.sys"));
  EXPECT_EQ(dir.Read("Boards/Node1/door.sys"), "z\r\n");
}

// Another local user who may write the board's directory plants links at the names the
// door writes, to a file of the door's user (or, for a door run as root, of root's).
// Every way of writing a file refuses the link, names it, and leaves its target alone.
struct PlantedLinkCase {
  const char* name;
  std::function<void(const std::string& path)> write;
  bool othersLinksFollowed = false;  // a board's file: needs a link of another user's
  // Lets the test framework print a row by its name in failure messages.
  friend void PrintTo(const PlantedLinkCase& row, std::ostream* os) { *os << row.name; }
};

class PlantedLinkTest : public ::testing::TestWithParam<PlantedLinkCase> {
 protected:
  PlantedLinkTest() {
    testing::OpenToEveryone(dir.path());
    std::filesystem::create_directory(board);
    // Open to all and without the sticky bit, so the other user can add the link, and nothing but
    // the writing function's own check stands in the way.
    testing::OpenToEveryone(board, 0777);
    dir.Write("victim", "precious\n");
  }
  // The link, made by the other user (nobody, when the tests run as root).
  void Plant(const std::string& target) {
    ASSERT_EQ(testing::RunWithoutPrivileges([&] { std::filesystem::create_symlink(target, link); }),
              "");
  }

  TempDir dir;
  std::string board = dir / "board";
  std::string link = dir / "board/trva.log";
};

TEST_P(PlantedLinkTest, IsRefusedAndNothingIsWrittenThroughIt) {
  if (GetParam().othersLinksFollowed && !testing::RunningAsRoot())
    GTEST_SKIP() << "needs a second user to plant the link";
  // The dangling link covers opens that create: following it would make the file named made, even
  // though there is no victim to change.
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    // Takes away the link of the round before, which is expected to survive the write. Removing a
    // symbolic link leaves its target alone.
    std::filesystem::remove(link);
    Plant(dangling ? dir / "made" : dir / "victim");
    try {
      GetParam().write(link);
      ADD_FAILURE() << "written through the link";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code, error_code::kPathFileAccessError);
      EXPECT_NE(std::string(e.what()).find(link + ": is a symbolic link"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(dir.Read("victim"), "precious\n");
    EXPECT_FALSE(dir.Exists("made"));
    // A rename over the name would spare the target too but put a regular file in the link's
    // place; that also counts as a failure.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PlantedLinkTest,
    ::testing::Values(
        PlantedLinkCase{"Append", [](const std::string& p) { AppendTextLine(p, "$(evil)", 0); }},
        PlantedLinkCase{"Replace", [](const std::string& p) { WriteTextLines(p, {"x"}, 0); }},
        PlantedLinkCase{"ReplaceBytes", [](const std::string& p) { ReplaceFileBytes(p, "x", 0); }},
        PlantedLinkCase{"SharedFile",
                        [](const std::string& p) { SharedTextFile(p, 0).Replace("1"); }},
        PlantedLinkCase{"Records",
                        [](const std::string& p) {
                          // This mode does not create files, yet the dangling link must give the
                          // link's own error and not kFileNotFound, so the name itself has to be
                          // examined and not just its target.
                          RecordFile(p, 4, RecordFile::Mode::kReadWrite, 0).Write(1, "x");
                        }},
        PlantedLinkCase{"NewRecords",
                        [](const std::string& p) {
                          RecordFile(p, 4, RecordFile::Mode::kReadWriteCreate, 0).Write(1, "x");
                        }},
        // A board's file is written through a link only when the link is the door
        // user's or root's: this one is another user's.
        PlantedLinkCase{"BoardsFile",
                        [](const std::string& p) {
                          WriteTextLines(p, {"x"}, 0, Flush::kToDisk, Links::kOwnersOnly);
                        },
                        true},
        PlantedLinkCase{"BoardsRecords",
                        [](const std::string& p) {
                          RecordFile(p, 4, RecordFile::Mode::kReadWriteCreate, 0,
                                     Links::kOwnersOnly)
                              .Write(1, "x");
                        },
                        true}),
    testing::CaseName());

TEST_F(DosFilesTest, AppendCreatesAndAddsCrLfLines) {
  AppendTextLine(dir / "log.txt", "first", 0);
  // The upper-case name must find log.txt and add to it; a second file would leave just the first
  // line in the one read below.
  AppendTextLine(dir / "LOG.TXT", "second", 0);
  EXPECT_EQ(dir.Read("log.txt"), "first\r\nsecond\r\n");
}

TEST_F(DosFilesTest, RecordsAreWrittenPaddedAndExtendTheFile) {
  RecordFile file(dir / "recs.dat", 4, RecordFile::Mode::kReadWriteCreate, 9);
  EXPECT_EQ(file.Count(), 0);
  // Records count from 1, so record 2 starts at byte 4 of a still empty file. The gap before it
  // reads as zeros, and the 8 bytes make a count of 2.
  file.Write(2, "ab");
  EXPECT_EQ(file.Count(), 2);
  EXPECT_EQ(file.Read(1), std::string(4, '\0'));
  EXPECT_EQ(file.Read(2), std::string("ab\0\0", 4));
  // Text longer than the record is cut to 4 bytes, or the 5 and 6 would run into record 2.
  file.Write(1, "123456");
  EXPECT_EQ(file.Read(1), "1234");
  file.Sync();
  EXPECT_EQ(dir.Read("recs.dat"), std::string("1234ab\0\0", 8));

  EXPECT_EQ(ErrorCodeOf([&] { file.Read(3); }, 9), error_code::kInputPastEnd);
  // Record 0 is refused as a bad number, while record 3 of 2 has a valid number but lies past the
  // end.
  EXPECT_EQ(ErrorCodeOf([&] { file.Read(0); }, 9), error_code::kBadRecordNumber);
}

TEST_F(DosFilesTest, RecordFileOpenFailures) {
  using Mode = RecordFile::Mode;
  EXPECT_EQ(ErrorCodeOf([&] { RecordFile(dir / "none.dat", 4, Mode::kRead, 50); }, 50),
            error_code::kFileNotFound);
  // Opening for writing does not create the file; that takes kReadWriteCreate. The last check
  // confirms that neither failed open left one behind.
  EXPECT_EQ(ErrorCodeOf([&] { RecordFile(dir / "none.dat", 4, Mode::kReadWrite, 50); }, 50),
            error_code::kFileNotFound);
  EXPECT_EQ(ErrorCodeOf([&] { RecordFile(dir / "Boards", 4, Mode::kRead, 50); }, 50),
            error_code::kPathFileAccessError);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.dat"));
}

// The codes are written as plain numbers, so a changed constant in error_code cannot slip by here.
// Several errno values share a code: EACCES and EROFS give 70, EIO and EMFILE give 57.
TEST(ErrorCodeFromErrnoTest, MapsToBasicCodes) {
  EXPECT_EQ(ErrorCodeFromErrno(ENOENT), 53);
  EXPECT_EQ(ErrorCodeFromErrno(ENOTDIR), 76);
  EXPECT_EQ(ErrorCodeFromErrno(EACCES), 70);
  EXPECT_EQ(ErrorCodeFromErrno(EROFS), 70);
  EXPECT_EQ(ErrorCodeFromErrno(ENOSPC), 61);
  EXPECT_EQ(ErrorCodeFromErrno(EISDIR), 75);
  EXPECT_EQ(ErrorCodeFromErrno(EEXIST), 58);
  EXPECT_EQ(ErrorCodeFromErrno(EBUSY), 68);
  EXPECT_EQ(ErrorCodeFromErrno(EIO), 57);
  EXPECT_EQ(ErrorCodeFromErrno(EMFILE), 57);
}

}  // namespace
}  // namespace trivarch
