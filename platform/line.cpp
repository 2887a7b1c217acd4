/*
 * Captures what is sent, whole and per call, and plays back queued input byte by byte.
 */
#include "platform/line.h"

namespace trivarch {

void FakeLine::Send(std::string_view bytes) {
  sent_.append(bytes);
  sends_.emplace_back(bytes);
}

int FakeLine::ReadChar() {
  if (incoming_.empty()) return -1;
  // The cast keeps byte 0xFF at 255, distinct from -1.
  unsigned char c = static_cast<unsigned char>(incoming_.front());
  incoming_.pop_front();
  return c;
}

}  // namespace trivarch
