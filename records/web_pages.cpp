/*
 * Builds the two HTML pages from ranked standings and hands them to a line sink. PyramidPage and
 * IndexPage each put a head, a title, the pyramid block and the build time together as strings,
 * which Lines cuts into single lines; the index adds a table, one row per player, and the script
 * that sorts it. Nothing is kept between calls. The small builders return finished HTML, except
 * Title, whose plain text still has to be escaped where it is used.
 */
#include "records/web_pages.h"

#include <string_view>
#include <vector>

#include "platform/text.h"
#include "records/ansi_html.h"
#include "records/bulletins.h"
#include "records/web_text.h"

namespace trivarch {

namespace {

// Ends in a line feed, so a page can append rules of its own; a later rule for the same selector
// wins, which is how PyramidPage changes the body colours.
constexpr std::string_view kPageCss =
    "body{margin:0;padding:1em;background:#111;color:#ddd;"
    "font-family:system-ui,sans-serif;line-height:1.4}\n"
    "a{color:#5ff}h1{font-size:1.4em;margin:0 0 .2em}\n"
    "caption{text-align:left;padding:.2em 0}\n"
    "@media (max-width:30em){th,td{padding:.2em .3em}}\n"
    ".screen{overflow-x:auto;max-width:100%}\n"
    "table{border-collapse:collapse;margin-top:1em;min-width:min(40em,100%)}\n"
    "th,td{padding:.25em .6em;border-bottom:1px solid #333;text-align:left}\n"
    "td.n,th.n{text-align:right}th{position:sticky;top:0;background:#222}\n"
    "th button{all:inherit;cursor:pointer;padding:0;text-decoration:underline dotted}\n"
    ".table{overflow-x:auto}\n";

// Sorts the table by the column whose heading is clicked (again: the other way). Each
// cell's data-v (a number or text) is what it sorts by; without script the table stays
// in rank order.
constexpr std::string_view kSortScript = R"(
(function () {
  var table = document.getElementById("standings");
  var heads = table.tHead.rows[0].cells;
  Array.prototype.forEach.call(heads, function (th, column) {
    var button = document.createElement("button");
    button.type = "button";
    button.textContent = th.textContent;
    th.textContent = "";
    th.appendChild(button);
    button.addEventListener("click", function () {
      var up = th.getAttribute("aria-sort") !== "ascending";
      Array.prototype.forEach.call(heads, function (h) { h.removeAttribute("aria-sort"); });
      th.setAttribute("aria-sort", up ? "ascending" : "descending");
      var body = table.tBodies[0];
      var rows = Array.prototype.slice.call(body.rows);
      var numeric = th.classList.contains("n");
      rows.sort(function (a, b) {
        var x = a.cells[column].getAttribute("data-v"), y = b.cells[column].getAttribute("data-v");
        var order = numeric ? Number(x) - Number(y) : x.localeCompare(y);
        return up ? order : -order;
      });
      rows.forEach(function (row) { body.appendChild(row); });
    });
  });
})();
)";

// Takes the title as plain text and escapes it here; passing one already escaped would show its
// references literally. The screen's own styles follow the page's, so they win where both set the
// same thing with equal weight.
std::string PageHead(const std::string& title, std::string_view css) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         // No icon: a browser would otherwise ask the server for one that is not there.
         "<link rel=\"icon\" href=\"data:,\">\n"
         "<title>" +
         HtmlEscaped(title) + "</title>\n<style>\n" + std::string(css) +
         std::string(AnsiScreenCss()) + "</style>\n</head>\n<body>\n";
}

// The lines are joined with CR LF and converted in a single call, as one screen rather than as
// separate lines.
std::string PyramidBlock(const WebStandings& s) {
  std::string ansi;
  for (const std::string& line : AnsiPyramidLines(s.labels, s.femaleTop)) ansi += line + "\r\n";
  return "<div class=\"screen\">" + AnsiScreenHtml(ansi) + "</div>\n";
}

// The datetime attribute carries the UTC offset for programs, while the visible text gives the
// board's local date and time without it.
std::string BuiltLine(const WebStandings& s) {
  const LocalTime& t = s.board.builtAt;
  return "<p>Rebuilt <time datetime=\"" + IsoTimestamp(t, s.board.utcOffsetMinutes) + "\">" +
         t.MmDdYyyy() + " at " + t.HhMmSs() + "</time>.</p>\n";
}

// Returns unescaped text, because PageHead escapes the title itself and the heading is escaped by
// the page. A board whose shown name is empty gets no " on " at the end.
std::string Title(const WebStandings& s, std::string_view what) {
  const std::string board = ShownName(s.board.name);
  return Trim(BulletinBoardName(s.femaleTop)) + std::string(what) +
         (board.empty() ? "" : " on " + board);
}

// The sort key is kept apart from the shown text, so a cell can read one way and sort another;
// both are escaped, the key because it stands in a quoted attribute. The "n" class only aligns the
// cell here: the script decides between number and text by the class on the heading.
std::string Cell(const std::string& shown, const std::string& sortKey, bool numeric) {
  return std::string(numeric ? "<td class=\"n\"" : "<td") + " data-v=\"" + HtmlEscaped(sortKey) +
         "\">" + HtmlEscaped(shown) + "</td>";
}

std::string Number(long value) { return Cell(std::to_string(value), std::to_string(value), true); }

// The cells must follow the headings in StandingsTable one for one, since the script sorts by
// column position. Rank is the 0-based index plus one; place comes from PlaceOf and can differ
// from it in pyramid mode.
std::string PlayerRow(const WebStandings& s, std::size_t index) {
  const PlayerRecord& p = s.players[index];
  const std::string name = ShownName(p.fullName);
  const std::string played = IsoDateOfStamp(p.lastPlayed);
  // An ISO date sorts correctly as text. A player without a date shows "never" but has an empty
  // key, which comes before every date when sorting upwards.
  return "<tr>" + Number(static_cast<long>(index + 1)) + Number(s.PlaceOf(index)) +
         Cell(name, name, false) + Cell(ShownName(p.sex), ShownName(p.sex), false) +
         Number(p.points) + Number(p.timesChallenged) + Number(p.timesLost) +
         Cell(played.empty() ? "never" : played, played, false) + "</tr>";
}

// A block of several lines, each to the sink on its own.
void Lines(const LineSink& out, std::string_view text) {
  // The pieces are views into the text, which the callers often pass as a temporary; it lives
  // until this call returns, so a sink must not keep them longer.
  for (const std::string_view line : SplitLines(text)) out(line);
}

// The id "standings" is the one the script looks up, and a heading's "n" class makes its column
// sort as numbers, so a new column needs both its heading and its cell in PlayerRow.
void StandingsTable(const WebStandings& s, const LineSink& out) {
  Lines(out,
        "<div class=\"table\"><table id=\"standings\">\n<caption>Every player by rank"
        " (click a heading to sort)</caption>\n<thead><tr><th class=\"n\">Rank</th>"
        "<th class=\"n\">Place</th><th>Name</th><th>Sex</th><th class=\"n\">Points</th>"
        "<th class=\"n\">Challenges</th><th class=\"n\">Losses</th><th>Last played</th></tr>"
        "</thead>\n<tbody>\n");
  for (std::size_t i = 0; i < s.players.size(); ++i) out(PlayerRow(s, i));
  Lines(out, "</tbody>\n</table></div>\n");
}

}  // namespace

void PyramidPage(const WebStandings& s, const LineSink& out) {
  const std::string title = Title(s, ": the pyramid");
  // The extra body rule follows the shared one and overrides it: background #111 becomes #000 and
  // text #ddd becomes #aaa.
  Lines(out, PageHead(title, std::string(kPageCss) + "body{background:#000;color:#aaa}\n") +
                 "<main>\n<h1>" + HtmlEscaped(title) + "</h1>\n" + PyramidBlock(s) + BuiltLine(s) +
                 "<p><a href=\"index.html\">The standings</a> · <a href=\"standings.json\">"
                 "standings.json</a></p>\n</main>\n</body>\n</html>\n");
}

// Sends the page in three parts, with the table in the middle so that its rows go out one at a
// time.
void IndexPage(const WebStandings& s, const LineSink& out) {
  const std::string title = Title(s, "");
  Lines(out,
        PageHead(title, kPageCss) + "<main>\n<h1>" + HtmlEscaped(title) + "</h1>\n" + BuiltLine(s) +
            "<p>" + std::to_string(s.players.size()) + " players, " +
            (s.board.pointsMode ? "ranked by points" : "ranked by their place in the pyramid") +
            ". <a href=\"pyramid.html\">The pyramid alone</a> · <a href=\"standings.json\">"
            "standings.json</a></p>\n<h2>The pyramid</h2>\n" +
            PyramidBlock(s) + "<h2>The standings</h2>\n");
  StandingsTable(s, out);
  // The script runs as soon as the browser reaches it and looks the table up at once, so it has to
  // come after the table.
  Lines(out, "</main>\n<script>" + std::string(kSortScript) + "</script>\n</body>\n</html>\n");
}

}  // namespace trivarch
