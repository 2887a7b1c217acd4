/*
 * Opens a tty, switches it to the mode CallMode() derives from the one it was found in, and
 * attaches the descriptor to the FdLine base. Close() puts the found mode back, which is why it is
 * kept for the whole call.
 */
#include "platform/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace trivarch {

termios SerialLine::CallMode(const termios& found) {
  termios mode = found;
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXANY | IUCLC);
  mode.c_iflag |= IXON | IXOFF;
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Without ICANON a key can be read before Enter is pressed; without ISIG the caller's Ctrl-C
  // arrives as byte 3 and raises no signal.
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
  // Speed, character size, parity, stop bits, HUPCL and CLOCAL stay as found.
  mode.c_cflag |= CREAD | CRTSCTS;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

SerialLine::SerialLine(std::string devicePath) : devicePath_(std::move(devicePath)) { Open(); }

SerialLine::~SerialLine() { Close(); }

void SerialLine::Open() {
  // O_NONBLOCK also keeps open from waiting for carrier on a port that has CLOCAL off.
  int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), devicePath_);
  termios found{};
  if (::tcgetattr(fd, &found) != 0) {
    // Saved first, because close may overwrite errno.
    int err = errno;
    ::close(fd);
    throw std::system_error(err, std::generic_category(), devicePath_);
  }
  termios mode = CallMode(found);
  if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
    int err = errno;
    ::close(fd);
    throw std::system_error(err, std::generic_category(), devicePath_);
  }
  // A pty or a USB adapter without modem lines refuses TIOCMGET: then only a hang-up
  // tells that the caller has gone.
  int bits = 0;
  hasModemLines_ = ::ioctl(fd, TIOCMGET, &bits) == 0;
  // The members are set only once nothing above can throw any more: the destructor does not run
  // for a constructor that threw, so the failing paths close the local descriptor themselves.
  fd_ = fd;
  found_ = found;
  Attach(fd_, fd_);
}

void SerialLine::Close() {
  if (fd_ < 0) return;
  ::tcsetattr(fd_, TCSANOW, &found_);
  ::close(fd_);
  fd_ = -1;
  Detach();
}

bool SerialLine::ModemCarrierDropped() {
  if (!hasModemLines_ || fd_ < 0) return false;
  int bits = 0;
  // EIO means the tty has hung up; another error does not count as a lost carrier.
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return errno == EIO;
  return (bits & TIOCM_CD) == 0;
}

}  // namespace trivarch
