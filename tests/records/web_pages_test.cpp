/*
 * Checks the way from roster and bulletin screens to the web files, from the small parts up to the
 * whole. First come the conversion of an ANSI screen to HTML, the escaping of names for HTML and
 * JSON, and the ISO forms of times and dates. The last tests run BuildBulletins on a roster in a
 * temporary directory and read the results back from disk. What it writes there depends on the web
 * directory set in the call, which may be usable, missing or not set.
 */
#include "records/web_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/roster_screens.h"
#include "platform/dos_files.h"
#include "records/ansi_html.h"
#include "records/bulletins.h"
#include "records/web_files.h"
#include "records/web_standings.h"
#include "records/web_text.h"
#include "tests/records/roster_fixture.h"

namespace trivarch {
namespace {

// The classes use DOS colour numbers, not ANSI ones: bold adds 8, so bold 37 is f15 and bold 31,
// which is DOS red 4, becomes f12. Blinking adds k until the next reset. The last row gets its
// line end although the input has none.
TEST(AnsiScreenHtmlTest, CellsComeOutAsRunsOfTheirColourWithTheirGlyphs) {
  const std::string html = AnsiScreenHtml("\x1b[0;1;37;5mA<\x1b[0;37m\xB3\xDB\r\n\x1b[0;1;31m&");
  EXPECT_EQ(html,
            "<pre class=\"ansi\"><span class=\"f15 b0 k\">A&lt;</span>"
            "<span class=\"f7 b0\">│█</span>\n<span class=\"f12 b0\">&amp;</span>\n</pre>");
}

// The bulletin starts with a clear screen; some boards' screens home the cursor after it
// as well. The page is the same either way.
TEST(AnsiScreenHtmlTest, ThePyramidRendersAlikeAfterEitherClearScreen) {
  PyramidLabels labels;
  for (int place = 1; place <= kPyramidPlaces; ++place) labels[place] = "  PLAYER  ";
  std::vector<std::string> lines = AnsiPyramidLines(labels, false);
  std::string rest;
  for (std::size_t i = 1; i < lines.size(); ++i) rest += lines[i] + "\r\n";
  const std::string plain = AnsiScreenHtml("\x1b[40m\x1b[2J\r\n" + rest);
  const std::string homed = AnsiScreenHtml("\x1b[40m\x1b[2J\x1b[H\r\n" + rest);
  EXPECT_EQ(plain, homed);
  // The line end after the clear screen has to come out as an empty first row. Position 0 makes
  // sure that nothing stands before it.
  EXPECT_EQ(plain.find("<pre class=\"ansi\">\n<span class=\"f11 b0\">"), 0u) << plain.substr(0, 80);
}

// The ampersands written by the escaping must not be escaped again. JSON also gets codes for the
// angle brackets and the ampersand, beyond what its syntax asks for. In a shown name the escape
// character turns into one space and the spaces at the end are dropped.
TEST(WebTextTest, RosterTextIsEscapedForHtmlAndJson) {
  EXPECT_EQ(HtmlEscaped("<script>\"a\" & 'b'</script>"),
            "&lt;script&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/script&gt;");
  EXPECT_EQ(JsonQuoted("<b>\"q\\\"\t&"), R"("\u003cb\u003e\"q\\\"\u0009\u0026")");
  // CP437 box characters become their UTF-8 glyphs; control characters are blanked.
  EXPECT_EQ(ShownName("\xC9\xCD\xBB A\x1b[2J   "), "╔═╗ A [2J");
}

// The offset is in minutes and its sign covers both parts: -570 is 9 hours 30 west, so -09:30. A
// six-digit stamp gives an empty date if it is all zeros, has month 13, is too short or contains a
// space; year 99 belongs to 1999, year 26 to 2026.
TEST(WebStandingsTest, StampsAndDatesInIsoForm) {
  EXPECT_EQ(IsoTimestamp({2026, 12, 30, 9, 5, 7}, 60), "2026-12-30T09:05:07+01:00");
  EXPECT_EQ(IsoTimestamp({2026, 7, 1, 23, 0, 0}, -570), "2026-07-01T23:00:00-09:30");
  const std::vector<std::pair<std::string, std::string>> dates = {{"261230", "2026-12-30"},
                                                                  {"991231", "1999-12-31"},
                                                                  {"000000", ""},
                                                                  {"261301", ""},
                                                                  {"2612", ""},
                                                                  {"26 230", ""}};
  for (const auto& [stamp, date] : dates) EXPECT_EQ(IsoDateOfStamp(stamp), date) << stamp;
}

class WebFilesTest : public testing::RosterTest {
 protected:
  // This names the directory without creating it; a test that needs it makes it first.
  std::string WebDir() { return dir_.path() + "/web"; }
  std::string ErrorLog() { return dir_.Read("TESSEL.ERR"); }
};

TEST_F(WebFilesTest, EveryRebuildOfTheBulletinsWritesTheWebFiles) {
  std::filesystem::create_directory(WebDir());
  call.WebDirectory = WebDir();
  call.BoardName = "Night <Owl>";
  // The name holds characters special to HTML and JSON. The label shortens it to its first
  // character and the last name, so even a lone "<" has to be escaped.
  WriteRoster({Player(1, "<SCRIPT>", "X\"Y", 1, 0, "F"), Player(2, "ANN", "LEE", 2)});

  BuildBulletins(door.output(), door.clock(), roster, settings);
  const std::string json = ReadWholeFile(WebDir() + "/standings.json", 0);
  EXPECT_NE(json.find(R"("board":"Night \u003cOwl\u003e","game":"Trivessa")"), std::string::npos);
  EXPECT_NE(json.find(R"("name":"\u003cSCRIPT\u003e X\"Y","label":"\u003c X\"Y")"),
            std::string::npos);
  for (const char* page : {"/index.html", "/pyramid.html"}) {
    const std::string html = ReadWholeFile(WebDir() + page, 0);
    EXPECT_EQ(html.find("<SCRIPT>"), std::string::npos) << page;
    EXPECT_NE(html.find("&lt; X&quot;Y"), std::string::npos) << page;
  }
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(WebFilesTest, AWebDirectoryThatCannotBeWrittenIsLoggedAndTheCallGoesOn) {
  // The parent directory is missing too, so no web file can be written. The text bulletin must
  // still appear, and the log must hold a line for each of the three places below.
  call.WebDirectory = WebDir() + "/missing";
  WriteRoster({Player(1, "ANN", "LEE", 1)});

  BuildBulletins(door.output(), door.clock(), roster, settings);
  EXPECT_TRUE(DosFileExists(dir_ / "PYRAMID.TXT"));
  const std::string log = ErrorLog();
  for (const int place : {446, 447, 448})
    EXPECT_NE(log.find(DoorShutdown::ErrorLogLine(53, place, td_.clock.Now())), std::string::npos)
        << log;
}

// The board's own directory is searched, as that is where the bulletins go and where web files
// without a directory of their own might land.
TEST_F(WebFilesTest, NoWebDirectoryNoWebFiles) {
  WriteRoster({Player(1, "ANN", "LEE", 1)});
  BuildBulletins(door.output(), door.clock(), roster, settings);
  EXPECT_FALSE(DosFileExists(dir_ / "standings.json"));
  EXPECT_FALSE(DosFileExists(dir_ / "index.html"));
}

}  // namespace
}  // namespace trivarch
