// Bytes off a raw telnet connection through the door's telnet filter, in the pieces
// the line delivers them in: the first byte of the input sets the piece size.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 16 + 1;
  std::string_view raw = fuzz::AsText(data + 1, size - 1);
  TelnetFilter filter;
  std::string keys, answers;
  answers = filter.Offer();
  while (!raw.empty()) {
    const std::string_view now = raw.substr(0, piece);
    raw.remove_prefix(now.size());
    filter.Receive(now, keys, answers);
  }
  TelnetFilter::Escape(keys);
  return 0;
}
