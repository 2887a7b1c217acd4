// The drop file found by itself: a board writes several drop files into a node
// directory (and leaves old ones behind), so the sysop may name the directory instead
// of the file. The door takes the one this call's board wrote: DOOR32.SYS when it names
// a live socket and the line is not on standard input/output ("/FD"); otherwise
// DOOR.SYS; otherwise the first there of CALLINFO.BBS, PCBOARD.SYS, DORINFOx.DEF (x the
// node), SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS; and a DOOR32.SYS that
// names no socket only when nothing else is there. Only files written for this call
// count: those modified within 10 seconds of the newest drop file there.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace trivarch {

inline constexpr std::chrono::seconds kDropFileFreshness{10};
// The place number the error log names when a directory holds no drop file.
inline constexpr int kDropFileSearchPlace = 29;

struct DropFileSearch {
  std::string directory;
  int node = 1;                 // DORINFOx.DEF's x
  bool lineHandedOver = false;  // "/FD" or "/CONNECT:": DOOR32.SYS's socket is not the line
};

struct FoundDropFile {
  std::string path;
  std::string why;  // the activity log's line: which file, why, and what was left alone
};

// The drop file for this call in the directory; nothing when it holds none the door knows.
std::optional<FoundDropFile> FindDropFileIn(const DropFileSearch& search);

// The rule in a sentence, for the sysop's configuration check.
std::string DropFileSearchRule();

}  // namespace trivarch
