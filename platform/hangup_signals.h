// The board's hang-up signals. A board that loses its caller sends SIGHUP, then SIGTERM
// five seconds later, then SIGKILL; the first two must reach the door's polling loop as
// a lost carrier (so the drop file is written back), not kill it. They are blocked and
// read from a signalfd, so a poll on WaitFd() wakes on them. SIGPIPE is ignored, so a
// write to a caller's closed pipe or socket fails with EPIPE instead of ending the door.
//
// The signal mask and the SIGPIPE disposition stay so for the rest of the process and
// are inherited by child processes: a child that runs another program (the sysop's
// shell) calls ReleaseInChild() between fork and exec.
#pragma once

namespace trivarch {

class HangupSignals {
 public:
  HangupSignals();
  ~HangupSignals();
  HangupSignals(const HangupSignals&) = delete;
  HangupSignals& operator=(const HangupSignals&) = delete;

  // True once SIGHUP or SIGTERM has arrived; never waits.
  bool Raised();
  // Readable when a hang-up signal is waiting to be noticed by Raised().
  int WaitFd() const { return fd_; }

  // Unblocks SIGHUP and SIGTERM and puts SIGPIPE back to its default.
  static void ReleaseInChild();
  // Blocks SIGHUP and SIGTERM, and nothing else: a hang-up that comes before the
  // object exists waits, pending, for its signalfd. The door calls it as the very
  // first thing it does.
  static void BlockEarly();

 private:
  int fd_ = -1;
  bool raised_ = false;
};

}  // namespace trivarch
