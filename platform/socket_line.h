// The caller's line on a connected socket: the telnet socket a board hands its door
// (named in DOOR32.SYS, or as standard input), or the connection the door makes to a
// port the board listens on. Keys and screens both go through the one descriptor. The
// caller is gone on the socket's end of input, a reset, or a hang-up or error report.
// A TCP socket sends each write at once (TCP_NODELAY) while the door has it.
#pragma once

#include "platform/fd_line.h"

namespace trivarch {

class SocketLine : public FdLine {
 public:
  // kBorrowed: the board's descriptor, left open (with its flags as found) at the end;
  // kOwned: the door's own connection, closed at the end.
  enum class Ownership { kBorrowed, kOwned };

  SocketLine(int fd, Ownership ownership);
  ~SocketLine() override;
  SocketLine(const SocketLine&) = delete;
  SocketLine& operator=(const SocketLine&) = delete;

  // Waits, within the stall bound, until the peer has taken everything sent, so the
  // goodbye is not lost when the board closes the socket right after the door exits.
  void Drain() override;

  // True when `fd` is an open socket.
  static bool IsSocket(int fd);

 private:
  void SendEachWriteAtOnce();

  int fd_;
  Ownership ownership_;
  int foundFlags_ = -1;
  bool noDelaySet_ = false;  // TCP_NODELAY was off as found, and is on while the door runs
};

}  // namespace trivarch
