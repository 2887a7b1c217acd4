// What the call is as the framework keeps it besides the caller record: the door's
// names, and the state its services share (the caller's cursor, the typed line, the
// minutes counted, the sysop's names).
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace trivarch {

struct DoorIdentity {
  std::string DoorTitle;    // "Trivarch "
  std::string DoorId;       // "TRVA"
  std::string DoorVersion;  // "8.20 "
};

struct DoorState {
  int CursorRow = 1, CursorCol = 1;  // the caller's cursor as tracked, 1..23 / 1..80
  std::string LastInput;
  bool MarkupOffOnce = false;
  bool NoNewLineOnce = false;
  int DoorStartMinute = 0;  // minute of the day the door started at
  // The monotonic reading (ms) at which that minute began: the door's minutes are
  // counted on from it, whatever the time of day does meanwhile.
  std::int64_t DoorStartMinuteMs = 0;
  int NowMinute = 0;
  int MinutesInDoor = 0;
  int TimeAdjust = 0;
  int32 LastKeyTime = 0;  // MonotonicSeconds() of the caller's last key
  int KeyboardTimeoutSeconds = 300;
  bool ChatActive = false;
  bool HelpShown = false;
  int FossilMode = 0;
  // The command line's IRQ; the port's kernel driver owns the real one, so nothing
  // beyond the start-up reads it.
  int IrqNumber = 0;
  std::string BbsProgramName, SysopFirst, SysopLast, SysopName;
};

}  // namespace trivarch
