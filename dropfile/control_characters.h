// Names are data, never terminal commands. A drop file can carry anything a caller
// managed to put into their name on the board (ESC sequences that clear or recolour
// every screen showing the pyramid, a bare CR that forges a line in the activity log),
// so at the caller record's edge every control character (below 32, and 127) in a
// text field becomes a blank. So does 255: it is telnet's command byte, which a board
// relaying the door's output as it is would hand the caller's client as a command
// (eating the byte after it), and in CP437 it is only a non-breaking blank. The other
// bytes from 128 up are CP437 letters and drawing characters and are kept.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"

namespace trivarch {

// Inline: a long standings list asks it of every character of every name.
inline bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127 || byte == 255;
}
// `text` with each control character turned into a blank.
std::string BlankControlCharacters(std::string_view text);
void BlankControlCharactersInPlace(std::string& text);
// Every text field of the record, as every reader's result passes through it.
void BlankControlCharacters(CallerRecord& caller);

}  // namespace trivarch
