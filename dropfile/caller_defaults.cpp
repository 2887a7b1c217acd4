/*
 * Fills a caller record for a local call without a drop file, and settles the fields that depend
 * on others once a record is filled.
 */
#include "dropfile/caller_defaults.h"

#include <cstdio>

#include "dropfile/control_characters.h"

namespace trivarch {

void SetLocalProfile(CallerRecord& caller, const LocalTime& now) {
  caller.UserName = "SysOp";
  caller.FirstName = "SysOp";
  caller.MinutesLeftAtEntry = 999;
  caller.TimesOn = 1;
  caller.ComPort = 1;
  caller.IsSysopUser = 1;
  caller.LocalMode = 1;
  caller.NodeNumber = 1;
  caller.LocalDisplay = -1;
  caller.LogonTime = now.HhMm();
  caller.LogonMinute = static_cast<int16>(now.MinuteOfDay());
  // Each remainder keeps two digits: 7 March 2024 gives "030724".
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", now.month % 100, now.day % 100, now.year % 100);
  caller.LastDateOn = date;
  caller.BaudRate = "LOCAL";
  caller.PortSpeed = "LOCAL";
  caller.AnsiInUse = -1;
  caller.ColourAllowed = -1;
}

void NormaliseCaller(CallerRecord& caller) {
  // Blanking comes first, so the name split and the speed comparison below see the blanked text.
  BlankControlCharacters(caller);
  // A one-word name (a board's alias, "Ada") is the caller's first name as well.
  if (caller.FirstName.empty())
    caller.FirstName = caller.UserName.substr(0, caller.UserName.find(' '));
  // Replaces whatever LocalMode held: "2400" gives 0 even if it was 1.
  caller.LocalMode = caller.BaudRate == "LOCAL" ? 1 : 0;
}

}  // namespace trivarch
