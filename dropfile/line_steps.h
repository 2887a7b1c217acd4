// Steps that several line formats take after a line is stored: the log-on minute from
// an hh:mm time, the call starting now where a board gives no time, and the DOS port
// rule with its Linux exception for a line the board hands over.
#pragma once

#include <string_view>

#include "dropfile/formats.h"

namespace trivarch {

// hh:mm (or h:m) as minutes since midnight: the number of the first two characters
// times 60 plus the number of the last two.
int16 MinuteOfTime(std::string_view hhmm);

// LogonMinute from the LogonTime just stored.
void LogonMinuteFromTime(DropFileContext& context);
// A board that gives no log-on time has the call start now.
void LogonNow(DropFileContext& context);
// UserRecordNumber 1 is the sysop's own record.
void SysopFromRecordNumber(DropFileContext& context);

// COMn names port n: ComPort is the number after the first three characters of
// ComPortText. A port outside 1-15 is unusable: ComPort becomes 0 and the call is made
// local (BaudRate "LOCAL"), except when the board handed the line over on standard
// input/output ("/FD"), where Linux boards name such ports for every remote caller and
// the board's speed text is kept for the write-back. True when it made the call local.
bool ApplyPortRule(DropFileContext& context);

}  // namespace trivarch
