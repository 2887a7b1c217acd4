// One player's record in the roster file: 81 bytes, little-endian, no padding. Text
// fields are blank-padded CP437 and cut to their width when stored; trailing blanks are
// dropped when a record is read, so in memory every text is trimmed on the right.
// The record number and the place are unsigned 16-bit fields in the file (so the
// pyramid holds 65,535 places) and 32-bit in memory; a value past 65,535 keeps only its
// low 16 bits when stored, which only a points-mode roster, whose places and stored
// numbers are never read back, ever needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dropfile/caller_record.h"

namespace trivarch {

struct PlayerRecord {
  int32 recordNumber = 0;
  std::string firstName;  // "XXXXXXXXXXXXXXX" in a free record
  std::string lastName;
  std::string fullName;    // the key a caller finds their own record by
  std::string lastPlayed;  // yymmdd, "000000" = never
  int32 place = 0;
  int16 timesChallenged = 0;
  int16 timesLost = 0;
  int16 reserved = 0;  // carried unchanged through every update
  int32 points = 0;
  std::string sex;  // "M" or "F"; blank in free records

  // A free record has the free mark as its first name and no sex: every player has a
  // sex, and no name reaches that field, so a caller named with fifteen X's is a player.
  bool isFree() const;
  bool operator==(const PlayerRecord&) const = default;
};

inline constexpr std::size_t kPlayerRecordSize = 81;
inline constexpr std::size_t kFirstNameWidth = 15;
inline constexpr std::size_t kLastNameWidth = 15;
inline constexpr std::size_t kFullNameWidth = 30;
inline constexpr std::size_t kLastPlayedWidth = 6;
inline constexpr std::size_t kSexWidth = 1;

// The name that marks a free record (and the last name of an empty pyramid place).
inline constexpr std::string_view kFreeMark = "XXXXXXXXXXXXXXX";
inline constexpr std::string_view kNeverPlayed = "000000";

std::string EncodePlayerRecord(const PlayerRecord& record);
// `bytes` must hold kPlayerRecordSize bytes.
PlayerRecord DecodePlayerRecord(std::string_view bytes);

// The largest record number and place the file's 16-bit fields hold.
inline constexpr int32 kMaxStoredNumber = 65535;

// The few fields a scan of the whole roster looks at, read straight from a record's
// bytes without making the record's strings.
class PlayerRecordView {
 public:
  // `bytes` must hold kPlayerRecordSize bytes and outlive the view.
  explicit PlayerRecordView(std::string_view bytes) : bytes_(bytes) {}
  bool isFree() const;
  int32 place() const;
  int32 points() const;
  std::string_view fullName() const;  // trailing blanks dropped
  // True when the full name, read as a record's text is read (control characters
  // blanked, trailing blanks dropped), is `key`: an old record whose name holds a
  // control character still finds its caller, whose name was blanked the same way.
  bool fullNameIs(std::string_view key) const;
  // The full name as fullNameIs reads it, appended to `out`.
  void AppendFullName(std::string& out) const;
  std::string_view firstName() const;
  std::string_view lastName() const;
  std::string_view sex() const;

 private:
  std::string_view bytes_;
};

// Record `recordNumber` of a freshly created roster file.
PlayerRecord FreePlayerRecord(int32 recordNumber);
// A ranking entry that holds no player.
PlayerRecord EmptyTableEntry();

// `text` blank-padded or cut to `width`, as a fixed-width field stores it.
std::string FixedField(std::string_view text, std::size_t width);

}  // namespace trivarch
