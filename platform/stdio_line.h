// The caller's line as the BBS handed it over on standard input and output ("/FD"):
// pipes, a socket or a pty. A tty is switched to raw mode for the call, because boards
// hand over a cooked pty (canonical mode, echo, VMIN 18) under which a single key would
// not even wake a poll; the tty mode and the descriptors' flags are put back at the end.
#pragma once

#include <termios.h>

#include <chrono>

#include "platform/fd_line.h"

namespace trivarch {

class StdioLine : public FdLine {
 public:
  // The line on `inFd` and `outFd` (normally 0 and 1). They stay open afterwards.
  explicit StdioLine(int inFd = 0, int outFd = 1);
  ~StdioLine() override;
  StdioLine(const StdioLine&) = delete;
  StdioLine& operator=(const StdioLine&) = delete;

  // Puts the tty mode and the descriptor flags back as they were found; the line is
  // closed afterwards. Safe to call more than once.
  void Restore();

  // On a pty the board reads the master in its own relay, which may stop the moment
  // the door exits; tcdrain and TIOCOUTQ on the slave say nothing of what it has read.
  // The relay gets a moment to read the goodbye: a relay that takes one byte per loop
  // needs about 1 ms for it, and up to some 20 ms on a loaded machine.
  void GiveReaderTime() override;
  static constexpr std::chrono::milliseconds kPtyReaderTime{100};

  // The counterpart of a FOSSIL driver's signature: the BBS left standard input and
  // output open for the door.
  static bool HandedOver();

 private:
  int inFd_;
  int outFd_;
  bool restored_ = false;
  bool ttyModeSaved_ = false;
  termios foundMode_{};
  int foundInFlags_ = -1;
  int foundOutFlags_ = -1;
};

}  // namespace trivarch
