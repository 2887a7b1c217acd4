/*
 * Moves values between the bytes of a fixed-size record and the caller's fields, as a table of
 * descriptors directs. DecodeFields and EncodeFields walk the table in order, and each descriptor
 * checks the drop-file kind, the record's length and its condition before it converts anything.
 * Its codec then picks the path: text passes through StoredText and StoreText, numbers through
 * StoredNumber and StoreNumber. Writing patches the string in place without changing its length,
 * so the offsets hold from one descriptor to the next.
 */
#include "dropfile/record_fields.h"

#include <algorithm>
#include <limits>

#include "dropfile/overloaded.h"
#include "platform/text.h"

namespace trivarch {
namespace {

// Stops at the limits of the field's type where a plain cast would wrap: 40000 for a 16-bit field
// becomes 32767.
template <typename Int>
Int Saturated(long long value) {
  return static_cast<Int>(std::clamp<long long>(value, std::numeric_limits<Int>::min(),
                                                std::numeric_limits<Int>::max()));
}

// A text field's bytes, NUL padding counted as blanks (some boards pad with NULs).
std::string StoredText(std::string_view record, const FieldSpan& span) {
  std::string text(record.substr(span.offset, span.width));
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

long long StoredNumber(std::string_view record, const FieldSpan& span) {
  const std::uint32_t bits = little_endian::Get(record, span.offset, span.width);
  // Get returns unsigned bits, so the narrowing cast brings the sign back: bytes FF FF are 65535
  // from Get and -1 as a 16-bit field. A single byte stays 0 to 255.
  switch (span.storage) {
    case Storage::kInt16:
      return static_cast<std::int16_t>(bits);
    case Storage::kInt32:
      return static_cast<std::int32_t>(bits);
    default:
      return bits;
  }
}

void StoreText(std::string& record, const FieldSpan& span, std::string_view value) {
  // Cut first, then padded, so the replacement is exactly as long as the bytes it replaces. With
  // width 4, "ABCDEF" becomes "ABCD" and "AB" gains two blanks.
  std::string text(value.substr(0, std::min(value.size(), span.width)));
  text.resize(span.width, ' ');
  record.replace(span.offset, span.width, text);
}

void StoreNumber(std::string& record, const FieldSpan& span, long long value) {
  // Only the one-byte form is clamped. The wider ones keep their low bytes, so 70000 in a 16-bit
  // field is stored as 4464.
  if (span.storage == Storage::kByte) value = std::clamp<long long>(value, 0, 255);
  little_endian::Put(record, span.offset, span.width, static_cast<std::uint32_t>(value));
}

void SetNumber(CallerRecord& caller, const RecordField& field, long long value) {
  std::visit(Overloaded{
                 [&](Int16Field f) { caller.*f = Saturated<int16>(value); },
                 [&](Int32Field f) { caller.*f = Saturated<int32>(value); },
                 [](TextField) {},
             },
             field);
}

long long NumberOf(const CallerRecord& caller, const RecordField& field) {
  return std::visit(Overloaded{
                        [&](Int16Field f) -> long long { return caller.*f; },
                        [&](Int32Field f) -> long long { return caller.*f; },
                        [](TextField) -> long long { return 0; },
                    },
                    field);
}

std::string TextOf(const CallerRecord& caller, const RecordField& field) {
  const TextField* text = std::get_if<TextField>(&field);
  return text != nullptr ? caller.**text : std::string();
}

bool Fits(const FieldSpan& span, std::string_view record) {
  // The end may equal the record's size: offset 10 with width 2 fits 12 bytes but not 11. Get and
  // Put check no bounds themselves, so this test must come first.
  return span.offset + span.width <= record.size();
}

}  // namespace

namespace little_endian {
std::uint32_t Get(std::string_view record, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one: bytes 34 12 give
  // 12, then 1234 (hex). Testing before the decrement lets the unsigned index stop at 0.
  for (std::size_t i = width; i-- > 0;) {
    // Where char is signed, a byte of 80 hex or more would otherwise be sign-extended and set all
    // the bits above it.
    value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
  }
  return value;
}

void Put(std::string& record, std::size_t offset, std::size_t width, std::uint32_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    record[offset + i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}
}  // namespace little_endian

namespace field_conversion {
std::string Trimmed(std::string_view stored) { return Trim(stored, kSpaces); }
std::string TrimmedUpper(std::string_view stored) { return UpperCase(Trim(stored, kSpaces)); }
std::string AsStored(std::string_view text) { return std::string(text); }
long long Same(long long value) { return value; }
}  // namespace field_conversion

void FieldDescriptor::Read(std::string_view record, DropFileContext& context,
                           DropFileType kind) const {
  if ((readBy_ & KindOf(kind)) == 0 || !Fits(span_, record)) return;
  if (onlyIf_ != nullptr && !onlyIf_(context, record)) return;
  CallerRecord& caller = context.caller;
  // True only when a conversion stored a value. A null conversion leaves the field as it was and
  // holds back the step, which may depend on the new value.
  const bool read = std::visit(Overloaded{
                                   [&](const TextAsText& c) {
                                     if (c.in == nullptr) return false;
                                     // Blanked before the field's trimming, as in the line files.
                                     caller.*std::get<TextField>(field_) =
                                         c.in(BlankControlCharacters(StoredText(record, span_)));
                                     return true;
                                   },
                                   [&](const TextAsNumber& c) {
                                     if (c.in == nullptr) return false;
                                     SetNumber(caller, field_, c.in(StoredText(record, span_)));
                                     return true;
                                   },
                                   [&](const NumberAsNumber& c) {
                                     if (c.in == nullptr) return false;
                                     SetNumber(caller, field_, c.in(StoredNumber(record, span_)));
                                     return true;
                                   },
                                   [&](const NumberAsText& c) {
                                     if (c.in == nullptr) return false;
                                     caller.*std::get<TextField>(field_) =
                                         c.in(StoredNumber(record, span_));
                                     return true;
                                   },
                               },
                               codec_);
  if (read && then_ != nullptr) then_(context);
}

void FieldDescriptor::Write(std::string& record, const DropFileContext& context,
                            DropFileType kind) const {
  if ((writtenBy_ & KindOf(kind)) == 0 || !Fits(span_, record)) return;
  // The condition gets the record as patched so far, so the bytes of fields earlier in the table
  // may already hold new values.
  if (writtenIf_ != nullptr && !writtenIf_(context, record)) return;
  // A computed value takes precedence over the codec. A descriptor built from a computed value
  // alone has null conversions, so the visit below would write nothing for it.
  if (const auto* text = std::get_if<ComputedText>(&computed_)) {
    return StoreText(record, span_, (*text)(context));
  }
  if (const auto* number = std::get_if<ComputedNumber>(&computed_)) {
    return StoreNumber(record, span_, (*number)(context));
  }
  const CallerRecord& caller = context.caller;
  // Values come from writtenFrom_, which is the field that was read unless WrittenFrom named
  // another one.
  std::visit(Overloaded{
                 [&](const TextAsText& c) {
                   if (c.out != nullptr)
                     StoreText(record, span_, c.out(TextOf(caller, writtenFrom_)));
                 },
                 [&](const TextAsNumber& c) {
                   if (c.out != nullptr) {
                     StoreText(record, span_, c.out(NumberOf(caller, writtenFrom_)));
                   }
                 },
                 [&](const NumberAsNumber& c) {
                   if (c.out != nullptr) {
                     StoreNumber(record, span_, c.out(NumberOf(caller, writtenFrom_)));
                   }
                 },
                 [&](const NumberAsText& c) {
                   if (c.out != nullptr) {
                     StoreNumber(record, span_, c.out(TextOf(caller, writtenFrom_)));
                   }
                 },
             },
             codec_);
}

void DecodeFields(FieldTable table, std::string_view record, DropFileContext& context,
                  DropFileType kind) {
  for (const FieldDescriptor& descriptor : table) descriptor.Read(record, context, kind);
}

void EncodeFields(FieldTable table, std::string& record, const DropFileContext& context,
                  DropFileType kind) {
  for (const FieldDescriptor& descriptor : table) descriptor.Write(record, context, kind);
}

}  // namespace trivarch
