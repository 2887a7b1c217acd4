// The connection a door makes to its board: some boards run a socket door by listening
// on a TCP port (normally on loopback) and passing the port on the door's command line;
// the first connection to it carries the caller's stream.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace trivarch {

struct TcpTarget {
  std::string host = "127.0.0.1";
  int port = 0;
};

// "PORT" (on 127.0.0.1), "HOST:PORT" or "[IPv6]:PORT". The host is a numeric IPv4 or
// IPv6 address or "localhost" (any case): a door has no business asking a name server
// for the way to its own board. Nothing when the text is not of that form or the port
// is outside 1..65535.
std::optional<TcpTarget> ParseTcpTarget(std::string_view text);
// Why ParseTcpTarget refused `text`, for the sysop: its form or port, or a host that is a
// name rather than an address.
std::string TcpTargetProblem(std::string_view text);

// Connects within `limit` and returns the connected, non-blocking descriptor. Throws
// std::system_error (ECONNREFUSED, ETIMEDOUT, EINVAL for a host that is no address, ...).
int ConnectTcp(const TcpTarget& target, std::chrono::milliseconds limit);

}  // namespace trivarch
