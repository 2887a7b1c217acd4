/*
 * Holds the stock conversions that layout tables point to, and the routines that move single
 * values in and out of a fixed-size byte record. EncodeFields and DecodeFields check that a field
 * fits the record before they call these routines, which do not check it themselves.
 */
#include "dropfile/field_layout.h"

#include <algorithm>

namespace trivarch {

namespace conversion {
std::string AsStored(std::string_view text) { return std::string(text); }
std::string UpperCased(std::string_view text) { return UpperCase(text); }
std::string Trimmed(std::string_view text) { return Trim(text); }
std::string TrimmedOfSpaces(std::string_view text) { return Trim(text, kSpaces); }
std::string TrimmedOfSpacesUpper(std::string_view text) { return UpperCase(Trim(text, kSpaces)); }
std::string TrailingSpacesTrimmed(std::string_view text) { return TrimRight(text, kSpaces); }
std::string Decimal(long long value) { return std::to_string(value); }
// Only a capital Y counts; y gives 0.
double YesAsMinusOne(std::string_view text) { return text == "Y" ? -1 : 0; }
// Only -1 is written as Y, so a member holding 1 goes out as N.
std::string YesForMinusOne(long long value) { return value == -1 ? "Y" : "N"; }
double YesAsOne(std::string_view text) { return text == "Y" ? 1 : 0; }
std::string YesForOne(long long value) { return value == 1 ? "Y" : "N"; }
long long Same(long long value) { return value; }
}  // namespace conversion

namespace little_endian {
void Put(std::string& record, std::size_t offset, std::size_t width, std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    // The lowest byte goes first: 0x1234 in two bytes is stored as 34 12.
    record[offset + i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}
}  // namespace little_endian

namespace layout_detail {

void StoreNumber(std::string& record, const Slot& slot, long long value) {
  // Only single bytes are clamped, so 300 becomes 255. Wider fields keep the low bits: 70000 in
  // two bytes is stored as 4464.
  if (slot.storage == Storage::kByte) value = std::clamp<long long>(value, 0, 255);
  little_endian::Put(record, slot.at, slot.width, static_cast<std::uint32_t>(value));
}

void StoreText(std::string& record, const Slot& slot, std::string_view value) {
  const std::size_t length = std::min(value.size(), slot.width);
  std::copy_n(value.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(slot.at));
  // The rest of the field is blanked so that no tail of a longer old value survives: AB in four
  // bytes becomes AB and two blanks.
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(slot.at + length), slot.width - length,
              ' ');
}

std::string StoredText(std::string_view record, const Slot& slot, TextBytes textBytes,
                       bool textMember) {
  std::string text(record.substr(slot.at, slot.width));
  if (textBytes == TextBytes::kAsStored) return text;
  if (textMember) {
    BlankControlCharactersInPlace(text);
  } else {
    // For a text that is converted to a number only NULs become blanks; other control characters
    // reach the conversion.
    std::replace(text.begin(), text.end(), '\0', ' ');
  }
  return text;
}

}  // namespace layout_detail

}  // namespace trivarch
