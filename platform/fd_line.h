// What a serial device and standard input/output have in common as a caller's line: a
// small receive buffer filled by non-blocking reads, whole-string sends that wait on
// flow control with a bound, and the latch that remembers the caller is gone.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/line.h"
#include "platform/telnet.h"

namespace trivarch {

class FdLine : public Line {
 public:
  void Send(std::string_view bytes) override;
  int ReadChar() override;
  bool CharsWaiting() override;
  void Purge() override;
  bool CarrierLost() override;
  // Input already taken into the receive buffer does not wake a poll on this
  // descriptor: wait on it only while CharsWaiting() is false.
  int WaitFd() const override { return inFd_; }
  void Drain() override;

  // From now on the line carries telnet: the client's commands are taken out of the
  // input and answered, 0xFF is escaped on the way out, and with `offer` the door's
  // offer (it echoes, no go-ahead) goes out at once.
  void SpeakTelnet(bool offer = true);

  // How long a send may make no progress (flow control held, nobody reading) before
  // the caller counts as gone; also the bound on Drain.
  static constexpr std::chrono::seconds kStallLimit{30};

 protected:
  FdLine() = default;

  // The line's descriptors; both -1 while the line is closed. The descriptors stay
  // owned by the derived class.
  void Attach(int inFd, int outFd);
  void Detach() { Attach(-1, -1); }
  bool attached() const { return inFd_ >= 0; }
  int outFd() const { return outFd_; }
  bool lost() const { return lost_; }
  void MarkLost() { lost_ = true; }

  // A line with modem lines reports a dropped carrier-detect here.
  virtual bool ModemCarrierDropped() { return false; }

 private:
  void Fill();
  void SendRaw(std::string_view bytes);
  bool Buffered() const { return readPos_ < buffer_.size(); }

  int inFd_ = -1;
  int outFd_ = -1;
  bool outIsSocket_ = false;
  std::string buffer_;
  std::size_t readPos_ = 0;
  bool inputEnded_ = false;  // end of input or hang-up seen on the input side
  bool lost_ = false;
  std::unique_ptr<TelnetFilter> telnet_;
};

}  // namespace trivarch
