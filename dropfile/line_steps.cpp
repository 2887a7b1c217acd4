/*
 * Derives record fields from values already stored or from the clock: the log-on minute, the sysop
 * flag, and the port with its local-call settings.
 */
#include "dropfile/line_steps.h"

#include <string>

#include "platform/text.h"

namespace trivarch {

// Uses the first two and last two characters, whatever separates them: "14:35" gives 14 * 60 + 35
// = 875.
int16 MinuteOfTime(std::string_view hhmm) {
  const std::string_view hours = hhmm.substr(0, 2);
  const std::string_view minutes = hhmm.size() > 2 ? hhmm.substr(hhmm.size() - 2) : hhmm;
  return NumberToInt16(TextToNumber(hours) * 60 + TextToNumber(minutes));
}

void LogonMinuteFromTime(DropFileContext& context) {
  context.caller.LogonMinute = MinuteOfTime(context.caller.LogonTime);
}

void LogonNow(DropFileContext& context) {
  context.caller.LogonTime = context.now.HhMm().substr(0, 5);
  LogonMinuteFromTime(context);
}

void SysopFromRecordNumber(DropFileContext& context) {
  context.caller.SetSysop(context.caller.UserRecordNumber == 1);
}

// True means the call became local. False means either a port from 1 to 15 ("COM2" gives 2) or a
// handed-over line, told apart by its ComPort of 0.
bool ApplyPortRule(DropFileContext& context) {
  CallerRecord& caller = context.caller;
  const std::string& port = caller.ComPortText;
  caller.ComPort = TextToInt16(port.size() > 3 ? std::string_view(port).substr(3) : "");
  if (caller.ComPort >= 1 && caller.ComPort <= 15) return false;
  caller.ComPort = 0;
  if (context.lineHandedOver) return false;
  caller.SetLocal(true);
  caller.BaudRate = "LOCAL";
  return true;
}

}  // namespace trivarch
