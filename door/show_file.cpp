// Showing a text or ANSI file to the caller: plain files page every 21 lines; files that
// move the cursor (animations) go out whole.
#include <algorithm>
#include <cctype>

#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// Upper case first, so that ESC[s (save cursor) is found as ESC[S. One such line is enough for
// ShowFile to send the whole file without page stops.
bool IsAnimationLine(const std::string& line) {
  const std::string upper = UpperCase(line);
  for (const char* seq : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"}) {
    if (upper.find(seq) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void DoorInput::ShowFile(std::string_view fileName, ShowFileOptions options) {
  const std::string name = Trim(fileName);
  // Returns before the screen is cleared, and without the pause of pauseAfter.
  if (name.empty() || !DosFileExists(name)) {
    output_.NewLines(1);
    output_.DoorPrint("File not found!", {.fg = 12, .beep = true, .newLine = true, .centre = true});
    watch_.time.Wait(2);
    return;
  }
  if (options.clearFirst) {
    output_.ClearScreen(0);
  } else {
    output_.DoorPrint("", {.fg = 15, .row = 1, .col = 1});
  }
  const std::vector<std::string> lines = ReadTextLines(name, 0);
  Console& con = console_;
  if (std::any_of(lines.begin(), lines.end(), IsAnimationLine)) {
    std::string text;
    // Joined without line ends, which would move the cursor between the file's own sequences.
    for (const auto& line : lines) text += line;
    con.Write(text);
    con.NewLine();
    if (!caller_.IsLocal()) output_.SendRemote(text + std::string(1, '\0'));
    // Write and SendRemote leave cursor_ alone, so its row is set from the number of lines: 40
    // lines give 23.
    cursor_.CursorRow = static_cast<int>(std::clamp<std::size_t>(lines.size(), 1, 23));
  } else {
    int shown = 0;
    for (const auto& line : lines) {
      con.SetTextAttr(Attr(15, 0));
      con.Write(line);
      con.NewLine();
      if (!caller_.IsLocal()) output_.SendRemote(line + std::string(1, '\0') + "\r\n");
      cursor_.CursorRow = std::min(23, cursor_.CursorRow + 1);
      cursor_.CursorCol = 1;
      // Both branches above start at row 1, so after 21 lines the cursor is on row 22 and row 23
      // is free for the prompt.
      if (++shown % 21 == 0) {
        // Ends only the listing: pauseAfter still applies.
        if (PressEnterOrExit()) break;
        output_.ClearScreen(0);
      }
    }
  }
  if (options.pauseAfter) PressEnter();
}

}  // namespace trivarch
