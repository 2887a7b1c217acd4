#include "platform/telnet.h"

namespace trivarch {
namespace {

using namespace telnet;

// What the door agrees to do itself: echo, no go-ahead, and 8-bit bytes (CP437).
bool WeSupport(unsigned char option) {
  return option == kEcho || option == kSga || option == kBinary;
}

// What the door lets the client do: no go-ahead and 8-bit bytes. A client that offers
// to echo is refused: the door echoes.
bool TheySupport(unsigned char option) { return option == kSga || option == kBinary; }

void Put(std::string& out, unsigned char verb, unsigned char option) {
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(verb));
  out.push_back(static_cast<char>(option));
}

}  // namespace

std::string TelnetFilter::Offer() {
  if (offered_) return {};
  offered_ = true;
  std::string offer;
  for (unsigned char option : {kEcho, kSga}) {
    if (ours_.state[option] != Option::kOff) continue;
    ours_.state[option] = Option::kAsked;
    Put(offer, kWill, option);
  }
  return offer;
}

void TelnetFilter::Receive(std::string_view raw, std::string& keys, std::string& answers) {
  for (char byte : raw) {
    const auto c = static_cast<unsigned char>(byte);
    switch (parse_) {
      case Parse::kData:
        if (c == kIac) {
          parse_ = Parse::kCommand;
        } else {
          Data(c, keys);
        }
        break;
      case Parse::kCommand:
        Command(c, keys);
        break;
      case Parse::kOption:
        parse_ = Parse::kData;
        Negotiate(verb_, c, answers);
        break;
      case Parse::kSub:
        if (c == kIac) parse_ = Parse::kSubCommand;
        break;
      case Parse::kSubCommand:
        // IAC IAC is data of the sub-negotiation and IAC SE its end. Any other command
        // means the client never ended it: take it as a command rather than lose every
        // key that follows.
        if (c == kIac) {
          parse_ = Parse::kSub;
        } else if (c == kSe) {
          parse_ = Parse::kData;
        } else {
          Command(c, keys);
        }
        break;
    }
  }
}

void TelnetFilter::Command(unsigned char c, std::string& keys) {
  parse_ = Parse::kData;
  if (c == kIac) {
    Data(c, keys);
  } else if (c >= kWill && c <= kDont) {
    verb_ = c;
    parse_ = Parse::kOption;
  } else if (c == kSb) {
    parse_ = Parse::kSub;
  }
  // Every other command (NOP, GA, AYT, BRK, ...) has nothing for the door.
}

void TelnetFilter::Data(unsigned char c, std::string& keys) {
  // Enter comes as CR NUL or CR LF; the door wants the CR alone, at once, and the byte
  // after it may only arrive with the next read.
  if (afterCr_) {
    afterCr_ = false;
    if (c == '\0' || c == '\n') return;
  }
  if (c == '\r') afterCr_ = true;
  keys.push_back(static_cast<char>(c));
}

void TelnetFilter::Negotiate(unsigned char verb, unsigned char option, std::string& answers) {
  switch (verb) {
    case kDo:
    case kDont:
      Request(ours_, WeSupport(option), verb == kDo, option, kWill, kWont, answers);
      break;
    default:
      Request(theirs_, TheySupport(option), verb == kWill, option, kDo, kDont, answers);
      break;
  }
}

void TelnetFilter::Request(Side& side, bool supported, bool enable, unsigned char option,
                           unsigned char yes, unsigned char no, std::string& answers) {
  Option& state = side.state[option];
  if (!enable) {
    // Agreeing to turn an option off is answered only when it was on: a refusal of our
    // own offer needs no reply, and repeating "off" to a client that says "off" loops.
    if (state == Option::kOn) Put(answers, no, option);
    state = Option::kOff;
    return;
  }
  if (!supported) {
    if (!side.refused[option]) Put(answers, no, option);
    side.refused[option] = true;
    return;
  }
  // An answer to our own offer, or a request for what is on already, needs no reply.
  if (state == Option::kOff) Put(answers, yes, option);
  state = Option::kOn;
}

std::string TelnetFilter::Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) == kIac) out.push_back(c);
  }
  return out;
}

}  // namespace trivarch
