/*
 * Turns a player's record into its fixed-size bytes and back, and lets a scan test single fields
 * on those bytes directly. One table pairs each slot with a member, and both the encoder and the
 * decoder use it, so a field changed there changes in both directions. The view takes its offsets
 * from the same slots but does its own trimming and blanking, so a change to how text is read has
 * to be made in both places.
 */
#include "records/player_record.h"

#include "dropfile/field_layout.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// Where each field lies; the scans' view reads its few fields from the same slots.
constexpr Slot kRecordNumberSlot = Uint16(0);
// Each slot starts where the one before it ends, so a changed width moves all the later offsets:
// 17 + 15 gives 32, 32 + 30 gives 62, and the last, 80 + 1, gives the record size of 81.
constexpr Slot kFirstNameSlot = Text(2, kFirstNameWidth);
constexpr Slot kLastNameSlot = Text(17, kLastNameWidth);
constexpr Slot kFullNameSlot = Text(32, kFullNameWidth);
constexpr Slot kLastPlayedSlot = Text(62, kLastPlayedWidth);
constexpr Slot kPlaceSlot = Uint16(68);
constexpr Slot kTimesChallengedSlot = Int16(70);
constexpr Slot kTimesLostSlot = Int16(72);
constexpr Slot kReservedSlot = Int16(74);
constexpr Slot kPointsSlot = Int32(76);
constexpr Slot kSexSlot = Text(80, kSexWidth);

// The roster never carries a control character, in either direction: not from a name
// stored before names were filtered (the layout blanks them as it reads), nor into the
// file. A text loses its trailing blanks when read.
constexpr TextAsText kRosterText{conversion::TrailingSpacesTrimmed, BlankControlCharacters};

using PlayerField = FieldDescriptor<PlayerRecord, PlayerRecord>;
using P = PlayerRecord;

constexpr PlayerField kPlayerFields[] = {
    {kRecordNumberSlot, &P::recordNumber},
    {kFirstNameSlot, &P::firstName, kRosterText},
    {kLastNameSlot, &P::lastName, kRosterText},
    {kFullNameSlot, &P::fullName, kRosterText},
    {kLastPlayedSlot, &P::lastPlayed, kRosterText},
    {kPlaceSlot, &P::place},
    {kTimesChallengedSlot, &P::timesChallenged},
    {kTimesLostSlot, &P::timesLost},
    {kReservedSlot, &P::reserved},
    {kPointsSlot, &P::points},
    {kSexSlot, &P::sex, kRosterText},
};
constexpr RecordLayout<PlayerField> kPlayerLayout{kPlayerFields, kPlayerRecordSize};
static_assert(DescribesFieldsInOrder(kPlayerLayout));

int32 NumberAt(std::string_view bytes, const Slot& slot) {
  return static_cast<int32>(layout_detail::StoredNumber(bytes, slot));
}

std::string_view TextView(std::string_view bytes, const Slot& slot) {
  return TrimRightView(bytes.substr(slot.at, slot.width), kSpaces);
}

// A control character reads as a blank, so the name ends before the last character
// that is neither.
std::size_t BlankedLength(std::string_view field) {
  // Blanks and control characters are dropped in any mixture: "ANN", a tab and two blanks give 3.
  std::size_t end = field.size();
  while (end > 0 && (field[end - 1] == ' ' || IsControlCharacter(field[end - 1]))) --end;
  return end;
}

}  // namespace

// The mark fills the 15-character field exactly, so a longer name cut to the same X's matches it
// too, and the sex decides.
bool PlayerRecord::isFree() const { return firstName == kFreeMark && Trim(sex, kSpaces).empty(); }

bool PlayerRecordView::isFree() const {
  return firstName() == kFreeMark && Trim(sex(), kSpaces).empty();
}
int32 PlayerRecordView::place() const { return NumberAt(bytes_, kPlaceSlot); }
int32 PlayerRecordView::points() const { return NumberAt(bytes_, kPointsSlot); }
std::string_view PlayerRecordView::fullName() const { return TextView(bytes_, kFullNameSlot); }
std::string_view PlayerRecordView::firstName() const { return TextView(bytes_, kFirstNameSlot); }
std::string_view PlayerRecordView::lastName() const { return TextView(bytes_, kLastNameSlot); }
std::string_view PlayerRecordView::sex() const {
  // Returned with its padding, which is why isFree trims it before testing for empty.
  return bytes_.substr(kSexSlot.at, kSexSlot.width);
}

// `key` must already be blanked and trimmed, since only the stored side is converted here: a key
// with a trailing blank never matches.
bool PlayerRecordView::fullNameIs(std::string_view key) const {
  const std::string_view field = bytes_.substr(kFullNameSlot.at, kFullNameSlot.width);
  const std::size_t length = BlankedLength(field);
  if (length != key.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char stored = IsControlCharacter(field[i]) ? ' ' : field[i];
    if (stored != key[i]) return false;
  }
  return true;
}

void PlayerRecordView::AppendFullName(std::string& out) const {
  const std::string_view field = bytes_.substr(kFullNameSlot.at, kFullNameSlot.width);
  const std::size_t from = out.size();
  out.append(field.substr(0, BlankedLength(field)));
  // Starts at the old end of `out`, so text already there is left alone.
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
  EncodeFields(kPlayerLayout, out, record);
  return out;
}

PlayerRecord DecodePlayerRecord(std::string_view bytes) {
  PlayerRecord record;
  DecodeFields(kPlayerLayout, bytes, record);
  return record;
}

PlayerRecord FreePlayerRecord(int32 recordNumber) {
  PlayerRecord record;
  record.recordNumber = recordNumber;
  // The sex stays empty, without which isFree would take the record for a player's.
  record.firstName = record.lastName = record.fullName = std::string(kFreeMark);
  record.lastPlayed = std::string(kNeverPlayed);
  return record;
}

// Only the last name carries the mark; the first name is empty, so isFree is false for this entry.
PlayerRecord EmptyTableEntry() {
  PlayerRecord entry;
  entry.lastName = std::string(kFreeMark);
  return entry;
}

}  // namespace trivarch
