// A PCBoard-style board for one caller, Carl Caller on node 3: PCBOARD.SYS, USERS.SYS,
// PCBOARD.DAT and a user file of three 400-byte records, Carl's being record 2. Every
// byte no field names holds a pattern of its own, so a write-back that touches a byte
// it should not shows. Every field holds its value in the form the door writes it back,
// so a faithful write-back changes only what the call changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace trivarch::testing {

// Bytes that differ from their neighbours and from blanks and NULs.
std::string Pattern(std::size_t size, unsigned seed);
// Writes `text` at `offset`, padded with blanks to `width` (0: its own length).
void PutText(std::string& record, std::size_t offset, std::string_view text, std::size_t width = 0);
// Writes the low `width` bytes of `value` at `offset`, least significant first.
void PutNumber(std::string& record, std::size_t offset, std::size_t width, std::int64_t value);
std::int64_t GetNumber(const std::string& record, std::size_t offset, std::size_t width);

inline constexpr int kCallerRecordNumber = 2;
inline constexpr int kCallerMinutesLeft = 60;
inline constexpr int kCallerLogonMinute = 9 * 60 + 55;  // 09:55

// PCBOARD.SYS record 1, with `size` - 128 bytes of a board's own after it.
std::string CallerPcboardSys(std::size_t size = 128);
// The caller's record 2 of the user file, and the three records.
std::string CallerUserRecord();
std::string UserFile();
// USERS.SYS of a version: 258 bytes below 1500, 285 from 1500 on (alias "CC").
std::string CallerUsersSys(int version);
// PCBOARD.DAT of `lines` lines naming the user file on line 29, record locks on line 90.
std::string PcboardDat(const std::string& usersFile, std::size_t lines = 119);

enum class PcboardKind { kPcboardSys, kUsersSys };
struct PcboardBoard {
  PcboardKind kind = PcboardKind::kPcboardSys;
  std::size_t pcboardSysSize = 128;
  int usersSysVersion = 1500;
  bool withPcboardDat = true;
};
// Writes the board's files into `dir` (lower-case names, as boards on Linux write them)
// and the door configuration naming the drop file of the kind.
void SetUpPcboard(const TempDir& dir, const PcboardBoard& board);

}  // namespace trivarch::testing
