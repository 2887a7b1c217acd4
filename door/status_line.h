// The sysop's two rows at the bottom of the local screen (rows 24 and 25): who is on,
// the door, the minutes used and left, the clock; or the sysop's key help in their
// place. Only the local screen shows them.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/call_state.h"
#include "door/call_time.h"
#include "dropfile/caller_record.h"
#include "platform/console.h"

namespace trivarch {

class SysopStatusLine {
 public:
  // `dropFileType` is read as it is at each paint: the start-up learns it late.
  SysopStatusLine(Console& console, CallTime& time, const CallerRecord& caller,
                  const DoorIdentity& identity, const DropFileType& dropFileType,
                  const CallerCursor& cursor, StatusRows& rows);

  // Counts the caller's time into the caller record and paints the two rows.
  void Paint();
  // The sysop's HOME key: the key help in place of the status rows, or the status
  // rows back in place of the help.
  void ToggleHelp();
  // The key help in the status rows' place, whatever they show now.
  void ShowHelp();

 private:
  void Print(int row, int col, std::string_view text, std::uint8_t attr);
  bool PcboardKind() const;

  Console& console_;
  CallTime& time_;
  const CallerRecord& caller_;
  const DoorIdentity& identity_;
  const DropFileType& dropFileType_;
  const CallerCursor& cursor_;
  StatusRows& rows_;
};

}  // namespace trivarch
