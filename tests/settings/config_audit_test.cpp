// Reading the configuration with line numbers, and the two faults that must stop a
// board: lines shifted by one left out or one too many, and two settings naming one file.
#include "settings/config_audit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace trivarch::testing {
namespace {

// A valid configuration of 29 lines: four for the framework, then 25 settings. Meaning depends on
// position alone, so line n is element n - 1, and the tests make their faulty versions by
// removing, adding or changing lines of a copy.
const std::vector<std::string> kGoodLines = {"DOOR.SYS",
                                             "Demo BBS",
                                             "Demo",
                                             "Sysop",  // 1-4
                                             "Trivarch",
                                             "PLAYERS.DAT",
                                             "PYRAMID.TXT",
                                             "PYRAMID.ANS",
                                             "STANDING.TXT",  // 5-9
                                             "STANDING.ANS",
                                             "Y",
                                             "3",
                                             "N",
                                             "3",
                                             "N",
                                             "Y",
                                             "N",
                                             "N",
                                             "N",
                                             "1000",
                                             "Y",  // 10-21
                                             "100",
                                             "N",
                                             "QUESTION.DAT",
                                             "NEWQUES.TXT",
                                             "Y",
                                             "N",
                                             "0",
                                             "Y"};  // 22-29

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The line is counted from 1, as in the messages, and must lie between 1 and 29, or the erase
// would go outside the vector.
std::vector<std::string> Without(int line) {
  std::vector<std::string> lines = kGoodLines;
  lines.erase(lines.begin() + (line - 1));
  return lines;
}

TEST(ConfigLinesTest, ValuesCarryTheirLinesAndSettings) {
  const ConfigValues good = ReadConfigValues(Join(kGoodLines));
  ASSERT_EQ(good.values.size(), 29u);
  EXPECT_EQ(good.values[5].line, 6);
  EXPECT_STREQ(good.values[5].info->name, "RosterFile");
  EXPECT_STREQ(good.values[28].info->name, "AllowEntry");
  EXPECT_EQ(good.extraItems, 0);

  // Two items on one line are two settings; a GTUSER.BBS board has two lines more.
  std::vector<std::string> lines = kGoodLines;
  // The drop file is recognised despite its path and lower case, which raises the framework lines
  // from four to six and moves the first setting to element 6.
  lines[0] = "c:\\bbs\\gtuser.bbs";
  lines.insert(lines.begin() + 4, {"2", "1"});
  lines[6] = "Trivarch, the game";
  const ConfigValues gtuser = ReadConfigValues(Join(lines) + "\r\n");
  EXPECT_EQ(gtuser.frameworkLineCount, 6);
  EXPECT_STREQ(gtuser.values[4].info->name, "ComPort");
  EXPECT_EQ(gtuser.values[7].value, "the game");
  EXPECT_EQ(gtuser.values[7].line, 7);
  EXPECT_STREQ(gtuser.values[7].info->name, "RosterFile");
  EXPECT_EQ(gtuser.extraItems, 1);  // the last line, pushed past the 25th setting

  // A file that ends early gives just the values it has, without filling up the rest, and plain
  // line feeds are accepted too.
  EXPECT_EQ(ReadConfigValues("DOOR.SYS\nBBS\n").values.size(), 2u);
}

TEST(ConfigAuditTest, FindsLinesShiftedByOneMissingOrOneTooMany) {
  EXPECT_EQ(FindLineShift(ReadConfigValues(Join(kGoodLines)).values), std::nullopt);
  // One wrong value is not a shift.
  std::vector<std::string> oneWrong = kGoodLines;
  oneWrong[10] = "maybe";
  EXPECT_EQ(FindLineShift(ReadConfigValues(Join(oneWrong)).values), std::nullopt);

  struct Case {
    std::vector<std::string> lines;
    bool missing;
    // The lines between which the fault must lie. They can be some way apart, because a shift
    // shows only where a value no longer suits its setting.
    int first, last;
  };
  std::vector<std::string> doubled = kGoodLines;
  doubled.insert(doubled.begin() + 12, "3");  // line 13 repeats line 12
  const Case cases[] = {
      // The sysop's last name left out: names and file names fit either way, so the
      // first value that gives the shift away is LogActivity's, on line 10.
      {Without(4), true, 0, 10},
      // LogActivity (line 11) left out: Chances' 3 now stands on line 11.
      {Without(11), true, 10, 11},
      {Without(24), true, 23, 25},
      {doubled, false, 12, 13},
  };
  for (const Case& c : cases) {
    const std::optional<LineShift> shift = FindLineShift(ReadConfigValues(Join(c.lines)).values);
    ASSERT_TRUE(shift.has_value()) << c.first;
    EXPECT_EQ(shift->lineMissing, c.missing) << c.first;
    EXPECT_EQ(shift->firstLine, c.first);
    EXPECT_EQ(shift->lastLine, c.last);
  }
  EXPECT_NE(DescribeLineShift({true, 10, 10, 6})
                .find("a line seems to be missing between line "
                      "10 and line 10"),
            std::string::npos);
}

TEST(ConfigAuditTest, FindsTwoSettingsNamingOneFile) {
  TempDir dir;
  dir.Write("PLAYERS.DAT", "");
  // A hard link gives one file a second name that looks unrelated, so comparing names cannot find
  // this clash; the files themselves have to be compared.
  ASSERT_EQ(::link((dir / "PLAYERS.DAT").c_str(), (dir / "ALIAS.DAT").c_str()), 0);
  GameSettings s;
  s.RosterFile = "PLAYERS.DAT";
  s.PyramidBulletin = "players.dat";  // the DOS-style lookup finds the roster
  s.PyramidBulletinAnsi = dir / "ALIAS.DAT";
  s.StandingsBulletin = "MISSING";
  // Neither the directory sub nor the file exists, so the path has to be resolved as text, and
  // without regard to case, to meet the fixed nextques.dat.
  s.StandingsBulletinAnsi = "sub/../NEXTQUES.DAT";
  s.QuestionFile = "Q.DAT";
  s.NewQuestionFile = "";

  std::vector<NamedFile> files = FilesOfSettings(s, "DOOR.SYS", 4);
  const std::vector<NamedFile> fixed = FixedFiles();
  files.insert(files.end(), fixed.begin(), fixed.end());
  // Clashes are reported in pairs. Three settings share the roster file, which gives 6 with 7, 6
  // with 8 and 7 with 8; the question pointer adds a fourth. The file is shown under the name used
  // by the second of the pair.
  const std::vector<FileClash> clashes = FindFileClashes(files, BoardDirectory(dir.path()));
  std::vector<std::string> found;
  for (const FileClash& c : clashes) found.push_back(DescribeFileClash(c));
  EXPECT_EQ(found, (std::vector<std::string>{
                       "line 6 (RosterFile) and line 7 (PyramidBulletin) name one file, "
                       "players.dat: the door would overwrite one with the other",
                       "line 6 (RosterFile) and line 8 (PyramidBulletinAnsi) name one file, " +
                           dir / "ALIAS.DAT" + ": the door would overwrite one with the other",
                       "line 7 (PyramidBulletin) and line 8 (PyramidBulletinAnsi) name one file, " +
                           dir / "ALIAS.DAT" + ": the door would overwrite one with the other",
                       "line 10 (StandingsBulletinAnsi) and the question pointer nextques.dat "
                       "name one file, nextques.dat: the door would overwrite one with the other",
                   }));
}

}  // namespace
}  // namespace trivarch::testing
