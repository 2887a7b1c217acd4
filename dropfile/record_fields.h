// Drop files that are fixed-size binary records (PCBOARD.SYS, USERS.SYS, the board's
// user file). Each record shape is one table of field descriptors: where a field lies,
// how it is stored (blank-padded text or a little-endian number), the caller field it
// fills, and how the stored value becomes the field's value (conversion in) and back
// (conversion out). One table serves the reader and the writer.
//
// The reader decodes the described fields of the record it read; the writer patches
// the described fields into the record kept since then, so every byte no table names
// goes back to the board as it came.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "dropfile/formats.h"

namespace trivarch {

// Little-endian integers of 1 to 4 bytes inside a record, read and written byte by byte.
namespace little_endian {
std::uint32_t Get(std::string_view record, std::size_t offset, std::size_t width);
// Stores the low `width` bytes of `value`.
void Put(std::string& record, std::size_t offset, std::size_t width, std::uint32_t value);
}  // namespace little_endian

enum class Storage {
  kText,   // left-aligned, padded with blanks; NUL bytes count as blanks when read
  kByte,   // unsigned 0..255; a larger value is stored as 255, a negative one as 0
  kInt16,  // signed, the low 16 bits of the value
  kInt32,  // signed, the low 32 bits
};

struct FieldSpan {
  std::size_t offset;
  std::size_t width;
  Storage storage;
};
constexpr FieldSpan Text(std::size_t offset, std::size_t width) {
  return {offset, width, Storage::kText};
}
constexpr FieldSpan Byte(std::size_t offset) { return {offset, 1, Storage::kByte}; }
constexpr FieldSpan Int16(std::size_t offset) { return {offset, 2, Storage::kInt16}; }
constexpr FieldSpan Int32(std::size_t offset) { return {offset, 4, Storage::kInt32}; }

// The conversions between a stored value and a field, named stored-as-field. A null
// conversion: the field is not read (in) or not written (out) that way.
struct TextAsText {
  std::string (*in)(std::string_view stored);
  std::string (*out)(std::string_view value);  // padded or cut to the width afterwards
};
struct TextAsNumber {  // the "-1" flags, the port digit
  long long (*in)(std::string_view stored);
  std::string (*out)(long long value);
};
struct NumberAsNumber {
  long long (*in)(long long stored);
  long long (*out)(long long value);
};
struct NumberAsText {  // the expert-mode byte, the expiration day number
  std::string (*in)(long long stored);
  long long (*out)(std::string_view value);
};

namespace field_conversion {
std::string Trimmed(std::string_view stored);
std::string TrimmedUpper(std::string_view stored);
std::string AsStored(std::string_view text);
long long Same(long long value);
}  // namespace field_conversion

// Text read trimmed; written as it stands.
inline constexpr TextAsText kTrimmed{field_conversion::Trimmed, field_conversion::AsStored};
// Text read as stored (NULs as blanks); written as it stands.
inline constexpr TextAsText kAsStored{field_conversion::AsStored, field_conversion::AsStored};
// A number read and written as it is.
inline constexpr NumberAsNumber kSameNumber{field_conversion::Same, field_conversion::Same};

// Which drop-file kinds read or write a field: a set of DropFileType codes.
using Kinds = unsigned;
constexpr Kinds KindOf(DropFileType type) { return 1U << static_cast<unsigned>(type); }
inline constexpr Kinds kEveryKind = ~0U;
inline constexpr Kinds kNoKind = 0;

// What a field implies for other fields, run right after the field is read.
using FieldStep = void (*)(DropFileContext& context);
// Whether a field takes part, judged on the caller record and the record as read or as
// kept.
using FieldCondition = bool (*)(const DropFileContext& context, std::string_view record);
// A value the writer stores that no field holds (the time of the write-back, ...).
using ComputedText = std::string (*)(const DropFileContext& context);
using ComputedNumber = long long (*)(const DropFileContext& context);

class FieldDescriptor {
 public:
  constexpr FieldDescriptor(FieldSpan span, TextField field, TextAsText codec)
      : span_(span), field_(field), writtenFrom_(field), codec_(codec) {}
  constexpr FieldDescriptor(FieldSpan span, Int16Field field, TextAsNumber codec)
      : span_(span), field_(field), writtenFrom_(field), codec_(codec) {}
  template <typename NumberField>
  requires std::same_as<NumberField, Int16Field> || std::same_as<NumberField, Int32Field>
  constexpr FieldDescriptor(FieldSpan span, NumberField field, NumberAsNumber codec = kSameNumber)
      : span_(span), field_(field), writtenFrom_(field), codec_(codec) {}
  constexpr FieldDescriptor(FieldSpan span, TextField field, NumberAsText codec)
      : span_(span), field_(field), writtenFrom_(field), codec_(codec) {}
  // A value only the writer stores (no field is read from these bytes).
  constexpr FieldDescriptor(FieldSpan span, ComputedText value)
      : FieldDescriptor(
            FieldDescriptor(span, TextField{}, TextAsText{}).NotRead().WrittenAs(value)) {}
  constexpr FieldDescriptor(FieldSpan span, ComputedNumber value)
      : FieldDescriptor(
            FieldDescriptor(span, Int16Field{}, NumberAsNumber{}).NotRead().WrittenAs(value)) {}

  constexpr FieldDescriptor ReadBy(Kinds kinds) const {
    FieldDescriptor copy = *this;
    copy.readBy_ = kinds;
    return copy;
  }
  constexpr FieldDescriptor WrittenBy(Kinds kinds) const {
    FieldDescriptor copy = *this;
    copy.writtenBy_ = kinds;
    return copy;
  }
  constexpr FieldDescriptor NotRead() const { return ReadBy(kNoKind); }
  constexpr FieldDescriptor NotWritten() const { return WrittenBy(kNoKind); }
  // The write-back takes its value from another field of the same type.
  template <typename Field>
  constexpr FieldDescriptor WrittenFrom(Field field) const {
    FieldDescriptor copy = *this;
    copy.writtenFrom_ = field;
    return copy;
  }
  // The write-back stores a computed value instead of a field's.
  constexpr FieldDescriptor WrittenAs(ComputedText value) const {
    FieldDescriptor copy = *this;
    copy.computed_ = Computed{value};
    return copy;
  }
  constexpr FieldDescriptor WrittenAs(ComputedNumber value) const {
    FieldDescriptor copy = *this;
    copy.computed_ = Computed{value};
    return copy;
  }
  constexpr FieldDescriptor Then(FieldStep step) const {
    FieldDescriptor copy = *this;
    copy.then_ = step;
    return copy;
  }
  // The field is read and written only when the condition holds.
  constexpr FieldDescriptor OnlyIf(FieldCondition condition) const {
    FieldDescriptor copy = *this;
    copy.onlyIf_ = condition;
    copy.writtenIf_ = condition;
    return copy;
  }
  // The field is written only when the condition holds (otherwise its bytes stay as
  // the board wrote them).
  constexpr FieldDescriptor WrittenOnlyIf(FieldCondition condition) const {
    FieldDescriptor copy = *this;
    copy.writtenIf_ = condition;
    return copy;
  }

  constexpr const FieldSpan& span() const { return span_; }
  // Decodes the field from `record` into the caller record, then runs its step.
  void Read(std::string_view record, DropFileContext& context, DropFileType kind) const;
  // Patches the field's value into `record`.
  void Write(std::string& record, const DropFileContext& context, DropFileType kind) const;

 private:
  using Codec = std::variant<TextAsText, TextAsNumber, NumberAsNumber, NumberAsText>;
  using Computed = std::variant<std::monostate, ComputedText, ComputedNumber>;

  FieldSpan span_;
  RecordField field_;
  RecordField writtenFrom_;
  Codec codec_;
  Kinds readBy_ = kEveryKind;
  Kinds writtenBy_ = kEveryKind;
  Computed computed_{};
  FieldStep then_ = nullptr;
  FieldCondition onlyIf_ = nullptr;
  FieldCondition writtenIf_ = nullptr;
};

using FieldTable = std::span<const FieldDescriptor>;

// For a static_assert beside each table: every field inside a record of `size` bytes,
// in offset order, none overlapping the one before (so no byte is read into two fields
// or written from two).
constexpr bool DescribesFieldsInOrder(FieldTable table, std::size_t size) {
  std::size_t end = 0;
  for (const FieldDescriptor& descriptor : table) {
    const FieldSpan& span = descriptor.span();
    if (span.offset < end || span.width == 0) return false;
    if (span.storage != Storage::kText && span.width > 4) return false;
    end = span.offset + span.width;
  }
  return end <= size;
}

// Fills the caller record from a record read by a reader of `kind`; fields that lie
// beyond the end of `record` (the long layout's, in a short record) are left alone.
void DecodeFields(FieldTable table, std::string_view record, DropFileContext& context,
                  DropFileType kind);
// Patches the fields a writer of `kind` writes into `record`, in place.
void EncodeFields(FieldTable table, std::string& record, const DropFileContext& context,
                  DropFileType kind);

}  // namespace trivarch
