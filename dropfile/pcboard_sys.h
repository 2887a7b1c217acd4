// The PCBoard drop files. PCBOARD.SYS (kind 1) or USERS.SYS with the PCBOARD.SYS beside
// it (kind 2), then PCBOARD.DAT to find the board's user file and the caller's record
// in it. The readers keep every raw record (context.kept); the write-back patches the
// door's fields into them and writes each back in place, the user record first.
//
// Boards on Linux often write PCBOARD.SYS alone: with no PCBOARD.DAT the call is played
// from the drop files, the user record is neither read nor written, and a note for the
// activity log says so.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kPcboardSysPlace = 50;
inline constexpr int kUsersSysPlace = 60;

// Kind 1. An empty connect speed ends the call silently (DropFileRefusal without a
// message); a short PCBOARD.DAT, or a user file that cannot be opened or lacks the
// caller's record, throws the file error with the reader's place.
void ReadPcboardSys(DropFileContext& context);
// Kind 2: PCBOARD.SYS beside USERS.SYS first (missing or shorter than a record: refused
// with "Error reading PCBOARD.SYS"), then the user record, then USERS.SYS itself, handed
// over to ReadUsersSysLong from version 1500 on.
void ReadUsersSys(DropFileContext& context);
void ReadUsersSysLong(DropFileContext& context);
// PcbSetup and RecordLocks from PCBOARD.DAT: the PCBDAT variable names it, else it is
// derived from the drop file's path.
void ReadPcboardDat(DropFileContext& context, DropFileType kind);

// The user record, then PCBOARD.SYS record 1 (with the language).
void WritePcboardSys(DropFileContext& context);
// The user record, PCBOARD.SYS record 1 beside the drop file, then USERS.SYS record 1.
void WriteUsersSys(DropFileContext& context);
void WriteUsersSysLong(DropFileContext& context);

}  // namespace trivarch
