// DOOR32.SYS: the eleven-line drop file of boards that hand their door the caller's
// socket (or a comm handle) instead of a port: comm type, handle, speed, BBS name, user
// record number, real name, alias, security level, time left, emulation and node.
// Boards do not read it back, so the door never writes it.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

// Place number of DOOR32.SYS reading in the error log.
inline constexpr int kDoor32SysPlace = 32;

// DOOR32.SYS comm type (line 1) of a call at the keyboard; 1 is serial, 2 telnet.
inline constexpr int kCommLocal = 0;

// Reads the DOOR32.SYS at context.path. A call is local when line 1 says so and line 2
// names no open socket (some boards write 0 there for a telnet caller whose socket
// they hand over), unless the command line gives the caller's line.
void ReadDoor32Sys(DropFileContext& context);

// The descriptor of line 2 when it can carry the call: any open socket, or a tty when
// the call is not local; -1 otherwise.
int Door32LineHandle(const CallerRecord& caller);

}  // namespace trivarch
