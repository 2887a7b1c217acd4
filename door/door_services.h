// What the platform lends the door for a call: the clock, the sysop's screen and
// keyboard, the way to open the caller's line, the hang-up signals, the environment,
// the sysop's shell and the sysop's report channel. main puts them together; tests put
// fakes in their place.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/board_directory.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/line_opener.h"

namespace trivarch {

// What OpenDoor asks of the platform when the call is not local: a line on COM n, the
// line the BBS handed over on standard input/output ("/FD"), the socket its DOOR32.SYS
// names, or a connection to the port it gave ("/CONNECT:").
struct LineRequest {
  int comPort = 0;
  bool fossil = false;
  int handle = -1;
  std::string connect{};
  TelnetMode telnet = TelnetMode::kAuto;
};
struct OpenedLine {
  std::unique_ptr<Line> line;
  bool fossilSignature = false;  // the handed-over line answered like a FOSSIL driver
};
using LineOpener = std::function<OpenedLine(const LineRequest&)>;

// Something besides the line and keyboard that ends a call when it fires (the BBS's
// hang-up signals).
class HangupWatch {
 public:
  virtual ~HangupWatch() = default;
  virtual bool Raised() = 0;
  virtual int WaitFd() const = 0;
};

struct DoorServices {
  Clock& clock;
  Console& console;
  Keyboard& keyboard;
  LineOpener openLine = nullptr;  // used by OpenDoor for a remote call
  HangupWatch* hangup = nullptr;
  std::function<std::optional<std::string>(const std::string&)> getenv = nullptr;  // null: ::getenv
  int dosMajorVersion = 7;
  // The sysop's F5 shell, on the sysop's own terminal, started in the board directory
  // it is given (empty: the working directory); null when there is no terminal, and F5
  // then does nothing.
  std::function<void(const std::string& directory)> runShell = nullptr;
  // One line for the sysop on standard error (what failed, where, why); null: stderr.
  std::function<void(const std::string&)> report = nullptr;
  // The directory the board started the door in; by default the working directory.
  BoardDirectory startDirectory{};
};

}  // namespace trivarch
