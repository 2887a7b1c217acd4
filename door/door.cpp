#include "door/door.h"

#include <cstdlib>

namespace trivarch {

Door::Door(DoorServices services, DoorIdentity identity, std::vector<std::string> args)
    : identity(std::move(identity)),
      services_(std::move(services)),
      commandLine_(std::move(args)),
      monotonicOriginMs_(services_.clock.MonotonicMs()) {}

Door::~Door() = default;

std::optional<std::string> Door::Env(const std::string& name) const {
  if (services_.getenv) return services_.getenv(name);
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace trivarch
