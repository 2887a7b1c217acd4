/*
 * Wires one call together: the platform's services are moved in first, then the door's own are
 * built over references to them, to the same state and caller record, and to each other.
 * Construction also confines the call to its window of the local screen and settles where errors
 * are logged; the line itself is opened later, by OpenDoor.
 */
#include "door/door.h"

#include <cstdlib>

namespace trivarch {

// Members are built in the order door.h declares them. time_ is handed output_ and shutdown_
// before either exists, so constructors may bind such references but not call through them.
// this->identity is spelled out because the plain name is the parameter, already moved from.
Door::Door(DoorServices services, DoorIdentity identity, std::vector<std::string> args)
    : identity(std::move(identity)),
      services_(std::move(services)),
      commandLine_(std::move(args)),
      boardDirectory_(services_.startDirectory),
      connection_(services_.hangup),
      time_(services_.clock, services_.keyboard, connection_, caller, state, state, state, output_,
            shutdown_),
      status_(services_.console, time_, caller, this->identity, dropFileType, state, state),
      output_(services_.console, caller, state, state, connection_, status_, shutdown_),
      input_(services_.console, services_.keyboard, caller, state, state, state, connection_,
             output_, {.time = time_, .status = status_, .sysop = sysop_, .shutdown = shutdown_}),
      sysop_({.console = services_.console,
              .caller = caller,
              .cursor = state,
              .typing = state,
              .minutes = state,
              .dropFileType = dropFileType,
              .time = time_,
              .status = status_,
              .output = output_,
              .input = input_,
              .shutdown = shutdown_},
             ShellInBoardDirectory()),
      shutdown_({.console = services_.console,
                 .time = time_,
                 .connection = connection_,
                 .caller = caller,
                 .names = state,
                 .minutes = state,
                 .line = state,
                 .identity = this->identity,
                 .dropFileType = dropFileType,
                 .dropFilePath = DropFilePath,
                 .kept = kept,
                 .commandLine = commandLine_,
                 .output = output_,
                 .config = config_,
                 .services = services_}) {
  // The call has rows 1 to 23 of the local screen and scrolls within them, as the
  // caller's screen scrolls above its last row; 24 and 25 are the status line's.
  services_.console.SetWindow(1, 23);
  shutdown_.SetErrorLogPath(services_.startDirectory.PathOf("TESSEL.ERR"));
}

// Runs while sysop_ is being built, so services_ must be declared before it. The directory is
// looked up when the shell starts, so one set after construction still counts.
std::function<void()> Door::ShellInBoardDirectory() {
  if (!services_.runShell) return nullptr;
  return [this] { services_.runShell(boardDirectory_.path()); };
}

Door::~Door() = default;

// A supplied getenv replaces the process environment entirely, with no fallback. An unset variable
// gives nullopt, one set to nothing an empty string.
std::optional<std::string> Door::Env(const std::string& name) const {
  if (services_.getenv) return services_.getenv(name);
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace trivarch
