// The three PCBoard records as field tables: PCBOARD.SYS (record 1, 128 bytes), the
// caller's 400-byte record in the board's user file, and USERS.SYS (record 1, 258 bytes,
// or 285 from version 1500 on). Each table serves the reader and the write-back.
#pragma once

#include <cstddef>
#include <string_view>

#include "dropfile/field_layout.h"
#include "dropfile/formats.h"

namespace trivarch {

inline constexpr std::size_t kPcboardSysSize = 128;
inline constexpr std::size_t kUserRecordSize = 400;
inline constexpr std::size_t kUsersSysShortSize = 258;
inline constexpr std::size_t kUsersSysLongSize = 285;
// USERS.SYS from this version on has the long layout, with the caller's alias.
inline constexpr int kUsersSysLongVersion = 1500;

// A field of the PCBoard records. Which readers take it (ReadBy) and which writers
// (WrittenBy) is a set of drop-file kinds: PCBOARD.SYS alone, or USERS.SYS beside it.
using PcboardField = FieldDescriptor<DropFileContext, CallerRecord, UsersSysFields>;
using PcboardLayout = RecordLayout<PcboardField>;
constexpr Takers KindOf(DropFileType type) { return 1U << static_cast<unsigned>(type); }

const PcboardLayout& PcboardSysLayout();
const PcboardLayout& UserRecordLayout();
const PcboardLayout& UsersSysLayout();

// The board's day number of a yymmdd date (years counted from 1900, 365.25 days each,
// no leap day within a year); an empty date is day 0.
long long DayNumber(std::string_view yymmdd);

}  // namespace trivarch
