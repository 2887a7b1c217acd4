// What every reader shares: the decimal conversion of drop-file lines, the local
// profile of a call started with LOCAL, and the normalisation after a reader ran.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "platform/clock.h"

namespace trivarch {

// The usual decimal conversion: leading blanks skipped, an optional sign, digits with
// an optional decimal point; stops at the first character that does not fit; empty or
// non-numeric text gives 0.
double TextToNumber(std::string_view text);
// TextToNumber rounded to the nearest integer (halves to even) and kept in range.
int16 TextToInt16(std::string_view text);
int32 TextToInt32(std::string_view text);
// A computed value stored in an integer field: rounded (halves to even) and kept in range.
int16 NumberToInt16(double value);
int32 NumberToInt32(double value);

// Trims blanks (spaces and tabs) at both ends.
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);

// The caller record of a local call: "SysOp" with 999 minutes.
void SetLocalProfile(CallerRecord& caller, const LocalTime& now);

// After any reader: FirstName from UserName when missing, and LocalMode from BaudRate.
void NormaliseCaller(CallerRecord& caller);

}  // namespace trivarch
