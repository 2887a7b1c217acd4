// One way to describe a record layout, whether its values are lines of text (the line
// drop files, the door configuration's items) or byte ranges of a fixed-size record
// (PCBOARD.SYS, USERS.SYS, the board's user file, the roster's players, the question
// bank). A layout is one table of field descriptors: where a value is stored (a slot),
// the member of the record it fills, and how the stored value becomes the member's
// value (conversion in) and back (conversion out). One table serves the reader and the
// writer, so a value can never be read from one place and written back to another.
//
// A descriptor is generic over the context its steps see and the records it fills: the
// drop files fill the caller record and a record of what their format only passes
// through; the roster's players, the questions and the settings fill their own structs.
// A member of a record other than the context itself is reached through the context's
// `Part<Record>()`.
//
// For a byte record the reader decodes the described fields of the bytes it read; the
// writer patches the described fields into the bytes kept since then, so every byte no
// table names goes back as it came.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "dropfile/overloaded.h"
#include "platform/text.h"

namespace trivarch {

// --- where a value is stored ---

enum class Storage {
  kLine,    // a whole line of a text file (or an item of a list)
  kText,    // left-aligned in a byte record, padded with blanks
  kByte,    // unsigned 0..255; a larger value is stored as 255, a negative one as 0
  kInt16,   // signed, the low 16 bits of the value
  kUint16,  // unsigned 0..65535 when read; the low 16 bits of the value when stored
  kInt32,   // signed, the low 32 bits
};

struct Slot {
  std::size_t at;     // the line's number (from 1), or the field's offset in the record
  std::size_t width;  // the field's bytes; 0 for a line
  Storage storage;

  constexpr bool storesText() const {
    return storage == Storage::kLine || storage == Storage::kText;
  }
};
constexpr Slot LineNo(std::size_t number) { return {number, 0, Storage::kLine}; }
constexpr Slot Text(std::size_t offset, std::size_t width) {
  return {offset, width, Storage::kText};
}
constexpr Slot Byte(std::size_t offset) { return {offset, 1, Storage::kByte}; }
constexpr Slot Int16(std::size_t offset) { return {offset, 2, Storage::kInt16}; }
constexpr Slot Uint16(std::size_t offset) { return {offset, 2, Storage::kUint16}; }
constexpr Slot Int32(std::size_t offset) { return {offset, 4, Storage::kInt32}; }

// --- how a stored value becomes a member's and back ---

// The conversions between a stored value and a member, named stored-as-member. A null
// conversion: the member is not read (in) or not written (out) that way. A number read
// is rounded (halves to even) and kept within the member's type when stored.
struct TextAsText {
  std::string (*in)(std::string_view stored);
  std::string (*out)(std::string_view value);  // padded or cut to a byte field's width
};
struct TextAsNumber {  // decimal lines, the "-1" flags, the port digit
  double (*in)(std::string_view stored);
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

// The conversions most layouts use.
namespace conversion {
std::string AsStored(std::string_view text);
std::string UpperCased(std::string_view text);
std::string Trimmed(std::string_view text);  // blanks and tabs at both ends
// Spaces only: the padding of a fixed-width field, where a tab is part of the text.
std::string TrimmedOfSpaces(std::string_view text);
std::string TrimmedOfSpacesUpper(std::string_view text);
std::string TrailingSpacesTrimmed(std::string_view text);
std::string Decimal(long long value);
double YesAsMinusOne(std::string_view text);
std::string YesForMinusOne(long long value);
double YesAsOne(std::string_view text);
std::string YesForOne(long long value);
long long Same(long long value);
}  // namespace conversion

// The text as stored; the member written as it stands.
inline constexpr TextAsText kAsRead{conversion::AsStored, conversion::AsStored};
// The text upper-cased; written as it stands.
inline constexpr TextAsText kUpperCased{conversion::UpperCased, conversion::AsStored};
// The text without blanks or tabs at either end, in a table that keeps them elsewhere.
inline constexpr TextAsText kTrimmed{conversion::Trimmed, conversion::AsStored};
// A fixed-width field without its padding spaces at either end; written as it stands.
inline constexpr TextAsText kTrimmedOfSpaces{conversion::TrimmedOfSpaces, conversion::AsStored};
// The decimal number the text starts with (0 for none); written in decimal.
inline constexpr TextAsNumber kDecimal{TextToNumber, conversion::Decimal};
// "Y" (exactly) is -1, anything else 0; written "Y" for -1, else "N".
inline constexpr TextAsNumber kYesIsMinusOne{conversion::YesAsMinusOne, conversion::YesForMinusOne};
// "Y" (exactly) is 1, anything else 0; written "Y" for 1, else "N".
inline constexpr TextAsNumber kYesIsOne{conversion::YesAsOne, conversion::YesForOne};
// A number read and written as it is.
inline constexpr NumberAsNumber kSameNumber{conversion::Same, conversion::Same};

// --- the descriptor ---

// Which readers or writers of a shared layout take part in a field: a set of bits the
// layout's user defines (the drop-file kinds, for the PCBoard records).
using Takers = unsigned;
inline constexpr Takers kEveryTaker = ~0U;
inline constexpr Takers kNoTaker = 0;

// A record a descriptor fills: the context itself, or a part the context hands out.
template <typename Record, typename Context>
constexpr Record& RecordIn(Context& context) {
  if constexpr (std::is_same_v<Record, Context>) {
    return context;
  } else {
    return context.template Part<Record>();
  }
}
template <typename Record, typename Context>
constexpr const Record& RecordIn(const Context& context) {
  if constexpr (std::is_same_v<Record, Context>) {
    return context;
  } else {
    return context.template Part<Record>();
  }
}

namespace layout_detail {
template <typename Number>
void SetNumber(Number& member, double value) {
  if constexpr (std::is_same_v<Number, bool>) {
    member = value != 0;
  } else if constexpr (std::is_floating_point_v<Number>) {
    member = static_cast<Number>(value);
  } else {
    member = RoundToRange<Number>(value);
  }
}
}  // namespace layout_detail

template <typename Context, typename... Records>
class FieldDescriptor {
 public:
  using ContextType = Context;
  // What a field implies for other fields, run right after the field is read.
  using Step = void (*)(Context& context);
  // Whether a field takes part, judged on the context and the record as read or kept.
  using Condition = bool (*)(const Context& context, std::string_view record);
  // A value the writer stores that no member holds (the time of the write-back, ...).
  using ComputedText = std::string (*)(const Context& context);
  using ComputedNumber = long long (*)(const Context& context);

  template <typename Record>
  constexpr FieldDescriptor(Slot slot, std::string Record::*member, TextAsText codec)
      : slot_(slot), member_(member), writtenFrom_(member), codec_(codec) {}
  template <typename Record, typename Number>
  requires(!std::same_as<Number, std::string>) constexpr FieldDescriptor(Slot slot,
                                                                         Number Record::*member,
                                                                         TextAsNumber codec)
      : slot_(slot), member_(member), writtenFrom_(member), codec_(codec) {}
  template <typename Record, typename Number>
  requires(!std::same_as<Number, std::string>) constexpr FieldDescriptor(
      Slot slot, Number Record::*member, NumberAsNumber codec = kSameNumber)
      : slot_(slot), member_(member), writtenFrom_(member), codec_(codec) {}
  template <typename Record>
  constexpr FieldDescriptor(Slot slot, std::string Record::*member, NumberAsText codec)
      : slot_(slot), member_(member), writtenFrom_(member), codec_(codec) {}
  // A value only the writer stores (nothing is read from its slot).
  constexpr FieldDescriptor(Slot slot, ComputedText value)
      : slot_(slot), codec_(TextAsText{}), computed_(value) {}
  constexpr FieldDescriptor(Slot slot, ComputedNumber value)
      : slot_(slot), codec_(NumberAsNumber{}), computed_(value) {}

  constexpr FieldDescriptor ReadBy(Takers takers) const {
    FieldDescriptor copy = *this;
    copy.readBy_ = takers;
    return copy;
  }
  constexpr FieldDescriptor WrittenBy(Takers takers) const {
    FieldDescriptor copy = *this;
    copy.writtenBy_ = takers;
    return copy;
  }
  constexpr FieldDescriptor NotRead() const { return ReadBy(kNoTaker); }
  constexpr FieldDescriptor NotWritten() const { return WrittenBy(kNoTaker); }
  // The write-back takes its value from another member of the same type (the minutes
  // left now, where the value was read into the minutes left at entry).
  template <typename Member>
  constexpr FieldDescriptor WrittenFrom(Member member) const {
    FieldDescriptor copy = *this;
    copy.writtenFrom_ = Member{member};
    return copy;
  }
  // The write-back stores a computed value instead of a member's.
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
  constexpr FieldDescriptor Then(Step step) const {
    FieldDescriptor copy = *this;
    copy.then_ = step;
    return copy;
  }
  // The field is read and written only when the condition holds.
  constexpr FieldDescriptor OnlyIf(Condition condition) const {
    FieldDescriptor copy = *this;
    copy.readIf_ = condition;
    copy.writtenIf_ = condition;
    return copy;
  }
  // The field is written only when the condition holds (otherwise its bytes stay as
  // they were read).
  constexpr FieldDescriptor WrittenOnlyIf(Condition condition) const {
    FieldDescriptor copy = *this;
    copy.writtenIf_ = condition;
    return copy;
  }

  constexpr const Slot& slot() const { return slot_; }
  // The conversion's stored side matches the slot: text conversions (and computed
  // texts) for lines and text fields, number conversions (and computed numbers) for
  // number fields.
  constexpr bool fitsItsSlot() const {
    const bool textCodec =
        std::holds_alternative<TextAsText>(codec_) || std::holds_alternative<TextAsNumber>(codec_);
    if (std::holds_alternative<ComputedText>(computed_) && !slot_.storesText()) return false;
    if (std::holds_alternative<ComputedNumber>(computed_) && slot_.storesText()) return false;
    return textCodec == slot_.storesText();
  }
  // A text member read from text: the value whose control characters a reader blanks.
  constexpr bool readsText() const { return std::holds_alternative<TextAsText>(codec_); }
  bool IsReadBy(Takers taker) const { return (readBy_ & taker) != 0; }
  bool IsWrittenBy(Takers taker) const { return (writtenBy_ & taker) != 0; }
  bool ReadsFrom(const Context& context, std::string_view record) const {
    return readIf_ == nullptr || readIf_(context, record);
  }
  bool WritesInto(const Context& context, std::string_view record) const {
    return writtenIf_ == nullptr || writtenIf_(context, record);
  }

  // Stores the value read from a text slot in its member, then runs the step.
  void ReadText(std::string_view stored, Context& context) const {
    bool read = false;
    if (const auto* text = std::get_if<TextAsText>(&codec_); text != nullptr && text->in) {
      MemberIn<std::string>(context) = text->in(stored);
      read = true;
    } else if (const auto* number = std::get_if<TextAsNumber>(&codec_);
               number != nullptr && number->in) {
      SetNumber(context, number->in(stored));
      read = true;
    }
    if (read && then_ != nullptr) then_(context);
  }
  // Stores the value read from a number slot in its member, then runs the step.
  void ReadNumber(long long stored, Context& context) const {
    bool read = false;
    if (const auto* number = std::get_if<NumberAsNumber>(&codec_);
        number != nullptr && number->in) {
      SetNumber(context, static_cast<double>(number->in(stored)));
      read = true;
    } else if (const auto* text = std::get_if<NumberAsText>(&codec_); text != nullptr && text->in) {
      MemberIn<std::string>(context) = text->in(stored);
      read = true;
    }
    if (read && then_ != nullptr) then_(context);
  }

  // The text a text slot is written with; none: the slot is not written.
  std::optional<std::string> TextToWrite(const Context& context) const {
    if (const auto* computed = std::get_if<ComputedText>(&computed_)) return (*computed)(context);
    if (const auto* text = std::get_if<TextAsText>(&codec_); text != nullptr && text->out) {
      return text->out(WrittenText(context));
    }
    if (const auto* number = std::get_if<TextAsNumber>(&codec_); number != nullptr && number->out) {
      return number->out(WrittenNumber(context));
    }
    return std::nullopt;
  }
  // The number a number slot is written with; none: the slot is not written.
  std::optional<long long> NumberToWrite(const Context& context) const {
    if (const auto* computed = std::get_if<ComputedNumber>(&computed_)) return (*computed)(context);
    if (const auto* number = std::get_if<NumberAsNumber>(&codec_);
        number != nullptr && number->out) {
      return number->out(WrittenNumber(context));
    }
    if (const auto* text = std::get_if<NumberAsText>(&codec_); text != nullptr && text->out) {
      return text->out(WrittenText(context));
    }
    return std::nullopt;
  }

 private:
  using Member = std::variant<std::string Records::*..., int16 Records::*..., int32 Records::*...,
                              bool Records::*..., float Records::*...>;
  using Codec = std::variant<TextAsText, TextAsNumber, NumberAsNumber, NumberAsText>;
  using Computed = std::variant<std::monostate, ComputedText, ComputedNumber>;

  template <typename Type>
  Type& MemberIn(Context& context) const {
    return std::visit(
        [&](auto member) -> Type& {
          using Pointer = decltype(member);
          if constexpr (std::is_same_v<MemberType<Pointer>, Type>) {
            return RecordIn<RecordOf<Pointer>>(context).*member;
          } else {
            throw std::logic_error("a layout's member has another type than its conversion");
          }
        },
        member_);
  }
  void SetNumber(Context& context, double value) const {
    std::visit(
        [&](auto member) {
          using Pointer = decltype(member);
          if constexpr (!std::is_same_v<MemberType<Pointer>, std::string>) {
            layout_detail::SetNumber(RecordIn<RecordOf<Pointer>>(context).*member, value);
          }
        },
        member_);
  }
  std::string_view WrittenText(const Context& context) const {
    return std::visit(
        [&](auto member) -> std::string_view {
          using Pointer = decltype(member);
          if constexpr (std::is_same_v<MemberType<Pointer>, std::string>) {
            return RecordIn<RecordOf<Pointer>>(context).*member;
          } else {
            return {};
          }
        },
        writtenFrom_);
  }
  long long WrittenNumber(const Context& context) const {
    return std::visit(
        [&](auto member) -> long long {
          using Pointer = decltype(member);
          if constexpr (std::is_same_v<MemberType<Pointer>, std::string>) {
            return 0;
          } else {
            return static_cast<long long>(RecordIn<RecordOf<Pointer>>(context).*member);
          }
        },
        writtenFrom_);
  }

  template <typename Pointer>
  struct PointerParts;
  template <typename Type, typename Record>
  struct PointerParts<Type Record::*> {
    using MemberType = Type;
    using RecordType = Record;
  };
  template <typename Pointer>
  using MemberType = typename PointerParts<Pointer>::MemberType;
  template <typename Pointer>
  using RecordOf = typename PointerParts<Pointer>::RecordType;

  Slot slot_;
  Member member_{};
  Member writtenFrom_{};
  Codec codec_;
  Takers readBy_ = kEveryTaker;
  Takers writtenBy_ = kEveryTaker;
  Computed computed_{};
  Step then_ = nullptr;
  Condition readIf_ = nullptr;
  Condition writtenIf_ = nullptr;
};

// --- byte records ---

// Little-endian integers of 1 to 4 bytes inside a record, read and written byte by byte.
namespace little_endian {
// Inline: the roster's scans read a number or two of every record.
inline std::uint32_t Get(std::string_view record, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
  }
  return value;
}
// Stores the low `width` bytes of `value`.
void Put(std::string& record, std::size_t offset, std::size_t width, std::uint32_t value);
}  // namespace little_endian

// What a reader does to the bytes of a text field before its conversion.
enum class TextBytes {
  // Control characters (NUL padding among them) become blanks: the text came from
  // outside and reaches screens and files.
  kControlsBlanked,
  kAsStored,  // the bytes as they are (the question bank's scrambled texts)
};

template <typename Descriptor>
struct RecordLayout {
  std::span<const Descriptor> fields;  // in offset order
  std::size_t size;                    // bytes of the whole record (its long form)
  TextBytes textBytes = TextBytes::kControlsBlanked;
};

// For a static_assert beside each layout: every field inside the record, in offset
// order, none overlapping the one before (so no byte is read into two fields or written
// from two), each stored as its conversion expects.
template <typename Descriptor>
constexpr bool DescribesFieldsInOrder(const RecordLayout<Descriptor>& layout) {
  std::size_t end = 0;
  for (const Descriptor& descriptor : layout.fields) {
    const Slot& slot = descriptor.slot();
    if (slot.storage == Storage::kLine || slot.at < end || slot.width == 0) return false;
    if (!descriptor.fitsItsSlot()) return false;
    end = slot.at + slot.width;
  }
  return end <= layout.size;
}

namespace layout_detail {
// A number field's value as stored.
inline long long StoredNumber(std::string_view record, const Slot& slot) {
  const std::uint32_t bits = little_endian::Get(record, slot.at, slot.width);
  switch (slot.storage) {
    case Storage::kInt16:
      return static_cast<std::int16_t>(bits);
    case Storage::kInt32:
      return static_cast<std::int32_t>(bits);
    default:
      return bits;
  }
}
void StoreNumber(std::string& record, const Slot& slot, long long value);
// `value` cut or padded with blanks to the slot's width, patched into the record.
void StoreText(std::string& record, const Slot& slot, std::string_view value);
// A text field's bytes for its conversion: NULs as blanks (some boards pad with NULs),
// and for a text member every control character as a blank, when the layout says so.
std::string StoredText(std::string_view record, const Slot& slot, TextBytes textBytes,
                       bool textMember);
inline bool Fits(const Slot& slot, std::string_view record) {
  return slot.at + slot.width <= record.size();
}
}  // namespace layout_detail

// Fills the records from `record`, as read by `taker`; fields that lie beyond the end
// of `record` (a long layout's, in a short record) are left alone.
template <typename Descriptor>
void DecodeFields(const RecordLayout<Descriptor>& layout, std::string_view record,
                  typename Descriptor::ContextType& context, Takers taker = kEveryTaker) {
  for (const Descriptor& descriptor : layout.fields) {
    const Slot& slot = descriptor.slot();
    if (!descriptor.IsReadBy(taker) || !layout_detail::Fits(slot, record)) continue;
    if (!descriptor.ReadsFrom(context, record)) continue;
    if (slot.storesText()) {
      descriptor.ReadText(
          layout_detail::StoredText(record, slot, layout.textBytes, descriptor.readsText()),
          context);
    } else {
      descriptor.ReadNumber(layout_detail::StoredNumber(record, slot), context);
    }
  }
}

// Patches the fields `taker` writes into `record`, in place.
template <typename Descriptor>
void EncodeFields(const RecordLayout<Descriptor>& layout, std::string& record,
                  const typename Descriptor::ContextType& context, Takers taker = kEveryTaker) {
  for (const Descriptor& descriptor : layout.fields) {
    const Slot& slot = descriptor.slot();
    if (!descriptor.IsWrittenBy(taker) || !layout_detail::Fits(slot, record)) continue;
    if (!descriptor.WritesInto(context, record)) continue;
    if (slot.storesText()) {
      if (const auto text = descriptor.TextToWrite(context))
        layout_detail::StoreText(record, slot, *text);
    } else if (const auto number = descriptor.NumberToWrite(context)) {
      layout_detail::StoreNumber(record, slot, *number);
    }
  }
}

}  // namespace trivarch
