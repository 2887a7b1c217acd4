// The caller's line on a tty device (COM n): opened without becoming the controlling
// terminal, input made raw, speed and data format left as the BBS set them, XON/XOFF
// and CTS/RTS flow control. The carrier is the modem's carrier-detect line where the
// device has modem lines, and a hang-up on any device.
#pragma once

#include <termios.h>

#include <string>

#include "platform/fd_line.h"

namespace trivarch {

class SerialLine : public FdLine {
 public:
  // Throws std::system_error when the device cannot be opened or is not a tty.
  explicit SerialLine(std::string devicePath);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  const std::string& devicePath() const { return devicePath_; }

  // The mode the line runs in, made from the mode the device was found in.
  static termios CallMode(const termios& found);

 private:
  void Open();
  // Puts the device back as it was found and closes it.
  void Close();
  bool ModemCarrierDropped() override;

  std::string devicePath_;
  int fd_ = -1;
  termios found_{};
  bool hasModemLines_ = false;
};

}  // namespace trivarch
