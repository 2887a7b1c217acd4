// One caller's drop file of every format, and the call that reads one and writes it
// back as the door does: the board's files in a fresh directory, a fresh caller record
// and kept records for each read, the format's writer on the same context. What the
// per-format tests and the round trip over every format build on.
#pragma once

#include <string>
#include <vector>

#include "dropfile/formats.h"
#include "tests/support/temp_dir.h"

namespace trivarch::testing {

// The time the readers take as now: 10:42:07 on 15 January 1995.
inline const LocalTime kReadAt{1995, 1, 15, 10, 42, 7};

// The lines as one real board writes its CALLINFO.BBS: CR LF ends, except lines 17 to
// 29 with LF alone.
std::string WithMixedLineEnds(const std::vector<std::string>& lines);

// Full files of the line formats for one caller, every value in the form the door
// writes it back in. (DOOR.SYS and DOOR32.SYS: CallerDoorSys and CallerDoor32Sys in
// tests/support/board.h.)
std::vector<std::string> FullCallinfoBbs();
std::vector<std::string> FullDorinfoDef();
std::vector<std::string> FullSfdoorsDat();
std::vector<std::string> FullUserinfoDat();
// The DOOR.SYS a USERINFO.DAT comes with, for another name and with more minutes.
std::string DoorSysBesideUserinfo(const std::string& port = "COM2:");
// Line 18 is the sysop the call's context names, so that the round trip keeps it.
std::vector<std::string> FullTribbsSys();
// Security, first and last name, a status word, the speeds, the terminal, the date of
// the last call, the two limits, and the log-on time.
std::string FullGtuserBbsLine();

// A drop file read and written back. `fileName` is the file's name on disk; the
// configured path names it in upper case, as a DOS board's setup would.
class DropFileCall {
 public:
  DropFileCall(std::string fileName, DropFileReader read, DropFileWriter write);
  // The reader and writer of the format the file name selects.
  explicit DropFileCall(std::string fileName);
  DropFileCall(const DropFileCall&) = delete;
  DropFileCall& operator=(const DropFileCall&) = delete;

  // The board writes the drop file.
  void WriteFile(const std::string& bytes) const { dir.Write(fileName_, bytes); }
  // Reads the drop file into a fresh record.
  void Read();
  void WriteBack() { write_(context); }
  // The drop file's bytes as they are now.
  std::string FileBytes() const { return dir.Read(fileName_); }

 private:
  // First, so that the context below can name the file.
  std::string fileName_;
  DropFileReader read_;
  DropFileWriter write_;

 public:
  TempDir dir;
  CallerRecord caller;
  KeptRecords kept;
  DropFileContext context;
};

}  // namespace trivarch::testing
