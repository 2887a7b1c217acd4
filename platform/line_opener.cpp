#include "platform/line_opener.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/errors.h"
#include "platform/serial_line.h"
#include "platform/socket_line.h"
#include "platform/stdio_line.h"
#include "platform/tcp_connect.h"

namespace trivarch {
namespace {

// How long the board's port may take to accept the door's connection.
constexpr std::chrono::seconds kConnectLimit{10};

[[noreturn]] void Unavailable(const std::string& why) {
  throw BasicError(error_code::kDeviceUnavailable, 0, why);
}

template <typename LineType>
OpenedPort WithTelnet(std::unique_ptr<LineType> line, bool telnet, bool signature,
                      bool offer = true) {
  if (telnet) line->SpeakTelnet(offer);
  return {std::move(line), signature};
}

OpenedPort ConnectToBoard(const LineChoice& choice) {
  const std::optional<TcpTarget> target = ParseTcpTarget(choice.connect);
  if (!target) Unavailable("/CONNECT:" + choice.connect + " " + TcpTargetProblem(choice.connect));
  int fd = -1;
  try {
    fd = ConnectTcp(*target, kConnectLimit);
  } catch (const std::system_error& e) {
    Unavailable(e.what());
  }
  auto line = std::make_unique<SocketLine>(fd, SocketLine::Ownership::kOwned);
  return WithTelnet(std::move(line), choice.telnet == TelnetMode::kTelnet, true);
}

// A descriptor handed over: a socket carries telnet unless the board says it is raw;
// anything else (a pipe, a pty) carries it only when the board says so. A board that
// names its socket in DOOR32.SYS has negotiated with the client itself: the door makes
// no offer of its own there unless asked ("/TELNET"), and still answers the client.
OpenedPort HandedOverLine(int inFd, int outFd, TelnetMode mode, bool signature,
                          bool boardNegotiated) {
  if (SocketLine::IsSocket(inFd)) {
    auto line = std::make_unique<SocketLine>(inFd, SocketLine::Ownership::kBorrowed);
    const bool offer = !boardNegotiated || mode == TelnetMode::kTelnet;
    return WithTelnet(std::move(line), mode != TelnetMode::kRaw, signature, offer);
  }
  auto line = std::make_unique<StdioLine>(inFd, outFd);
  return WithTelnet(std::move(line), mode == TelnetMode::kTelnet, signature);
}

// Boards on Linux hand most callers over on standard input/output and write a port
// that is none (COM0, COM0:STDIO): the sysop is told which switch says so.
constexpr const char* kTryFd =
    "; if the BBS hands the caller over on standard input/output, add /FD";

OpenedPort SerialPort(int comPort, const EnvLookup& getenv) {
  std::string device = CallerDevicePath(comPort, getenv);
  if (device.empty()) {
    Unavailable("the drop file names COM" + std::to_string(comPort) +
                ", which is no serial port (TRIVARCH_COM" + std::to_string(comPort) +
                " is not set)" + kTryFd);
  }
  try {
    return {std::make_unique<SerialLine>(device), false};
  } catch (const std::system_error& e) {
    int err = e.code().value();
    int code =
        (err == EACCES || err == EPERM) ? ErrorCodeFromErrno(err) : error_code::kDeviceUnavailable;
    throw BasicError(code, 0,
                     "cannot open the serial port " + device + " (COM" + std::to_string(comPort) +
                         "): " + std::strerror(err) + kTryFd);
  }
}

}  // namespace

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

OpenedPort OpenCallerLine(const LineChoice& choice, const EnvLookup& getenv) {
  if (!choice.connect.empty()) return ConnectToBoard(choice);
  if (choice.fossil) return HandedOverLine(0, 1, choice.telnet, StdioLine::HandedOver(), false);
  if (choice.handle >= 0)
    return HandedOverLine(choice.handle, choice.handle, choice.telnet, true, true);
  return SerialPort(choice.comPort, getenv);
}

OpenedPort OpenCallerLine(int comPort, bool fossil, const EnvLookup& getenv) {
  LineChoice choice;
  choice.comPort = comPort;
  choice.fossil = fossil;
  return OpenCallerLine(choice, getenv);
}

}  // namespace trivarch
