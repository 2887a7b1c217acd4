// Opens the caller's line for a remote call: COM n as a tty device, the standard
// input/output the BBS handed over ("/FD"), a descriptor it named in its drop file, or
// a connection to a port it listens on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/line.h"

namespace trivarch {

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// Whether the line carries raw telnet the door must handle itself.
enum class TelnetMode {
  kAuto,    // on a socket the board handed over; off on pipes, ptys and connections
  kRaw,     // "/RAW": the board strips telnet already (a pty relay)
  kTelnet,  // "/TELNET": raw telnet on a pipe, pty or connection
};

struct LineChoice {
  int comPort = 0;
  bool fossil = false;  // "/FD": standard input/output
  int handle = -1;      // a descriptor the drop file names; -1: none
  std::string connect;  // "/CONNECT:" target ("PORT" or "HOST:PORT"); empty: none
  TelnetMode telnet = TelnetMode::kAuto;
};

struct OpenedPort {
  std::unique_ptr<Line> line;
  bool fossilSignature = false;  // "/FD": standard input and output were handed over open
};

// The device of COM n: TRIVARCH_COM<n> when set, otherwise /dev/ttyS<n-1>; empty when
// there is none (COM 0 or below without a variable). A null `getenv` reads the process
// environment.
std::string CallerDevicePath(int comPort, const EnvLookup& getenv);

// The first that applies: the connection to `connect`; standard input/output with
// `fossil` (as a socket line when fd 0 is a socket); the drop file's `handle`; the
// device of COM `comPort`. Throws BasicError (68 "Device unavailable", or 70 when access
// is denied) when the line cannot be opened.
OpenedPort OpenCallerLine(const LineChoice& choice, const EnvLookup& getenv);
// A serial port, or with `fossil` standard input/output.
OpenedPort OpenCallerLine(int comPort, bool fossil, const EnvLookup& getenv);

}  // namespace trivarch
