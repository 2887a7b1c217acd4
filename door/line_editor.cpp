#include "door/line_editor.h"

#include <algorithm>

namespace trivarch {

namespace {

constexpr int kBackspace = 8;
// Terminals and telnet clients on Linux send DEL for Backspace.
constexpr int kDelete = 127;
constexpr int kReturn = 13;
constexpr std::size_t kMaxWrappedLines = 20;

bool IsBackspace(int code) { return code == kBackspace || code == kDelete; }

}  // namespace

LineEditor::LineEditor(DoorOutput& output, CallerCursor& cursor, TypingState& typing,
                       const CallerRecord& caller, const InputOptions& options)
    : output_(output),
      cursor_(cursor),
      typing_(typing),
      caller_(caller),
      options_(options),
      inputStartCol_(cursor.CursorCol) {}

bool LineEditor::Take(const TypedKeys& keys, int32 now) {
  if (IsBackspace(keys.remote) || IsBackspace(keys.localCode)) {
    Backspace();
    return false;
  }
  if (keys.remote == kReturn || keys.localCode == kReturn) {
    // An empty line is still "\r" while the line end goes out: at the bottom row that
    // line end must not scroll the caller's screen a second time.
    typing_.LastInput = line_ + "\r";
    Finish();
    return true;
  }
  // A byte above 127 from either side spoils the pass's character.
  if ((keys.remote > 31 || keys.localCode > 31) && keys.remote < 127 && keys.localCode < 127) {
    typing_.LastKeyTime = now;
    return Type(static_cast<char>(keys.localCode > 31 ? keys.localCode : keys.remote));
  }
  return false;
}

void LineEditor::Backspace() {
  if (!line_.empty()) EraseLastCharacter();
  if (line_.empty() && !wrapped_.empty()) Unwrap();
}

void LineEditor::EraseLastCharacter() {
  Console& console = output_.console();
  int row = console.cursorRow(), col = console.cursorCol();
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = 80;
  }
  console.GotoRowCol(row, col);
  console.Write(" ");
  console.GotoRowCol(row, col);
  if (!caller_.IsLocal()) output_.SendRemote("\b \b");
  line_.pop_back();
  FollowInLastInput();
  if (lastBlank_ == line_.size()) lastBlank_ = line_.rfind(' ');
  if (cursor_.CursorCol > 1) {
    --cursor_.CursorCol;
  } else if (cursor_.CursorRow > 1) {
    --cursor_.CursorRow;
    cursor_.CursorCol = 80;
  }
}

// Backspace from an emptied line goes on at the end of the line above, the one word
// wrap pushed up.
void LineEditor::Unwrap() {
  line_ = wrapped_.back();
  wrapped_.pop_back();
  wrappedTotal_ -= line_.size();
  lastBlank_ = line_.rfind(' ');
  typing_.LastInput = line_;
  cursor_.CursorRow = std::max(1, cursor_.CursorRow - 1);
  const int from = wrapped_.empty() ? inputStartCol_ : 1;
  cursor_.CursorCol = static_cast<int>(std::min<std::size_t>(80, from + line_.size()));
  output_.DoorPrint("", {.row = cursor_.CursorRow, .col = cursor_.CursorCol});
}

// A refused key costs only its bell: a flood of them past the end of a line stays cheap.
bool LineEditor::Type(char ch) {
  if (Length() >= kUnlimitedLineCap || (Full() && !options_.autoReturn)) {
    output_.RingBell();
    return false;
  }
  return Accept(ch);
}

bool LineEditor::Accept(char ch) {
  const int echoCol = cursor_.CursorCol;
  if (options_.echo) {
    cursor_.MarkupOffOnce = true;
    output_.DoorPrint(std::string(1, ch), {.fg = options_.echoFg, .bg = options_.echoBg});
  }
  line_.push_back(ch);
  FollowInLastInput();
  if (ch == ' ') lastBlank_ = line_.size() - 1;
  // The store of wrapped lines is bounded; once it is full the line simply goes on at
  // column 80 (nothing typed is lost).
  if (cursor_.CursorCol >= 80 && wrapped_.size() < kMaxWrappedLines) WrapWord(echoCol);
  if (Full() && options_.autoReturn) {
    Finish();
    return true;
  }
  return false;
}

// Word wrap at the right edge: the word being typed moves down to the next line, and
// what came before it up to its blank is kept as a wrapped line.
void LineEditor::WrapWord(int echoCol) {
  const auto blank = lastBlank_;
  if (blank == std::string::npos) return;
  std::string rest = line_.substr(blank + 1);
  wrapped_.push_back(line_.substr(0, blank + 1));
  wrappedTotal_ += blank + 1;
  line_ = rest;
  lastBlank_ = std::string::npos;
  typing_.LastInput = line_;
  if (!rest.empty()) {
    // The rest ends at the column the last character was echoed in.
    const int restCol = echoCol - static_cast<int>(rest.size()) + 1;
    output_.DoorPrint(std::string(rest.size(), ' '), {.col = std::max(1, restCol)});
  }
  output_.NewLines(1);
  if (!rest.empty()) {
    cursor_.MarkupOffOnce = true;
    output_.DoorPrint(rest, {.fg = options_.echoFg, .bg = options_.echoBg});
  }
}

void LineEditor::Finish() {
  if (typing_.NoNewLineOnce) {
    typing_.NoNewLineOnce = false;
  } else {
    output_.NewLines(1);
  }
  std::string whole;
  for (const auto& wrappedLine : wrapped_) whole += wrappedLine;
  typing_.LastInput = whole + line_;
}

// LastInput shows the line as typed so far: one key changes it by one character.
void LineEditor::FollowInLastInput() {
  std::string& shown = typing_.LastInput;
  if (shown.size() + 1 == line_.size()) {
    shown.push_back(line_.back());
  } else if (shown.size() == line_.size() + 1) {
    shown.pop_back();
  } else {
    shown = line_;
  }
}

std::size_t LineEditor::Length() const { return line_.size() + wrappedTotal_; }

bool LineEditor::Full() const {
  return options_.maxLen > 0 && Length() >= static_cast<std::size_t>(options_.maxLen);
}

}  // namespace trivarch
