// What the drop files keep from their reading to their write-back: the record files' raw
// records as the board wrote them, so that the write-back changes only the fields the
// door patches, the PCBoard setup that names the board's user file, and what each
// format only passes through.
#pragma once

#include <string>

#include "dropfile/caller_record.h"
#include "dropfile/passed_through.h"

namespace trivarch {

// The values taken from PCBOARD.DAT.
struct PcbSetup {
  std::string PcbDatPath;     // the PCBOARD.DAT actually read; empty when there was none
  std::string UsersFilePath;  // line 29: the board's user file of 400-byte records
};

struct KeptRecords {
  std::string pcboardSys;  // PCBOARD.SYS record 1, 128 bytes
  std::string userRecord;  // the caller's 400-byte user record; empty: the board has none
  std::string usersSys;    // USERS.SYS record 1, 258 or 285 bytes as read
  PcbSetup pcbSetup;
  PassedThrough passedThrough;
};

}  // namespace trivarch
