// The two directories the door's files are named from: names joined to a directory,
// and the board directory of a configuration file.
#include "platform/board_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace trivarch {
namespace {

// A name that starts with a slash or a backslash counts as absolute and comes back as written.
// C:\QUIZ/cat3.dat starts with neither, so it goes under the directory like any relative name.
TEST(BoardDirectoryTest, RelativeNamesAreJoinedAbsoluteAndEmptyOnesKept) {
  struct Case {
    const char* dir;
    const char* name;
    const char* path;
  };
  for (const Case& c : {
           Case{"", "PLAYERS.DAT", "PLAYERS.DAT"},  // the working directory: as written
           Case{"", "quiz/cat3.dat", "quiz/cat3.dat"},
           Case{"/bbs/trivia", "PLAYERS.DAT", "/bbs/trivia/PLAYERS.DAT"},
           Case{"/bbs/trivia/", "PLAYERS.DAT", "/bbs/trivia/PLAYERS.DAT"},
           Case{"/bbs/trivia", "C:\\QUIZ/cat3.dat", "/bbs/trivia/C:\\QUIZ/cat3.dat"},
           Case{"/bbs/trivia", "/srv/quiz/cat1.dat", "/srv/quiz/cat1.dat"},
           Case{"/bbs/trivia", "\\BBS\\DOOR.SYS", "\\BBS\\DOOR.SYS"},
           Case{"/bbs/trivia", "", ""},
           Case{"/", "trva.log", "/trva.log"},
       }) {
    // The join adds a slash only where the directory lacks one: /bbs/trivia and /bbs/trivia/ give
    // the same path, and / gives /trva.log with one slash.
    EXPECT_EQ(BoardDirectory(c.dir).PathOf(c.name), c.path) << c.dir << " + " << c.name;
  }
}

TEST(BoardDirectoryTest, AConfigurationsDirectoryIsTakenInFullFromWhereItIsNamed) {
  const testing::TempDir dir;
  // Made in mixed case, so the all-lower and all-upper spellings below can match only by ignoring
  // case.
  std::filesystem::create_directories(dir / "Boards/Trivia");
  const BoardDirectory start(dir.path());
  EXPECT_EQ(start.OfFile("trivarch.cfg"), start) << "no directory part: the same directory";
  EXPECT_EQ(start.OfFile("boards/trivia/trivarch.cfg").path(), dir / "Boards/Trivia")
      << "matched the DOS way";
  EXPECT_EQ(start.OfFile("BOARDS\\.\\TRIVIA\\trivarch.cfg").path(), dir / "Boards/Trivia");
  EXPECT_EQ(start.OfFile("/etc/trivarch/trivarch.cfg").path(), "/etc/trivarch");

  // The empty directory stays empty for a bare name; a directory part such as sub turns it into a
  // full path.
  EXPECT_EQ(BoardDirectory().OfFile("trivarch.cfg"), BoardDirectory());
  EXPECT_EQ(BoardDirectory().OfFile("sub/trivarch.cfg").path(),
            (std::filesystem::current_path() / "sub").string())
      << "from the working directory, named in full";
  EXPECT_EQ(BoardDirectory::WorkingDirectory().path(), std::filesystem::current_path().string());
}

}  // namespace
}  // namespace trivarch
