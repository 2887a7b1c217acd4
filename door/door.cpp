#include "door/door.h"

#include <cstdlib>

namespace trivarch {

Door::Door(DoorServices services, DoorIdentity identity, std::vector<std::string> args)
    : identity(std::move(identity)),
      services_(std::move(services)),
      commandLine_(std::move(args)),
      monotonicOriginMs_(services_.clock.MonotonicMs()) {
  // The call has rows 1 to 23 of the local screen and scrolls within them, as the
  // caller's screen scrolls above its last row; 24 and 25 are the status line's.
  services_.console.SetWindow(1, 23);
}

Door::~Door() = default;

std::optional<std::string> Door::Env(const std::string& name) const {
  if (services_.getenv) return services_.getenv(name);
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace trivarch
