/*
 * Turns ANSI bytes into HTML by letting a Console interpret them and then reading back its
 * finished cells, so cursor moves and overwriting are settled before any markup is made.
 * AnsiScreenHtml finds the last drawn row, and AppendRow writes each row up to its last drawn
 * column. The class names made by SpanOpen must match the rules in AnsiScreenCss.
 */
#include "records/ansi_html.h"

#include "platform/console.h"
#include "platform/utf8_line.h"
#include "records/web_text.h"

namespace trivarch {

namespace {

// A space shows only its background, so the foreground bits don't matter: attribute 0x0F is blank,
// while 0x17 is a visible blue cell.
bool BlankCell(Cell cell) { return cell.ch == ' ' && (cell.attr & 0x70) == 0; }

int LastDrawnRow(const Console& con) {
  for (int row = Console::kRows; row >= 1; --row)
    for (int col = 1; col <= Console::kCols; ++col)
      if (!BlankCell(con.At(row, col))) return row;
  // Zero means nothing was drawn, and the caller's loop from 1 then writes no rows.
  return 0;
}

int LastDrawnCol(const Console& con, int row) {
  for (int col = Console::kCols; col >= 1; --col)
    if (!BlankCell(con.At(row, col))) return col;
  return 0;
}

std::string SpanOpen(std::uint8_t attr) {
  // Attribute 0x9E gives "f14 b1 k": low four bits the foreground, the next three the background,
  // the top bit the blink.
  std::string classes = "f" + std::to_string(attr & 15) + " b" + std::to_string((attr >> 4) & 7);
  if ((attr & 0x80) != 0) classes += " k";
  return "<span class=\"" + classes + "\">";
}

// A cell's character as the page shows it: its CP437 glyph. Text played through the
// console never leaves a control code in a cell; should one be there, it shows blank.
std::string Glyph(unsigned char ch) {
  if (ch < 32 || ch == 127) return " ";
  return HtmlEscaped(Cp437ToUtf8(std::string(1, static_cast<char>(ch))));
}

void AppendRow(const Console& con, int row, std::string& html) {
  const int last = LastDrawnCol(con, row);
  // The inner loop moves col on. It takes at least one cell, since the first has the attribute
  // just read, so the outer loop always ends.
  for (int col = 1; col <= last;) {
    const std::uint8_t attr = con.At(row, col).attr;
    html += SpanOpen(attr);
    for (; col <= last && con.At(row, col).attr == attr; ++col) html += Glyph(con.At(row, col).ch);
    html += "</span>";
  }
  // An empty row still gets its line end, which keeps the rows below it at their height.
  html += '\n';
}

}  // namespace

std::string AnsiScreenHtml(std::string_view ansiBytes) {
  Console con;
  con.SetWindow(1, Console::kRows);
  con.Write(ansiBytes);
  std::string html = "<pre class=\"ansi\">";
  const int last = LastDrawnRow(con);
  for (int row = 1; row <= last; ++row) AppendRow(con, row, html);
  html += "</pre>";
  return html;
}

// Colour numbers follow the attribute bits, not the ANSI codes: 1 is blue and 4 is red.
std::string_view AnsiScreenCss() {
  return R"(pre.ansi{display:inline-block;margin:0;padding:0.5em;background:#000;color:#aaa;)"
         R"(font-family:"DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace;)"
         R"(line-height:1.15;width:80ch;white-space:pre;font-size:min(16px,calc((100vw - 3em)/48)))"
         "}\n"
         ".f0{color:#000}.f1{color:#00a}.f2{color:#0a0}.f3{color:#0aa}.f4{color:#a00}"
         ".f5{color:#a0a}.f6{color:#a50}.f7{color:#aaa}.f8{color:#555}.f9{color:#55f}"
         ".f10{color:#5f5}.f11{color:#5ff}.f12{color:#f55}.f13{color:#f5f}.f14{color:#ff5}"
         ".f15{color:#fff}\n"
         ".b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}"
         ".b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}\n"
         ".k{animation:blink 1.07s step-end infinite}"
         "@keyframes blink{50%{color:transparent}}"
         "@media (prefers-reduced-motion:reduce){.k{animation:none;text-decoration:underline}}\n";
}

}  // namespace trivarch
