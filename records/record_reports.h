// What the records tell the program that uses them about faults they recovered from: a
// repaired roster, a result or bulletin the disk refused. The records go on either way;
// the door puts each into its error log and tells the sysop, and a program that wants
// none of it leaves the reports unset.
#pragma once

#include <functional>
#include <string>

namespace trivarch {

struct RecordReports {
  // A fault by its error code and place, for the sysop's error log.
  std::function<void(int code, int place)> fault;
  // A line for the sysop: what failed and what was done instead.
  std::function<void(const std::string& line)> report;

  void Fault(int code, int place) const {
    if (fault) fault(code, place);
  }
  void Report(const std::string& line) const {
    if (report) report(line);
  }
};

}  // namespace trivarch
