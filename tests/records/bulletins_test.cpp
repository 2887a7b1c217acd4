// The pyramid and standings bulletins, byte for byte.
#include "records/bulletins.h"

#include <gtest/gtest.h>

#include "game/roster_screens.h"
#include "records/roster_fixture.h"
#include "tests/support/text.h"

namespace trivarch {
namespace {

using testing::Repeated;

// Ten columns wide, the width of a pyramid cell. In these tests a block label marks a place nobody
// holds: the ANSI pyramid prints it as it stands, while the plain one shows ten underscores
// instead.
const std::string kBlocks = Repeated("\xDB", 10);
const std::string kH5 = Repeated("\xC4", 5), kH4 = Repeated("\xC4", 4), kH10 = Repeated("\xC4", 10);
const std::string kReset = "\x1b[0;37m";

// Place 1 is the top of the pyramid. The label passed in must already be ten columns wide, as "  A
// LEE   " is, because the expected lines put it into a cell without padding it.
PyramidLabels OnlyTopPlace(const std::string& top) {
  PyramidLabels labels;
  labels.fill(kBlocks);
  labels[1] = top;
  return labels;
}

// The rule above pyramid row `row`, which has `row` cells. A row starts six columns left of the
// one above and a cell takes 5 + 1 + 4 columns, so each "\xC1" lands under an upright of the upper
// row. For row 2 that is columns 36 and 47, counted from 0, where the top box has its sides.
std::string Border(int row) {
  std::string line = std::string(6 * (7 - row), ' ') + "\xDA";
  // The first cell gets no "\xC2" in front, since the corner already stands in that column.
  for (int cell = 0; cell < row; ++cell) line += (cell ? "\xC2" : "") + kH5 + "\xC1" + kH4;
  return line + "\xBF";
}

TEST(PyramidBulletinLinesTest, AnsiPyramidWithOnePlayerAtTheTop) {
  const auto lines = AnsiPyramidLines(OnlyTopPlace("  J SMITH "), false);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "\x1b[40m\x1b[2J\x1b[H");
  EXPECT_EQ(lines[1], "\x1b[0;1;36m" + std::string(30, ' ') + "    Corvane Presents");
  EXPECT_EQ(lines[2], "\x1b[0;1;37m" + std::string(34, ' ') + "    Trivarch");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4],
            kReset + std::string(36, ' ') + "\xDA" + kH10 + "\xBF" + std::string(31, ' '));
  // The top label alone carries the blink attribute, 5. The reset after a label keeps its colour
  // off the upright that follows, here and in the coloured rows below.
  EXPECT_EQ(lines[5], std::string(36, ' ') + "\xB3\x1b[0;1;37;5m  J SMITH " + kReset + "\xB3");
  EXPECT_EQ(lines[6], kReset + Border(2) + std::string(26, ' '));
  EXPECT_EQ(lines[7], std::string(30, ' ') + "\xB3" +
                          Repeated("\x1b[0;1;31m" + kBlocks + kReset + "\xB3", 2));
  EXPECT_EQ(lines[9], std::string(24, ' ') + "\xB3" +
                          Repeated("\x1b[0;1;36m" + kBlocks + kReset + "\xB3", 3));
  EXPECT_EQ(lines[11], std::string(18, ' ') + "\xB3" +
                           Repeated("\x1b[0;1;32m" + kBlocks + kReset + "\xB3", 4));
  EXPECT_EQ(lines[13], std::string(12, ' ') + "\xB3" +
                           Repeated("\x1b[0;1;33m" + kBlocks + kReset + "\xB3", 5));
  EXPECT_EQ(lines[15],
            std::string(6, ' ') + "\xB3" + Repeated("\x1b[0;1;35m" + kBlocks + kReset + "\xB3", 6));
  EXPECT_EQ(lines[14], Border(6) + std::string(5, ' '));
  EXPECT_EQ(lines[16], Border(7));
  for (int line : {6, 8, 10, 12}) EXPECT_EQ(lines[line].size() - (line == 6 ? 7 : 0), 79u) << line;
  EXPECT_EQ(lines[14].size(), 78u);
  EXPECT_EQ(lines[16].size(), 78u);
  EXPECT_EQ(lines[17], "\xB3" + Repeated(kBlocks + "\xB3", 7));
  EXPECT_EQ(lines[18], "\xC0" + kH10 + Repeated("\xC1" + kH10, 6) + "\xD9");
  EXPECT_EQ(lines[18].size(), 78u);
  EXPECT_EQ(lines[19],
            "\x1b[0;1;32m" + std::string(24, ' ') + "Have you tried your luck lately?" + kReset);
}

TEST(PyramidBulletinLinesTest, PlainPyramidShowsEmptyPlacesAsUnderscores) {
  const auto lines = PlainPyramidLines(OnlyTopPlace("  J SMITH "), false);
  ASSERT_EQ(lines.size(), 19u);
  const std::string empty(10, '_');
  // Plain refers to the cells only: this bulletin too clears the screen first and ends with a
  // reset.
  EXPECT_EQ(lines[0], "\x1b[40m\x1b[2J\x1b[H");
  EXPECT_EQ(lines[1], std::string(30, ' ') + "    Corvane Presents");
  EXPECT_EQ(lines[2], std::string(34, ' ') + "    Trivarch");
  EXPECT_EQ(lines[4], std::string(35, ' ') + "  J SMITH ");
  EXPECT_EQ(lines[6], std::string(30, ' ') + empty + " " + empty);
  EXPECT_EQ(lines[8], std::string(24, ' ') + empty + Repeated(" " + empty, 2));
  EXPECT_EQ(lines[10], std::string(18, ' ') + empty + Repeated(" " + empty, 3));
  EXPECT_EQ(lines[12], std::string(12, ' ') + empty + Repeated(" " + empty, 4) + " ");
  // The indents keep no constant step: they run 35, 30, 24, 18, 12, 8 and 2 columns, so they are
  // spelled out here and cannot be taken from Border.
  EXPECT_EQ(lines[14], std::string(8, ' ') + empty + Repeated(" " + empty, 5));
  EXPECT_EQ(lines[16], "  " + empty + Repeated(" " + empty, 6));
  EXPECT_EQ(lines[16].size(), 78u);
  for (int line : {3, 5, 7, 9, 11, 13, 15, 17}) EXPECT_EQ(lines[line], "") << line;
  EXPECT_EQ(lines[18], std::string(24, ' ') + "Have you tried your luck lately?" + kReset);
}

TEST(PyramidBulletinLinesTest, FemaleTopPlayerNamesTheOtherBoard) {
  const auto labels = OnlyTopPlace("  A LEE   ");
  // The flag changes the title's column as well as its text: this title starts at column 36, the
  // other at 38 (34 blanks, then four more).
  EXPECT_EQ(AnsiPyramidLines(labels, true)[2], "\x1b[0;1;37m" + std::string(36, ' ') + "Trivessa");
  EXPECT_EQ(PlainPyramidLines(labels, true)[2], std::string(36, ' ') + "Trivessa");
}

// The lines a standings writer hands out for these players.
template <typename Writer>
std::vector<std::string> StandingsOf(Writer write, const std::vector<Standing>& players,
                                     bool femaleTop, const LocalTime& now) {
  std::vector<std::string> lines;
  // Ranks count from 1, so rank 1 is players[0]. The checked at() throws if a writer asks for rank
  // 0 or goes past the count, instead of reading stray memory.
  const StandingsList list{.count = static_cast<int32>(players.size()),
                           .at = [&](int32 rank) { return players.at(rank - 1); }};
  // Each line arrives as a view, so it is copied into a string that outlives the callback.
  write(list, femaleTop, now, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(StandingsLinesTest, NamesDottedToSixtyAndPointsRightAlignedInTen) {
  const std::vector<Standing> players = {{"ANN LEE", 1500},
                                         {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", 800},
                                         {"BOB", 0},
                                         {"BIG", 2147483647},
                                         {"LOW", -25}};
  // One-digit hour, minute and second show that the stamp pads them to two digits.
  const LocalTime now{.year = 2026, .month = 12, .day = 22, .hour = 9, .minute = 5, .second = 7};

  const auto plain = StandingsOf(PlainStandingsLines, players, false, now);
  ASSERT_EQ(plain.size(), 8u);
  EXPECT_EQ(plain[0], std::string(28, ' ') + "Trivarch Point Standing");
  EXPECT_EQ(plain[1], std::string(26, ' ') + "As of 12-22-2026 at 09:05:07");
  EXPECT_EQ(plain[2], "");
  EXPECT_EQ(plain[3], "ANN LEE " + std::string(52, '.') + "      1500");
  // The longest name here: 30 letters, one blank and 29 dots still make 60 columns before the
  // points.
  EXPECT_EQ(plain[4], "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD " + std::string(29, '.') + "       800");
  EXPECT_EQ(plain[5], "BOB " + std::string(56, '.') + "         0");
  EXPECT_EQ(plain[6], "BIG " + std::string(56, '.') + "2147483647");  // its leading blank lost
  EXPECT_EQ(plain[7], "LOW " + std::string(56, '.') + "       -25");
  for (std::size_t i = 3; i < plain.size(); ++i) EXPECT_EQ(plain[i].size(), 70u);

  const auto ansi = StandingsOf(AnsiStandingsLines, players, true, now);
  ASSERT_EQ(ansi.size(), 9u);
  EXPECT_EQ(ansi[0], "\x1b[0;1;36m" + std::string(28, ' ') + "Trivessa Point Standing");
  EXPECT_EQ(ansi[1], "\x1b[0;1;33m" + std::string(26, ' ') + "As of 12-22-2026 at 09:05:07");
  EXPECT_EQ(ansi[2], "");
  EXPECT_EQ(ansi[3], "\x1b[0;1;37mANN LEE " + std::string(52, '.') + "\x1b[0;1;34m      1500");
  // An extra line after the five players, so that the blue of the last points does not carry on
  // past the listing.
  EXPECT_EQ(ansi[8], kReset);
}

// The last line gets its CR LF too, and an empty line becomes a bare CR LF.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

class BuildBulletinsTest : public testing::RosterTest {
 protected:
  std::string FileBytes(const std::string& name) { return dir_.Read(name); }
};

TEST_F(BuildBulletinsTest, PyramidModeWritesBothPyramidsFromAFreshLoad) {
  WriteRoster({Player(1, "JOHN", "SMITH", 1, 0, "F")});
  // Set beforehand so that the check after the call means something: it can only read false if the
  // call cleared it.
  roster.state.rosterCreated = true;

  BuildBulletins(door.output(), door.clock(), roster, settings);
  EXPECT_FALSE(roster.state.rosterCreated);
  EXPECT_EQ(roster.ranking[1].fullName, "JOHN SMITH");
  EXPECT_NE(ScreenRow(10).find("Please wait while I build the Bulletin!"), std::string::npos);
  // The expected bytes come from the same line functions, whose content the tests above pin. What
  // is checked here is which labels and title flag reach them, the file names and the line ends.
  EXPECT_EQ(FileBytes("PYRAMIDG.TXT"), FileOf(AnsiPyramidLines(OnlyTopPlace("  J SMITH "), true)));
  EXPECT_EQ(FileBytes("PYRAMID.TXT"), FileOf(PlainPyramidLines(OnlyTopPlace("  J SMITH "), true)));
  // Without PointsMode no standings are written.
  EXPECT_FALSE(DosFileExists(dir_ / "STANDING.TXT"));
  EXPECT_FALSE(DosFileExists(dir_ / "STANDNGG.TXT"));
}

TEST_F(BuildBulletinsTest, PointsModeListsThePlayersByPoints) {
  settings.PointsMode = true;
  // The points are out of record order (1500, 0, 800), so the listing must put record 3 ahead of
  // record 2. Record 2 is the one marked "F" but does not lead, so the title stays that of a male
  // top player.
  WriteRoster({Player(1, "ANN", "LEE", 0, 1500), Player(2, "BOB", "RAY", 0, 0, "F"),
               Player(3, "CY", "DEE", 0, 800)});
  td_.clock.Set({.year = 2026, .month = 12, .day = 22, .hour = 23, .minute = 59, .second = 58});

  BuildBulletins(door.output(), door.clock(), roster, settings);
  const std::string plain = FileBytes("STANDING.TXT");
  const std::string expected = std::string(28, ' ') + "Trivarch Point Standing\r\n" +
                               std::string(26, ' ') + "As of 12-22-2026 at 23:59:58\r\n\r\n" +
                               "ANN LEE " + std::string(52, '.') + "      1500\r\n" + "CY DEE " +
                               std::string(53, '.') + "       800\r\n" + "BOB RAY " +
                               std::string(52, '.') + "         0\r\n";
  EXPECT_EQ(plain, expected);
  const std::string ansi = FileBytes("STANDNGG.TXT");
  // Nine bytes: the 7 of the reset and the CR LF that ends its line.
  EXPECT_EQ(ansi.substr(ansi.size() - 9), "\x1b[0;37m\r\n");
  // Points mode writes the pyramid as well, with places taken from the points: second and third
  // share row 2. The six blanks between the names are three that pad the first label, one
  // separator and two that open the next label.
  EXPECT_NE(FileBytes("PYRAMID.TXT").find(std::string(30, ' ') + "  C DEE      B RAY   \r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace trivarch
