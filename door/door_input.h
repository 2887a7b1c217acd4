// The one way the caller (and the sysop at the local keyboard) types anything: GetInput
// and the prompts that wait on it, the files shown page by page, and the look at
// whether the caller's terminal speaks ANSI. Between keys it blocks in poll(2) until a
// key arrives or the next thing is due, so a caller who is thinking costs no CPU.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "door/call_connection.h"
#include "door/call_state.h"
#include "door/cursor_report.h"
#include "dropfile/caller_record.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/line.h"

namespace trivarch {

class CallTime;
class DoorOutput;
class DoorShutdown;
class LineEditor;
class SysopConsole;
class SysopStatusLine;
struct TypedKeys;

// GetInput's arguments; every field 0 / off / empty unless given. A negative time limit
// counts as its size.
struct InputOptions {
  int maxLen = 0;
  int32 timeLimit = 0;
  int echoFg = 0, echoBg = 0;
  bool autoReturn = false;
  std::string prompt{};
  int promptFg = 0, promptBg = 0, row = 0, col = 0;
  bool echo = false;
};

// ShowFile's choices around the file itself.
struct ShowFileOptions {
  bool pauseAfter = false;  // "press enter" once the file is shown
  bool clearFirst = false;  // clear the screen first, else start at the top-left corner
};

class DoorInput {
 public:
  // What the input loop watches and hands on as it waits: the time checks, the status
  // line's refresh, the sysop's keys, and the exit on a lost carrier.
  struct Watchers {
    CallTime& time;
    SysopStatusLine& status;
    SysopConsole& sysop;
    DoorShutdown& shutdown;
  };
  DoorInput(Console& console, Keyboard& keyboard, CallerRecord& caller, CallerCursor& cursor,
            TypingState& typing, const LineHandover& line, CallConnection& connection,
            DoorOutput& output, Watchers watchers);

  // Reads a line (or, with autoReturn, maxLen keys) and returns it; it is left in
  // state.LastInput too. A time limit that runs out gives "-1"; Esc during the
  // sysop's chat gives "\x1b".
  std::string GetInput(const InputOptions& options);
  // " Press (ENTER) to Continue " on the bottom row, and the wait for it.
  void PressEnter();
  // True when the caller chose E, to leave what is being shown.
  bool PressEnterOrExit();
  // A text or ANSI file to the caller: plain files page every 21 lines (the caller may
  // leave at each page); files that move the cursor (animations) go out whole.
  void ShowFile(std::string_view fileName, ShowFileOptions options = {});
  // Asks the caller's terminal where its cursor is: an answer means it speaks ANSI.
  void DetectGraphics();

 private:
  struct StatusRefresh;
  int32 WatchTheCall(StatusRefresh& refresh);
  TypedKeys ReadTypedKeys();
  Line* RemoteLine() const;
  void ReadRemoteKey(Line* line, TypedKeys& keys);
  bool TakeTyping(LineEditor& editor, const TypedKeys& keys, int32 now);
  int NextRemoteByte(Line& line, bool& read);
  bool TypingWaiting();
  bool AwaitCursorReport();
  void WaitForActivity(int timeoutMs);
  int MsUntilDue(int32 inputStart, int32 timeLimit);

  Console& console_;
  Keyboard& keyboard_;
  CallerRecord& caller_;
  CallerCursor& cursor_;
  TypingState& typing_;
  const LineHandover& line_;
  CallConnection& connection_;
  DoorOutput& output_;
  Watchers watch_;
  CursorReportFilter cursorReports_;  // takes late cursor reports and keys out of the typing
  std::deque<char> remoteTyped_;      // the caller's typing the filter has let through
};

}  // namespace trivarch
