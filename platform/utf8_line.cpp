#include "platform/utf8_line.h"

#include "platform/cp437.h"

namespace trivarch {

namespace {

bool IsControl(unsigned char ch) { return ch < 0x20 || ch == 0x7F; }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // Every glyph of the PC lies in the basic plane.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (const char c : cp437) {
    const auto ch = static_cast<unsigned char>(c);
    if (ch < 0x80) {
      out.push_back(c);  // ASCII and the controls are the same in both
    } else {
      AppendUtf8(out, Cp437ToUnicode(ch));
    }
  }
  return out;
}

std::string Utf8Decoder::Feed(unsigned char byte) {
  if (need_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      cp_ = (cp_ << 6) | (byte & 0x3F);
      if (--need_ > 0) return {};
      return Finish(cp_);
    }
    need_ = 0;
    return "?" + Feed(byte);
  }
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  if (byte >= 0xC2 && byte <= 0xDF) {
    cp_ = byte & 0x1F, need_ = 1, min_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    cp_ = byte & 0x0F, need_ = 2, min_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    cp_ = byte & 0x07, need_ = 3, min_ = 0x10000;
  } else {
    return "?";  // a stray continuation byte, or one that never starts a character
  }
  return {};
}

std::string Utf8Decoder::Finish(char32_t cp) const {
  const bool valid = cp >= min_ && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  const int code = valid ? UnicodeToCp437(cp) : -1;
  // The PC's pictures for the control codes would arrive as controls: not from a key.
  if (code < 0 || IsControl(static_cast<unsigned char>(code))) return "?";
  return std::string(1, static_cast<char>(code));
}

void Utf8Line::Decode() {
  while (ready_.empty()) {
    const int byte = inner_->ReadChar();
    if (byte < 0) return;
    ready_ += decoder_.Feed(static_cast<unsigned char>(byte));
  }
}

int Utf8Line::ReadChar() {
  Decode();
  if (ready_.empty()) return -1;
  const auto ch = static_cast<unsigned char>(ready_.front());
  ready_.erase(0, 1);
  return ch;
}

bool Utf8Line::CharsWaiting() {
  Decode();
  return !ready_.empty();
}

void Utf8Line::Purge() {
  ready_.clear();
  decoder_.Reset();
  inner_->Purge();
}

}  // namespace trivarch
