// What a UTF-8 caller types, through the door's UTF-8 decoder into CP437, and what the
// door sends such a caller, from CP437 into UTF-8.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/utf8_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  Utf8Decoder decoder;
  std::string typed;
  for (std::size_t i = 0; i < size; ++i) typed += decoder.Feed(data[i]);
  // Every character decoded is one CP437 byte, and CP437 sent out comes back as itself
  // when it is no control code.
  const std::string sent = Cp437ToUtf8(typed);
  Utf8Decoder back;
  std::string again;
  for (const char c : sent) again += back.Feed(static_cast<unsigned char>(c));
  for (std::size_t i = 0; i < typed.size() && i < again.size(); ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    if (c >= 0x20 && c != 0x7F && again[i] != typed[i]) std::abort();
  }
  return 0;
}
