// The board's web files (index.html, pyramid.html, standings.json), written into the
// web directory the sysop names each time the bulletins are rebuilt, and by the roster
// tool's "web" command. Each goes out through a temporary renamed over the old file,
// so a web server never serves half a page; a file that cannot be written is reported
// and never ends the call.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "records/roster.h"
#include "records/web_standings.h"
#include "settings/settings.h"

namespace trivarch {

// A web file that could not be written: the error code and place the error log names,
// and the file with the system's reason.
struct WebFileFailure {
  int code = 0;
  int place = 0;
  std::string what;
};

// Writes the three files into `dir`; returns the ones that could not be written.
std::vector<WebFileFailure> WriteWebFiles(const std::string& dir, const WebStandings& standings);

// Every whole record of an open roster file, free ones included, in file order.
std::vector<PlayerRecord> ReadRosterRecords(const RecordFile& file);

// The door's rebuild: reads the roster under its shared lock and writes the web files
// into the call's web directory (nothing without one), dated by `clock`, naming the
// call's board. A failure goes to the roster's reports; the call goes on.
void WriteDoorWebFiles(const Roster& roster, const GameSettings& settings, Clock& clock);

}  // namespace trivarch
