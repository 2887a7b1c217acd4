// DOOR.SYS: the 52-line text drop file, one value per line. The reader fills the caller
// record from it; the writer regenerates the whole file from the record on exit.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

// Place number of DOOR.SYS reading in the error log.
inline constexpr int kDoorSysPlace = 30;

// Reads the DOOR.SYS at context.path (matched case-insensitively). A short file leaves
// the missing lines empty; a missing file throws BasicError 53 (the door checks for the
// file, and shows its message, before it calls this).
void ReadDoorSys(DropFileContext& context);

// Replaces the DOOR.SYS at context.path with the record's values, the current
// MinutesLeft on line 19; the file stops after line 32 or 33 when the BBS directories
// are empty.
void WriteDoorSys(DropFileContext& context);

}  // namespace trivarch
