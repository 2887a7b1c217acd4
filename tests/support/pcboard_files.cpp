/*
 * Builds the files of a PCBoard-style board in memory and writes them into a test directory. Each
 * binary record starts as Pattern bytes, and PutText and PutNumber then overwrite fields at fixed
 * offsets, so bytes outside the fields stay recognisable. SetUpPcboard ties the builders together
 * and adds the configuration and the demo screens.
 */
#include "tests/support/pcboard_files.h"

#include <filesystem>

#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/text.h"

namespace trivarch::testing {

std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // 7 shares no factor with 127, so neighbours differ and the run repeats only after 127 bytes.
  // Seed 1 starts 0x8D, 0x94, 0x9B.
  for (std::size_t i = 0; i < size; ++i) {
    // 0x80..0xFE: never a blank, a NUL, a digit or a letter a field could hold.
    bytes[i] = static_cast<char>(0x80 + (i * 7 + seed * 13) % 0x7F);
  }
  return bytes;
}

// A non-zero `width` also cuts text longer than the field. The field must end inside the record,
// since a replace running over the end would lengthen it.
void PutText(std::string& record, std::size_t offset, std::string_view text, std::size_t width) {
  std::string field(text);
  if (width != 0) field.resize(width, ' ');
  record.replace(offset, field.size(), field);
}

// Negative values go out in two's complement: -5 in 4 bytes becomes FB FF FF FF.
void PutNumber(std::string& record, std::size_t offset, std::size_t width, std::int64_t value) {
  auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < width; ++i, bits >>= 8) {
    record[offset + i] = static_cast<char>(bits & 0xFF);
  }
}

std::int64_t GetNumber(const std::string& record, std::size_t offset, std::size_t width) {
  std::uint64_t bits = 0;
  for (std::size_t i = width; i-- > 0;) {
    bits = (bits << 8) | static_cast<unsigned char>(record[offset + i]);
  }
  // Flipping the sign bit and then subtracting it extends the sign for widths of 1 to 8 bytes: FB
  // FF reads as 0xFFFB, flips to 0x7FFB, and less 0x8000 gives -5.
  const std::uint64_t sign = std::uint64_t{1} << (width * 8 - 1);
  return static_cast<std::int64_t>((bits ^ sign) - sign);
}

std::string CallerPcboardSys(std::size_t size) {
  std::string r = Pattern(size, 1);
  PutText(r, 0, "-1");  // local display
  PutText(r, 2, " 0");  // printer
  PutText(r, 4, "-1");  // page bell
  PutText(r, 6, " 0");  // caller alarm
  PutText(r, 8, " ");   // sysop flag
  PutText(r, 9, "-1");  // error corrected
  PutText(r, 11, "Y");  // graphics
  PutText(r, 12, "N");  // node chat
  PutText(r, 13, "38400", 5);
  PutText(r, 18, "38400", 5);
  PutNumber(r, 23, 2, kCallerRecordNumber);
  PutText(r, 25, "CARL", 15);
  PutText(r, 40, "SECRET", 12);
  // 595 minutes, stored as 53 02; it must agree with the text 09:55 at offset 56.
  PutNumber(r, 52, 2, kCallerLogonMinute);
  PutNumber(r, 54, 2, 5);
  PutText(r, 56, "09:55");
  PutNumber(r, 61, 2, 90);
  PutNumber(r, 63, 2, 2048);  // kilobytes
  PutText(r, 65, "3");
  PutText(r, 80, ".GER");
  PutText(r, 84, "CARL CALLER", 25);
  PutNumber(r, 109, 2, kCallerMinutesLeft);
  PutNumber(r, 111, 1, 3);  // node
  PutText(r, 125, "1");     // COM1
  return r;
}

std::string CallerUserRecord() {
  std::string r = Pattern(400, 2);
  PutText(r, 25, "SPRINGFIELD, IL", 24);
  PutText(r, 61, "555-555-1313", 13);
  PutText(r, 74, "555-555-1212", 13);
  PutText(r, 87, "991231");
  PutText(r, 98, "N");
  PutText(r, 99, "Z");
  PutText(r, 101, "241201");
  PutNumber(r, 107, 1, 100);
  PutNumber(r, 108, 2, 42);
  PutNumber(r, 110, 1, 24);
  PutNumber(r, 111, 2, 10);
  PutNumber(r, 113, 2, 20);
  PutText(r, 123, "A comment", 30);
  PutNumber(r, 183, 2, 30);
  PutText(r, 185, "251231");
  return r;
}

// Carl's record starts at (2 - 1) * 400 = 400, as kCallerRecordNumber requires. The patterned
// records around it reveal a write to the wrong record.
std::string UserFile() { return Pattern(400, 3) + CallerUserRecord() + Pattern(400, 4); }

std::string CallerUsersSys(int version) {
  std::string r = Pattern(version >= 1500 ? 285 : 258, 5);
  PutNumber(r, 0, 2, version);
  PutNumber(r, 39, 1, 1);
  PutText(r, 40, "CARL CALLER", 26);
  PutText(r, 66, "SPRINGFIELD, IL", 25);
  PutText(r, 91, "SECRET", 13);
  PutText(r, 104, "555-555-1313", 14);
  PutText(r, 118, "555-555-1212", 14);
  PutText(r, 134, "09:55 ");
  PutNumber(r, 140, 1, 0);  // not expert
  PutText(r, 141, "Z");
  PutNumber(r, 145, 2, 100);
  PutNumber(r, 147, 2, 42);
  PutNumber(r, 149, 1, 24);
  PutNumber(r, 150, 2, 10);
  PutNumber(r, 152, 2, 20);
  PutNumber(r, 154, 4, 123456);
  PutText(r, 158, "A comment", 31);
  PutNumber(r, 220, 2, 30);
  // 26 * 365 + 7 leap days - 1 = 9496, counting 1 January 2000 as day 0. Change it together with
  // the date text in CallerUserRecord.
  PutNumber(r, 222, 2, 9496);  // the day number of 251231
  PutNumber(r, 224, 2, 7);
  PutNumber(r, 226, 2, 8);
  PutNumber(r, 228, 4, 100000);
  PutNumber(r, 232, 4, -5);
  PutNumber(r, 236, 1, 9);
  PutNumber(r, 250, 4, 77);
  PutNumber(r, 254, 4, 3);
  // The alias ends at 259 + 26 = 285, exactly the longer size; the shorter record already ends at
  // 258.
  if (version >= 1500) {
    PutText(r, 258, "1");
    PutText(r, 259, "CC", 26);
  }
  return r;
}

std::string PcboardDat(const std::string& usersFile, std::size_t lines) {
  std::vector<std::string> text;
  for (std::size_t n = 1; n <= lines; ++n) {
    if (n == 29) {
      text.push_back(usersFile);
    } else if (n == 78) {
      text.push_back("0");
    } else if (n == 90) {
      text.push_back("-1");
    } else {
      text.push_back("setting " + std::to_string(n));
    }
  }
  return JoinLines(text, "\r\n");
}

void SetUpPcboard(const TempDir& dir, const PcboardBoard& board) {
  const bool usersSys = board.kind == PcboardKind::kUsersSys;
  WriteConfig(dir, {}, usersSys ? "USERS.SYS" : "PCBOARD.SYS");
  dir.Write("pcboard.sys", CallerPcboardSys(board.pcboardSysSize));
  if (usersSys) dir.Write("users.sys", CallerUsersSys(board.usersSysVersion));
  // Must come before the user file is written, because opening a file for output does not create
  // its directory.
  std::filesystem::create_directory(dir / "main");
  dir.Write("main/users", UserFile());
  // The path is in upper case but the file is main/users, so on a case-sensitive file system the
  // name does not match literally.
  if (board.withPcboardDat) dir.Write("pcboard.dat", PcboardDat(dir / "MAIN/USERS"));
  const std::filesystem::path demo = DemoBoardDir();
  for (const char* screen : {"TRM.DAT", "TRMg.DAT", "TRF.DAT", "TRFg.DAT"}) {
    dir.CopyIn(demo / screen);
  }
}

}  // namespace trivarch::testing
