#include "platform/line_opener.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/errors.h"
#include "platform/serial_line.h"
#include "platform/stdio_line.h"

namespace trivarch {

std::string CallerDevicePath(int comPort, const EnvLookup& getenv) {
  std::string name = "TRIVARCH_COM" + std::to_string(comPort);
  std::optional<std::string> named;
  if (getenv) {
    named = getenv(name);
  } else if (const char* value = std::getenv(name.c_str())) {
    named = value;
  }
  if (named && !named->empty()) return *named;
  if (comPort < 1) return {};
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

OpenedPort OpenCallerLine(int comPort, bool fossil, const EnvLookup& getenv) {
  if (fossil) {
    bool signature = StdioLine::HandedOver();
    return {std::make_unique<StdioLine>(), signature};
  }
  std::string device = CallerDevicePath(comPort, getenv);
  if (device.empty()) {
    throw DoorError(error_code::kDeviceUnavailable, 0,
                    "no device for COM" + std::to_string(comPort));
  }
  try {
    return {std::make_unique<SerialLine>(device), false};
  } catch (const std::system_error& e) {
    int err = e.code().value();
    int code =
        (err == EACCES || err == EPERM) ? ErrorCodeFromErrno(err) : error_code::kDeviceUnavailable;
    throw DoorError(code, 0, e.what());
  }
}

}  // namespace trivarch
