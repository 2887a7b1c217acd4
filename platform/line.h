// The caller's line: what the door needs of a serial kit. A real line is a tty device
// (SerialLine) or standard input/output as the BBS handed it over (StdioLine); tests
// use FakeLine.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace trivarch {

class Line {
 public:
  virtual ~Line() = default;

  // Sends the whole string, in order, in one piece. Does nothing when the line is closed.
  virtual void Send(std::string_view bytes) = 0;
  // The next received byte, or -1 when none is waiting. Never waits.
  virtual int ReadChar() = 0;
  // True when at least one received byte is waiting. Never waits.
  virtual bool CharsWaiting() = 0;
  // Throws away whatever has been received and not yet read.
  virtual void Purge() = 0;
  // True once the caller is gone (carrier dropped, hang-up, end of input).
  virtual bool CarrierLost() = 0;
  // The descriptor to wait on for input, or -1 when there is none.
  virtual int WaitFd() const = 0;

  // Waits until everything sent has left (tcdrain on a tty), before the door exits.
  virtual void Drain() {}
  // After Drain on an orderly exit: a short, bounded moment for a reader that Drain
  // cannot see (a board's relay on a pty) to take the last bytes before the door exits.
  virtual void GiveReaderTime() {}
};

// A scripted line for tests: bytes queued by the test arrive one by one; everything
// sent is captured, each Send as one piece.
class FakeLine : public Line {
 public:
  void Send(std::string_view bytes) override;
  int ReadChar() override;
  bool CharsWaiting() override { return !incoming_.empty(); }
  void Purge() override { incoming_.clear(); }
  bool CarrierLost() override { return carrierLost_; }
  int WaitFd() const override { return -1; }

  // Test side.
  void Type(std::string_view bytes) {
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
  }
  void DropCarrier() { carrierLost_ = true; }
  const std::string& sent() const { return sent_; }
  const std::deque<std::string>& sends() const { return sends_; }
  void ClearSent() {
    sent_.clear();
    sends_.clear();
  }

 private:
  std::deque<char> incoming_;
  std::string sent_;
  std::deque<std::string> sends_;
  bool carrierLost_ = false;
};

}  // namespace trivarch
