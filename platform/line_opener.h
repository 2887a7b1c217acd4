// Opens the caller's line for a remote call: COM n as a tty device, or with "/FD" the
// standard input/output the BBS handed over.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/line.h"

namespace trivarch {

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

struct OpenedPort {
  std::unique_ptr<Line> line;
  bool fossilSignature = false;  // "/FD": standard input and output were handed over open
};

// The device of COM n: TRIVARCH_COM<n> when set, otherwise /dev/ttyS<n-1>; empty when
// there is none (COM 0 or below without a variable). A null `getenv` reads the process
// environment.
std::string CallerDevicePath(int comPort, const EnvLookup& getenv);

// With `fossil` the line is standard input/output; otherwise the device of COM
// `comPort`. Throws DoorError (68 "Device unavailable", or 70 when access is denied)
// when the device cannot be opened.
OpenedPort OpenCallerLine(int comPort, bool fossil, const EnvLookup& getenv);

}  // namespace trivarch
