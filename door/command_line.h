// The door's command line: the words after the program name. The first word is the
// configuration path, kept as typed; the switches are the words after it, tested in
// upper case as the DOS run time delivered them (a Linux path has slashes of its own,
// so the path is never searched for switches). A switch may start with "-" instead of
// "/", the Linux habit. A switch that carries a value ("/DROPFILE:PATH", "/NODE:N")
// is searched by its name only: a path in its value must not read as "/FD" or "/NA".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_opener.h"

namespace trivarch {

class CommandLine {
 public:
  CommandLine() = default;
  explicit CommandLine(std::vector<std::string> words);

  const std::vector<std::string>& words() const { return words_; }
  // The words joined by blanks, as typed and in upper case.
  const std::string& text() const { return text_; }
  const std::string& upperText() const { return upperText_; }
  // The first word as typed; empty when there is none.
  const std::string& configPath() const { return configPath_; }

  // True when `upperSwitch` ("/NS", "/FD", ...) stands in the switches, alone or as
  // part of a longer word.
  bool hasSwitch(std::string_view upperSwitch) const;
  // "LOCAL" as a word of its own, in any case and anywhere: a Linux path such as
  // /usr/local/bbs must not make every call local.
  bool local() const;
  // The value of a switch written "NAME:VALUE" (`upperName` is "/DROPFILE:" or "/NODE:"),
  // as typed; the last one given wins. Nothing when the switch is not there.
  std::optional<std::string> switchValue(std::string_view upperName) const;
  // "/FD": the caller's line is the door's standard input and output.
  bool callerOnStandardStreams() const { return hasSwitch("/FD"); }
  // "/CONNECT:PORT" or "/CONNECT:HOST:PORT": the caller's line is a connection the door
  // makes to a port the board listens on. The text after the colon, as typed.
  std::optional<std::string> connectTarget() const;
  // "/RAW": the line is free of telnet already; "/TELNET": it carries raw telnet. Each a
  // word of its own.
  TelnetMode telnetMode() const;

  // The IRQ switch: the two characters after the first "/" of the switches (a "*"
  // stands in for the "/" only when there is none), or the environment's IRQ when
  // the switches hold "%IRQ%". Nothing when neither "/" nor "*" is given.
  struct IrqSwitch {
    bool fromEnvironment = false;
    std::string digits;
  };
  std::optional<IrqSwitch> irqSwitch() const;

 private:
  std::vector<std::string> words_;
  // The switches in "/" form, as typed.
  std::vector<std::string> slashWords_;
  std::string text_, upperText_, configPath_;
  // The upper-cased switches, each after a blank.
  std::string switches_;
};

}  // namespace trivarch
