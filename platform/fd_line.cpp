#include "platform/fd_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace trivarch {
namespace {

using SteadyClock = std::chrono::steady_clock;

int MsUntil(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Writes all of `bytes` in order. False when the line has gone: a write error, a
// hang-up, or no progress at all for `stallLimit`.
// A socket is written with send(), so that a caller who is gone shows as EPIPE rather
// than a SIGPIPE that would end the door without its write-back.
bool WriteAll(int fd, bool socket, std::string_view bytes, std::chrono::milliseconds stallLimit) {
  auto deadline = SteadyClock::now() + stallLimit;
  while (!bytes.empty()) {
    ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                       : ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = SteadyClock::now() + stallLimit;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int waitMs = MsUntil(deadline);
      if (waitMs == 0) return false;
      pollfd p{fd, POLLOUT, 0};
      int ready = ::poll(&p, 1, waitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
      continue;
    }
    return false;
  }
  return true;
}

// True when the descriptor reports a hang-up or error with no input left behind it.
bool HungUp(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  if (p.revents & POLLNVAL) return true;
  return (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN);
}

}  // namespace

void FdLine::Attach(int inFd, int outFd) {
  inFd_ = inFd;
  outFd_ = outFd;
  struct stat st {};
  outIsSocket_ = outFd >= 0 && ::fstat(outFd, &st) == 0 && S_ISSOCK(st.st_mode);
}

void FdLine::Fill() {
  if (inFd_ < 0 || inputEnded_ || Buffered()) return;
  buffer_.clear();
  readPos_ = 0;
  char chunk[512];
  for (;;) {
    ssize_t n = ::read(inFd_, chunk, sizeof chunk);
    if (n > 0) {
      const std::string_view raw(chunk, static_cast<std::size_t>(n));
      if (!telnet_) {
        buffer_.assign(raw);
        return;
      }
      std::string answers;
      telnet_->Receive(raw, buffer_, answers);
      SendRaw(answers);
      // A read of nothing but telnet commands: keys may follow right behind them.
      if (Buffered()) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN: nothing there yet. A read of 0 is the end of input (or a hung-up tty);
    // EIO, ECONNRESET and the rest mean the other side is gone.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) inputEnded_ = true;
    return;
  }
}

void FdLine::SendRaw(std::string_view bytes) {
  if (outFd_ < 0 || lost_ || bytes.empty()) return;
  if (!WriteAll(outFd_, outIsSocket_, bytes, kStallLimit)) lost_ = true;
}

void FdLine::Send(std::string_view bytes) {
  if (telnet_ && bytes.find(static_cast<char>(telnet::kIac)) != std::string_view::npos) {
    SendRaw(TelnetFilter::Escape(bytes));
    return;
  }
  SendRaw(bytes);
}

void FdLine::SpeakTelnet(bool offer) {
  if (!telnet_) telnet_ = std::make_unique<TelnetFilter>();
  if (offer) SendRaw(telnet_->Offer());
}

int FdLine::ReadChar() {
  Fill();
  if (!Buffered()) return -1;
  return static_cast<unsigned char>(buffer_[readPos_++]);
}

bool FdLine::CharsWaiting() {
  Fill();
  return Buffered();
}

void FdLine::Purge() {
  buffer_.clear();
  readPos_ = 0;
  if (inFd_ < 0) return;
  if (::isatty(inFd_)) {
    ::tcflush(inFd_, TCIFLUSH);
    return;
  }
  // A pipe or socket has no flush: read away what is there now, within a bound so a
  // sender that never pauses cannot hold the door here.
  for (int rounds = 0; rounds < 128 && !inputEnded_; ++rounds) {
    Fill();
    if (!Buffered()) break;
    buffer_.clear();
    readPos_ = 0;
  }
}

bool FdLine::CarrierLost() {
  if (lost_) return true;
  if (inFd_ < 0) return false;  // closed for a port refresh
  Fill();
  if (!Buffered() && (inputEnded_ || HungUp(inFd_))) lost_ = true;
  if (!lost_ && ModemCarrierDropped()) lost_ = true;
  return lost_;
}

void FdLine::Drain() {
  if (outFd_ < 0 || lost_ || !::isatty(outFd_)) return;
  // tcdrain has no time limit, and output held by flow control would keep the door
  // from ever exiting; wait for the output queue with a bound first.
  auto deadline = SteadyClock::now() + kStallLimit;
  int queued = 0;
  while (::ioctl(outFd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
    int waitMs = MsUntil(deadline);
    if (waitMs == 0) return;
    ::poll(nullptr, 0, waitMs < 20 ? waitMs : 20);
  }
  ::tcdrain(outFd_);
}

}  // namespace trivarch
