// The caller's line for a terminal that speaks UTF-8 instead of CP437 ("/UTF8"): a
// layer over whatever line the call uses (serial, standard input/output, socket). The
// door keeps talking CP437; what leaves is UTF-8 and what the caller types comes back as
// CP437.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line.h"

namespace trivarch {

// CP437 bytes as UTF-8: the printable characters and 128-255 by the PC's glyphs, the
// control codes (0-31, 127) left as the controls they are.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 from the caller, a byte at a time, into CP437. A character the PC cannot show,
// or one that would come out as a control code, becomes "?"; so does every broken
// sequence, and the byte that broke it is read afresh.
class Utf8Decoder {
 public:
  // The CP437 characters the byte completes: none while a sequence is open, one when it
  // ends, two when it breaks an open sequence and is itself a whole character.
  std::string Feed(unsigned char byte);
  void Reset() { need_ = 0; }

 private:
  std::string Finish(char32_t cp) const;
  char32_t cp_ = 0, min_ = 0;
  int need_ = 0;
};

class Utf8Line : public Line {
 public:
  explicit Utf8Line(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}

  void Send(std::string_view bytes) override { inner_->Send(Cp437ToUtf8(bytes)); }
  int ReadChar() override;
  bool CharsWaiting() override;
  void Purge() override;
  bool CarrierLost() override { return inner_->CarrierLost(); }
  int WaitFd() const override { return inner_->WaitFd(); }
  void Drain() override { inner_->Drain(); }
  void GiveReaderTime() override { inner_->GiveReaderTime(); }

 private:
  // Reads from the line below until a character is decoded or nothing more is there.
  void Decode();
  std::unique_ptr<Line> inner_;
  Utf8Decoder decoder_;
  std::string ready_;  // decoded CP437, not read yet
};

}  // namespace trivarch
