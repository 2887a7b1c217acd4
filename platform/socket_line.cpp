#include "platform/socket_line.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/descriptor.h"

namespace trivarch {

bool SocketLine::IsSocket(int fd) { return KindOfDescriptor(fd) == DescriptorKind::kSocket; }

SocketLine::SocketLine(int fd, Ownership ownership) : fd_(fd), ownership_(ownership) {
  if (!IsSocket(fd_)) {
    MarkLost();
    return;
  }
  // O_NONBLOCK belongs to the open file description, which a board shares with us: it
  // is put back at the end.
  foundFlags_ = ::fcntl(fd_, F_GETFL);
  if (foundFlags_ >= 0 && !(foundFlags_ & O_NONBLOCK)) {
    ::fcntl(fd_, F_SETFL, foundFlags_ | O_NONBLOCK);
  }
  SendEachWriteAtOnce();
  Attach(fd_, fd_);
}

// A screen goes out in several writes, and a board's socket comes with Nagle's
// algorithm on: every write after the first would wait for the caller's ACK of the one
// before (tens of milliseconds a screen). Like O_NONBLOCK the option is the board's,
// put back at the end. A Unix socket has no such option; nothing is changed then.
void SocketLine::SendEachWriteAtOnce() {
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  if (::getsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) != 0 || noDelay != 0) return;
  const int on = 1;
  if (::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0) noDelaySet_ = true;
}

SocketLine::~SocketLine() {
  Detach();
  if (fd_ < 0) return;
  if (ownership_ == Ownership::kOwned) {
    ::close(fd_);
  } else {
    if (foundFlags_ >= 0) ::fcntl(fd_, F_SETFL, foundFlags_);
    const int off = 0;
    if (noDelaySet_) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &off, sizeof off);
  }
}

void SocketLine::Drain() {
  if (!attached() || lost()) return;
  using SteadyClock = std::chrono::steady_clock;
  const auto deadline = SteadyClock::now() + kStallLimit;
  int queued = 0;
  while (::ioctl(fd_, SIOCOUTQ, &queued) == 0 && queued > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return;
    // The queue gives no wake-up of its own when it empties: look again shortly.
    ::poll(nullptr, 0, left.count() < 5 ? static_cast<int>(left.count()) : 5);
  }
}

}  // namespace trivarch
