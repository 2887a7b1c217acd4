/*
 * Turns the text of a connect target into a numeric address and port, and makes a TCP connection
 * to it within a time limit. ParseTcpTarget and TcpTargetProblem share the same splitting and port
 * check, so the explanation matches the refusal. ConnectTcp starts a non-blocking connect, leaves
 * the waiting to FinishConnect, and sends its failures through Fail, which closes the socket
 * before throwing.
 */
#include "platform/tcp_connect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace trivarch {
namespace {

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Five digits at most keep the sum at 99999 or below, so it cannot overflow; "65536" gets through
// the loop and is refused by the range check, while "00080" gives 80.
std::optional<int> PortNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// The socket address of a numeric host; family AF_UNSPEC when it is none.
sockaddr_storage AddressOf(const TcpTarget& target, socklen_t& length) {
  sockaddr_storage address{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  // inet_pton returns 1 only for a complete numeric address, so a host name falls through both
  // tries to AF_UNSPEC.
  if (::inet_pton(AF_INET, target.host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(target.port));
    length = sizeof *v4;
  } else if (::inet_pton(AF_INET6, target.host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(target.port));
    length = sizeof *v6;
  } else {
    address.ss_family = AF_UNSPEC;
    length = 0;
  }
  return address;
}

// The error number comes in by value, so the close cannot overwrite it through errno.
[[noreturn]] void Fail(int err, int fd, const std::string& what) {
  if (fd >= 0) ::close(fd);
  throw std::system_error(err, std::generic_category(), what);
}

// Waits for a connection in progress to finish, within `limit`.
int FinishConnect(int fd, std::chrono::milliseconds limit) {
  using SteadyClock = std::chrono::steady_clock;
  // The deadline is fixed once, so waits interrupted by signals do not stretch the limit.
  const auto deadline = SteadyClock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return ETIMEDOUT;
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    // Readiness only means that the attempt has ended; SO_ERROR tells how, with 0 for a connection
    // made.
    int err = 0;
    socklen_t size = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0) return errno;
    return err;
  }
}

}  // namespace

namespace {

// The host and the port's text of "PORT", "HOST:PORT" or "[IPv6]:PORT"; false when the
// brackets of an IPv6 host are not closed before a colon.
bool SplitTarget(std::string_view text, std::string& host, std::string_view& portText) {
  // Without a colon the whole text is the port, and the host keeps the default the caller's
  // TcpTarget brought along.
  portText = text;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    // For "[::1]:2323" the bracket closes at index 4, giving host "::1" and port text "2323";
    // "[::1]" alone has no colon after it and is refused.
    if (close == std::string_view::npos || text.substr(close + 1, 1) != ":") return false;
    host = std::string(text.substr(1, close - 1));
    portText = text.substr(close + 2);
  } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    // The split is at the last colon, so an unbracketed "::1:2323" also gives host "::1". ":2323"
    // leaves the host empty, which AddressOf then turns down.
    host = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
  }
  if (SameText(host, "localhost")) host = "127.0.0.1";
  return true;
}

}  // namespace

std::optional<TcpTarget> ParseTcpTarget(std::string_view text) {
  TcpTarget target;
  std::string_view portText;
  if (!SplitTarget(text, target.host, portText)) return std::nullopt;
  const std::optional<int> port = PortNumber(portText);
  if (!port) return std::nullopt;
  target.port = *port;
  socklen_t length = 0;
  if (AddressOf(target, length).ss_family == AF_UNSPEC) return std::nullopt;
  return target;
}

// Meant for text that was refused already: once form and port pass here, the host is the only
// cause left.
std::string TcpTargetProblem(std::string_view text) {
  TcpTarget target;
  std::string_view portText;
  if (!SplitTarget(text, target.host, portText) || !PortNumber(portText))
    return "is not PORT or HOST:PORT (a port of 1 to 65535)";
  return "names the host \"" + target.host +
         "\", which is no numeric address: the door connects to a numeric IPv4 or IPv6 " +
         "address or localhost, and looks up no host names";
}

int ConnectTcp(const TcpTarget& target, std::chrono::milliseconds limit) {
  socklen_t length = 0;
  const sockaddr_storage address = AddressOf(target, length);
  const std::string what = "connect to " + target.host + ":" + std::to_string(target.port);
  if (address.ss_family == AF_UNSPEC) Fail(EINVAL, -1, what);
  const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail(errno, -1, what);
  int err = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // A connect interrupted by a signal carries on in the background, so it is waited for just
    // like one in progress.
    err = (errno == EINPROGRESS || errno == EINTR) ? FinishConnect(fd, limit) : errno;
  }
  if (err != 0) Fail(err, fd, what);
  // Keys and their echoes are single bytes: send each at once, not held for an ACK.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

}  // namespace trivarch
