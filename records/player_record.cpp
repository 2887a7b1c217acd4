#include "records/player_record.h"

#include <cstdint>

#include "platform/text.h"

namespace trivarch {

namespace {

constexpr std::size_t kRecordNumberAt = 0;
constexpr std::size_t kFirstNameAt = 2;
constexpr std::size_t kLastNameAt = 17;
constexpr std::size_t kFullNameAt = 32;
constexpr std::size_t kLastPlayedAt = 62;
constexpr std::size_t kPlaceAt = 68;
constexpr std::size_t kTimesChallengedAt = 70;
constexpr std::size_t kTimesLostAt = 72;
constexpr std::size_t kReservedAt = 74;
constexpr std::size_t kPointsAt = 76;
constexpr std::size_t kSexAt = 80;

void PutLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetLittleEndian(std::string_view in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return value;
}

// The roster never carries a control character, in either direction: not from a name
// stored before names were filtered, nor into the file.
void PutText(std::string& out, std::size_t at, std::string_view text, std::size_t width) {
  out.replace(at, width, FixedField(BlankControlCharacters(text), width));
}

std::string_view TextView(std::string_view in, std::size_t at, std::size_t width) {
  return TrimRightView(in.substr(at, width), kSpaces);
}

std::string GetText(std::string_view in, std::size_t at, std::size_t width) {
  return TrimRight(BlankControlCharacters(in.substr(at, width)), kSpaces);
}

// A control character reads as a blank, so the name ends before the last character
// that is neither.
std::size_t BlankedLength(std::string_view field) {
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || IsControlCharacter(field[end - 1]))) --end;
  return end;
}

}  // namespace

bool PlayerRecord::isFree() const { return firstName == kFreeMark && Trim(sex, kSpaces).empty(); }

bool PlayerRecordView::isFree() const {
  return firstName() == kFreeMark && Trim(sex(), kSpaces).empty();
}
int32 PlayerRecordView::place() const {
  return static_cast<int32>(GetLittleEndian(bytes_, kPlaceAt, 2));
}
int32 PlayerRecordView::points() const {
  return static_cast<int32>(GetLittleEndian(bytes_, kPointsAt, 4));
}
std::string_view PlayerRecordView::fullName() const {
  return TextView(bytes_, kFullNameAt, kFullNameWidth);
}
std::string_view PlayerRecordView::firstName() const {
  return TextView(bytes_, kFirstNameAt, kFirstNameWidth);
}
std::string_view PlayerRecordView::lastName() const {
  return TextView(bytes_, kLastNameAt, kLastNameWidth);
}
std::string_view PlayerRecordView::sex() const { return bytes_.substr(kSexAt, kSexWidth); }

bool PlayerRecordView::fullNameIs(std::string_view key) const {
  const std::string_view field = bytes_.substr(kFullNameAt, kFullNameWidth);
  const std::size_t length = BlankedLength(field);
  if (length != key.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char stored = IsControlCharacter(field[i]) ? ' ' : field[i];
    if (stored != key[i]) return false;
  }
  return true;
}

void PlayerRecordView::AppendFullName(std::string& out) const {
  const std::string_view field = bytes_.substr(kFullNameAt, kFullNameWidth);
  const std::size_t from = out.size();
  out.append(field.substr(0, BlankedLength(field)));
  for (std::size_t i = from; i < out.size(); ++i)
    if (IsControlCharacter(out[i])) out[i] = ' ';
}

std::string FixedField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string EncodePlayerRecord(const PlayerRecord& record) {
  std::string out(kPlayerRecordSize, ' ');
  PutLittleEndian(out, kRecordNumberAt, static_cast<std::uint32_t>(record.recordNumber), 2);
  PutText(out, kFirstNameAt, record.firstName, kFirstNameWidth);
  PutText(out, kLastNameAt, record.lastName, kLastNameWidth);
  PutText(out, kFullNameAt, record.fullName, kFullNameWidth);
  PutText(out, kLastPlayedAt, record.lastPlayed, kLastPlayedWidth);
  PutLittleEndian(out, kPlaceAt, static_cast<std::uint32_t>(record.place), 2);
  PutLittleEndian(out, kTimesChallengedAt, static_cast<std::uint16_t>(record.timesChallenged), 2);
  PutLittleEndian(out, kTimesLostAt, static_cast<std::uint16_t>(record.timesLost), 2);
  PutLittleEndian(out, kReservedAt, static_cast<std::uint16_t>(record.reserved), 2);
  PutLittleEndian(out, kPointsAt, static_cast<std::uint32_t>(record.points), 4);
  PutText(out, kSexAt, record.sex, kSexWidth);
  return out;
}

PlayerRecord DecodePlayerRecord(std::string_view bytes) {
  auto word = [&](std::size_t at) {
    return static_cast<int16>(static_cast<std::uint16_t>(GetLittleEndian(bytes, at, 2)));
  };
  auto unsignedWord = [&](std::size_t at) {
    return static_cast<int32>(GetLittleEndian(bytes, at, 2));
  };
  PlayerRecord record;
  record.recordNumber = unsignedWord(kRecordNumberAt);
  record.firstName = GetText(bytes, kFirstNameAt, kFirstNameWidth);
  record.lastName = GetText(bytes, kLastNameAt, kLastNameWidth);
  record.fullName = GetText(bytes, kFullNameAt, kFullNameWidth);
  record.lastPlayed = GetText(bytes, kLastPlayedAt, kLastPlayedWidth);
  record.place = unsignedWord(kPlaceAt);
  record.timesChallenged = word(kTimesChallengedAt);
  record.timesLost = word(kTimesLostAt);
  record.reserved = word(kReservedAt);
  record.points = static_cast<int32>(GetLittleEndian(bytes, kPointsAt, 4));
  record.sex = GetText(bytes, kSexAt, kSexWidth);
  return record;
}

PlayerRecord FreePlayerRecord(int32 recordNumber) {
  PlayerRecord record;
  record.recordNumber = recordNumber;
  record.firstName = record.lastName = record.fullName = std::string(kFreeMark);
  record.lastPlayed = std::string(kNeverPlayed);
  return record;
}

PlayerRecord EmptyTableEntry() {
  PlayerRecord entry;
  entry.lastName = std::string(kFreeMark);
  return entry;
}

}  // namespace trivarch
