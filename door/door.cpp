#include "door/door.h"

#include <cstdlib>

#include "platform/text.h"

namespace trivarch {

Door::Door(DoorServices services, DoorIdentity identity, std::vector<std::string> args)
    : identity(std::move(identity)), services_(std::move(services)), args_(std::move(args)) {
  for (std::size_t i = 0; i < args_.size(); ++i) {
    if (i > 0) commandLine_ += ' ';
    commandLine_ += args_[i];
  }
  commandLineUpper_ = UpperCase(commandLine_);
  if (!args_.empty()) configPath_ = args_[0];
}

Door::~Door() = default;

bool Door::localCommandLine() const {
  // "LOCAL" is looked for as a word of its own: a Linux path such as /usr/local/bbs
  // must not make every call local.
  for (const auto& arg : args_) {
    if (UpperCase(arg) == "LOCAL") return true;
  }
  return false;
}

std::optional<std::string> Door::Env(const std::string& name) const {
  if (services_.getenv) return services_.getenv(name);
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace trivarch
