// What the call is as the framework keeps it besides the caller record: the door's
// names, and the state of the call in parts (the caller's cursor, the typed line, the
// minutes counted, the sysop's rows, the line's kind, the board's names), each part
// handed to the services that use it.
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

// The caller's cursor as the output tracks it (1..23 / 1..80), and the print switch that
// the next print uses up.
struct CallerCursor {
  int CursorRow = 1, CursorCol = 1;
  bool MarkupOffOnce = false;
};

// The line being typed and what the input loop keeps between keys.
struct TypingState {
  std::string LastInput;
  bool NoNewLineOnce = false;
  int32 LastKeyTime = 0;  // MonotonicSeconds() of the caller's last key
  int KeyboardTimeoutSeconds = 300;
  bool ChatActive = false;
};

// The door's minutes: counted from the minute of the day it started in, less the
// sysop's adjustments.
struct DoorMinutes {
  int DoorStartMinute = 0;  // minute of the day the door started at
  // The monotonic reading (ms) at which that minute began: the door's minutes are
  // counted on from it, whatever the time of day does meanwhile.
  std::int64_t DoorStartMinuteMs = 0;
  int NowMinute = 0;
  int MinutesInDoor = 0;
  int TimeAdjust = 0;
};

// What the sysop's two rows show instead of the status.
struct StatusRows {
  bool HelpShown = false;
};

// How the caller's line was handed over.
struct LineHandover {
  int FossilMode = 0;
  // The command line's IRQ; the port's kernel driver owns the real one, so nothing
  // beyond the start-up reads it.
  int IrqNumber = 0;
};

// The board's names as the configuration and the drop file give them.
struct BoardNames {
  std::string BbsProgramName, SysopFirst, SysopLast, SysopName;
};

// The whole of it, as the call keeps it; each service is handed only the parts it uses.
struct DoorState : CallerCursor, TypingState, DoorMinutes, StatusRows, LineHandover, BoardNames {};

}  // namespace trivarch
