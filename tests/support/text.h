// Reading what the door sent: its texts without the ANSI sequences, counts of a text,
// and lines split and joined at a given end (the door's files end lines with CR LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trivarch::testing {

// The texts a caller's terminal received, in order, with the ANSI control sequences
// taken out (so positioned texts run together, trailing blanks and all).
std::string WithoutAnsi(std::string_view bytes);

// How often `what` appears in `text`, counting only occurrences that do not overlap.
int Occurrences(std::string_view text, std::string_view what);

bool Contains(std::string_view text, std::string_view what);

// `piece` `times` times over.
std::string Repeated(std::string_view piece, int times);

// Splits at `end`; a last line without `end` counts, an empty tail does not.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\r\n");
// Every line followed by `end`.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end);

// True when every line of `text` ends with CR LF and no bare LF or CR is left.
bool AllLinesEndCrLf(const std::string& text);

// Bytes with the control characters spelled out, for failure messages.
std::string Printable(std::string_view bytes);

}  // namespace trivarch::testing
