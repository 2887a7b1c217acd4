/*
 * Supplies drop file contents for tests and runs a single format's reader on a caller record. The
 * Full... functions return lines in file order, and a filler "LINE n" sits on line n, counted from
 * 1, so a value taken from the wrong line shows where it came from. DropFileCall ties a reader and
 * writer to a temporary directory through one context, which Read passes on after resetting the
 * records.
 */
#include "tests/support/drop_files.h"

#include <cctype>
#include <utility>

namespace trivarch::testing {
namespace {

std::string UpperCased(std::string text) {
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
  // be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string WithMixedLineEnds(const std::vector<std::string>& lines) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    bytes += lines[i] + (number >= 17 && number <= 29 ? "\n" : "\r\n");
  }
  return bytes;
}

std::vector<std::string> FullCallinfoBbs() {
  return {
      "John Smith", "3",        "Springfield, IL", "100",      "60",    "COLOR",   "SECRET",
      "17",         "15",       "LINE 10",         "09:15",    "1,2,3", "2",       "1024",
      "120",        "5",        "217-555-0101",    "12/31/94", "N",     "Z",       "01/10/95",
      "42",         "24",       "LINE 24",         "5",        "9",     "LINE 27", "REMOTE",
      "COM2",       "01/15/70", "38400",           "LINE 32",  "MNP5",  "LINE 34", "3",
      "LINE 36",
  };
}

std::vector<std::string> FullDorinfoDef() {
  return {
      "Test BBS",        "SUE", "SYSOP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN", "SMITH",
      "SPRINGFIELD, IL", "1",   " 30",   " 60",  "LINE 13",
  };
}

std::vector<std::string> FullSfdoorsDat() {
  return {
      "17",      "JOHN SMITH", "SECRET",       "JOHN",
      "2400",    "2",          "60",           "3",
      "LINE 9",  "TRUE",       "100",          "5",
      "9",       "90",         "34200",        "2",
      "LINE 17", "LINE 18",    "LINE 19",      "LINE 20",
      "TRUE",    "LINE 22",    "LINE 23",      "3",
      "7",       "2",          "1024",         "120",
      "300",     "800",        "217-555-0101", "SPRINGFIELD, IL",
      "LINE 33",
  };
}

std::vector<std::string> FullUserinfoDat() {
  return {
      "JOHN SMITH", "14400",   "LINE 3", "Y",  "Y",        "21:05", "LINE 7",
      "45",         "LINE 9",  "10",     "11", "LINE 12",  "13",    "LINE 14",
      "Johnny",     "LINE 16", "17",     "18", "01-10-95",
  };
}

std::string DoorSysBesideUserinfo(const std::string& port) {
  std::vector<std::string> lines(52);
  lines[0] = port;
  lines[1] = "19200";
  lines[9] = "DOOR SYS NAME";
  lines[10] = "SPRINGFIELD, IL";
  lines[18] = "99";
  lines[25] = "1";
  lines[43] = "08:00";
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

std::vector<std::string> FullTribbsSys() {
  return {
      "17",   "JOHN SMITH",   "SECRET",          "100",      "N",        "Y",
      "60",   "217-555-0101", "SPRINGFIELD, IL", "01/15/70", "3",        "2",
      "2400", "38400",        "LINE 15",         "Y",        "Test BBS", "Sue Sysop",
  };
}

std::string FullGtuserBbsLine() { return "A JOHN SMITH SY 38400,2400 ANSI 01/10/95 60 90 09:15"; }

// The path is built from fileName_, since the parameter has been moved from by then. The context
// holds the address of `kept`, so that member must stay where it is.
DropFileCall::DropFileCall(std::string fileName, DropFileReader read, DropFileWriter write)
    : fileName_(std::move(fileName)),
      read_(read),
      write_(write),
      context{caller, dir.path() + "/" + UpperCased(fileName_), kReadAt, 0, "Sue Sysop", false,
              &kept} {}

// The lookup uses the upper-cased name, so the case passed in does not matter, but it has to name
// a format that FindDropFileFormat knows.
DropFileCall::DropFileCall(std::string fileName)
    : DropFileCall(fileName, FindDropFileFormat(UpperCased(fileName))->read,
                   FindDropFileFormat(UpperCased(fileName))->write) {}

void DropFileCall::Read() {
  // Both records are reset in place, so nothing from an earlier Read remains and the context's
  // pointer to `kept` stays valid.
  caller = CallerRecord{};
  kept = KeptRecords{};
  read_(context);
}

}  // namespace trivarch::testing
