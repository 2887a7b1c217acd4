// The line the caller is typing into GetInput: echo, backspace (8, or the DEL that
// Linux terminals send), word wrap at the right edge and the return that ends it. The input loop
// (input.cpp) feeds it one pass's keys.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "door/call_state.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "dropfile/caller_record.h"

namespace trivarch {

// What one pass of the input loop read: a byte from the caller's line (-1 for none) and
// a key from the sysop's keyboard, with its code when it is a single character (-1 for
// no key, 0 for an extended key).
struct TypedKeys {
  int remote = -1;
  bool remoteRead = false;  // a byte was read, even if thrown away: more may be waiting
  std::string local;
  int localCode = -1;
};

class LineEditor {
 public:
  // A line without a length limit still ends here: further keys ring the bell, as
  // past a limit, so a flood of typing costs neither unbounded memory nor time.
  static constexpr std::size_t kUnlimitedLineCap = 4096;

  // Typing starts at the cursor as the prompt left it.
  LineEditor(DoorOutput& output, CallerCursor& cursor, TypingState& typing,
             const CallerRecord& caller, const InputOptions& options);

  // Takes a pass's keys as typing (backspace, return, a printable character); `now` is
  // the pass's second on the monotonic clock. True when the input has ended.
  bool Take(const TypedKeys& keys, int32 now);

 private:
  void Backspace();
  void EraseLastCharacter();
  void Unwrap();
  bool Type(char ch);
  bool Accept(char ch);  // a key that goes into the line
  void WrapWord(int echoCol);
  void Finish();
  void FollowInLastInput();
  std::size_t Length() const;  // the characters typed so far, wrapped lines too
  bool Full() const;

  DoorOutput& output_;
  CallerCursor& cursor_;
  TypingState& typing_;
  const CallerRecord& caller_;
  const InputOptions& options_;
  const int inputStartCol_;
  // The line being typed; state.LastInput follows it key by key, so a key costs the
  // same however long the line is.
  std::string line_;
  std::size_t lastBlank_ = std::string::npos;  // where in line_ word wrap would break
  std::vector<std::string> wrapped_;           // lines word wrap has pushed up
  std::size_t wrappedTotal_ = 0;               // their characters together
};

}  // namespace trivarch
