/*
 * Fills in the callbacks through which the roster and the question bank report, so that the
 * records code needs no knowledge of screen or shutdown; connect each before its first use.
 */
#include "game/records_on_door.h"

#include <string>

namespace trivarch {

namespace {

// The callbacks hold `shutdown` by reference, so it must outlive the roster or bank they are given
// to.
RecordReports ReportsOn(DoorShutdown& shutdown) {
  return {.fault = [&shutdown](int code, int place) { shutdown.LogError(code, place); },
          .report = [&shutdown](const std::string& line) { shutdown.Report(line); }};
}

// The error trap that follows shows `detail` under its error text.
void ShowBusyLine(DoorOutput& output, DoorShutdown& shutdown, SharedLockOptions& locks) {
  locks.busy = [&output, &shutdown](const std::string& detail) {
    output.NewLines(1);
    output.DoorPrint(kBusyLine, {.fg = 14, .col = 1, .newLine = true});
    shutdown.SetErrorDetail(detail);
  };
}

}  // namespace

void ConnectToDoor(DoorOutput& output, DoorShutdown& shutdown, Roster& roster) {
  roster.reports = ReportsOn(shutdown);
  ShowBusyLine(output, shutdown, roster.locks);
}

void ConnectToDoor(DoorOutput& output, DoorShutdown& shutdown, QuestionBank& bank) {
  bank.reports = ReportsOn(shutdown);
  ShowBusyLine(output, shutdown, bank.locks);
}

}  // namespace trivarch
