// Telnet on the caller's line. A caller who reaches the door over a raw telnet
// connection has the client's commands mixed into the keys: they are taken out and
// answered here, and the door's own bytes are escaped on the way out. Nothing else is
// changed: the CP437 screens go out as they are.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trivarch {

namespace telnet {
inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250;
inline constexpr unsigned char kSe = 240;
inline constexpr unsigned char kBinary = 0;
inline constexpr unsigned char kEcho = 1;
inline constexpr unsigned char kSga = 3;  // suppress go-ahead
}  // namespace telnet

class TelnetFilter {
 public:
  // What the door asks for at the start of a call, the first time only: it echoes the
  // caller's keys itself and suppresses go-ahead. Without this a stock client stays in
  // line mode: it echoes every key a second time and holds back keys (and the reply to
  // the ANSI probe) until Enter.
  std::string Offer();

  // Takes bytes as they came off the line. The caller's keys are appended to `keys`
  // (IAC IAC as one 0xFF; CR NUL and CR LF as CR, also when split between two reads);
  // what the door must answer the client is appended to `answers`.
  void Receive(std::string_view raw, std::string& keys, std::string& answers);

  // The door's bytes as they go on the line: every 0xFF doubled.
  static std::string Escape(std::string_view bytes);

 private:
  enum class Parse : std::uint8_t { kData, kCommand, kOption, kSub, kSubCommand };
  // One side of an option: off, asked for by us and not yet answered, or on.
  enum class Option : std::uint8_t { kOff, kAsked, kOn };
  struct Side {
    std::array<Option, 256> state{};
    std::array<bool, 256> refused{};  // a refusal went out once: never again
  };

  void Command(unsigned char c, std::string& keys);
  void Data(unsigned char c, std::string& keys);
  void Negotiate(unsigned char verb, unsigned char option, std::string& answers);
  // DO/DONT ask about our side of an option, WILL/WONT about the client's.
  static void Request(Side& side, bool supported, bool enable, unsigned char option,
                      unsigned char yes, unsigned char no, std::string& answers);

  Parse parse_ = Parse::kData;
  unsigned char verb_ = 0;
  bool afterCr_ = false;
  bool offered_ = false;
  Side ours_, theirs_;
};

}  // namespace trivarch
