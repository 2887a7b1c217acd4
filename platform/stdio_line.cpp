#include "platform/stdio_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <thread>

namespace trivarch {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// The slave side of a Unix 98 pseudo-terminal (/dev/pts/N): character majors 136-143.
bool IsPtySlave(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned int major = ::major(st.st_rdev);
  return major >= 136 && major <= 143;
}

void MakeNonBlocking(int fd, int foundFlags) {
  if (foundFlags >= 0 && !(foundFlags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, foundFlags | O_NONBLOCK);
}

}  // namespace

bool StdioLine::HandedOver() { return IsOpen(0) && IsOpen(1); }

StdioLine::StdioLine(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
  if (!IsOpen(inFd_) || !IsOpen(outFd_)) {
    // Nothing handed over: there is no caller to talk to.
    restored_ = true;
    MarkLost();
    return;
  }
  if (::isatty(inFd_) && ::tcgetattr(inFd_, &foundMode_) == 0) {
    ttyModeSaved_ = true;
    termios raw = foundMode_;
    ::cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(inFd_, TCSANOW, &raw);
  }
  // O_NONBLOCK belongs to the open file description, which the BBS shares: both flags
  // are put back by Restore. Output is made non-blocking too, so that a reader that
  // stops reading makes Send give up after its bound instead of blocking for ever.
  // Both are read before either is changed, since they may be the same flags.
  foundInFlags_ = ::fcntl(inFd_, F_GETFL);
  foundOutFlags_ = ::fcntl(outFd_, F_GETFL);
  MakeNonBlocking(inFd_, foundInFlags_);
  MakeNonBlocking(outFd_, foundOutFlags_);
  Attach(inFd_, outFd_);
}

StdioLine::~StdioLine() { Restore(); }

void StdioLine::GiveReaderTime() {
  if (!attached() || lost() || !IsPtySlave(outFd_)) return;
  std::this_thread::sleep_for(kPtyReaderTime);
}

void StdioLine::Restore() {
  if (restored_) return;
  restored_ = true;
  Detach();
  if (ttyModeSaved_) ::tcsetattr(inFd_, TCSANOW, &foundMode_);
  if (foundOutFlags_ >= 0) ::fcntl(outFd_, F_SETFL, foundOutFlags_);
  if (foundInFlags_ >= 0) ::fcntl(inFd_, F_SETFL, foundInFlags_);
}

}  // namespace trivarch
