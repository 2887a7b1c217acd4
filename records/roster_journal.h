// Updates of several roster records made whole. The records' new bytes go first into a
// journal beside the roster, then into the roster, and the journal is marked done once
// they are all there (it is kept for the next update, so that an update costs no file
// created and removed): a node killed between two record writes (an exchange of places
// half done, one place empty and another held twice) leaves the journal unmarked, and
// whoever next holds the roster's lock exclusive writes its records again and removes
// it. A journal the kill cut short never reached the roster and is dropped. The same
// repair cuts off the part of a record that a write cut short left at the end of the
// file.
//
// Every function here runs with the roster lock held exclusive (see roster_lock.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

struct JournalRecord {
  int32 number = 0;
  std::string bytes;  // the record as it is to be stored
};

// The journal of the roster at `rosterPath` (a resolved path): the same name with
// ".jnl" added.
std::string RosterJournalPath(const std::string& rosterPath);

// Writes the records, through the journal when there is more than one. `between`, when
// set, runs after the first record is written (a test's stand-in for a kill there).
void WriteRecordsWhole(RecordFile& file, const std::vector<JournalRecord>& records, int place,
                       const std::function<void()>& between = {});

// What a repair found and did.
struct RosterRepair {
  int replayedRecords = 0;      // written again from a journal a killed node left
  bool droppedJournal = false;  // a journal cut short, with nothing of it in the roster
  std::int64_t cutBytes = 0;    // part of a record cut off the end of the file
  bool any() const { return replayedRecords > 0 || droppedJournal || cutBytes > 0; }
};

// True when the roster needs the repair: a journal not marked done is there, or the
// file does not end on a whole record. Cheap enough to ask at every load.
bool RosterNeedsRepair(const RecordFile& file);
RosterRepair RepairRoster(RecordFile& file, int place);

}  // namespace trivarch
