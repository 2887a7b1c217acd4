/*
 * Turns SIGHUP and SIGTERM into a sticky flag that a polling loop can ask for. The constructor
 * blocks both and opens a signalfd on them, Raised() empties that descriptor into the flag, and
 * ReleaseInChild() lifts the block again.
 */
#include "platform/hangup_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace trivarch {
namespace {

sigset_t HangupSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

HangupSignals::HangupSignals() {
  sigset_t set = HangupSet();
  if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigprocmask");
  }
  fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
  ::signal(SIGPIPE, SIG_IGN);
}

HangupSignals::~HangupSignals() {
  if (fd_ >= 0) ::close(fd_);
}

bool HangupSignals::Raised() {
  signalfd_siginfo info;
  // Reads on until nothing is left: both signals can be pending at once, and a record left behind
  // would keep WaitFd() readable.
  for (;;) {
    ssize_t n = ::read(fd_, &info, sizeof info);
    if (n == static_cast<ssize_t>(sizeof info)) {
      raised_ = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return raised_;
}

void HangupSignals::BlockEarly() {
  sigset_t set = HangupSet();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void HangupSignals::ReleaseInChild() {
  sigset_t set = HangupSet();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
}

}  // namespace trivarch
