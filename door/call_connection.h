// The caller's line as the call holds it: the line itself (none in a local call), whether
// the call is ending so that nothing more goes to it, and the board's hang-up signals
// beside it. Output, input, the waits and the exit all look here.
#pragma once

#include <memory>

#include "door/door_services.h"
#include "platform/line.h"

namespace trivarch {

class CallConnection {
 public:
  explicit CallConnection(HangupWatch* hangup) : hangup_(hangup) {}

  // The caller's line; null in a local call and once the call has let it go.
  Line* line() const { return line_; }
  // The line the start-up opened; the connection keeps it until Release.
  void Own(std::unique_ptr<Line> line) {
    owned_ = std::move(line);
    line_ = owned_.get();
  }
  // A line kept by someone else (tests put one in place without a start-up).
  void Attach(Line& line) { line_ = &line; }
  // Closes the port: the line is put back as the BBS handed it over.
  void Release() {
    line_ = nullptr;
    owned_.reset();
  }

  // The call is ending: nothing more goes to the line.
  bool ending() const { return ending_; }
  void MarkEnding() { ending_ = true; }
  // Inside CloseDoor or the error trap: a carrier lost now ends nothing more.
  bool closing() const { return closing_; }
  void MarkClosing() { closing_ = true; }

  HangupWatch* hangup() const { return hangup_; }
  // The hang-up signals' descriptor, or -1.
  int HangupFd() const { return hangup_ != nullptr ? hangup_->WaitFd() : -1; }
  // Whether the board has raised a hang-up signal; see call_connection.cpp on how
  // often it really looks.
  bool HangupRaised();
  // The caller is gone: the call is ending, a hang-up signal came, or the line's
  // carrier dropped.
  bool CarrierGone();
  // A wait has ended: the next look at the signals reads them.
  void WaitEnded() { hangupLookDue_ = true; }

 private:
  HangupWatch* hangup_;
  std::unique_ptr<Line> owned_;  // the line the start-up opened
  Line* line_ = nullptr;
  bool ending_ = false;
  bool closing_ = false;
  bool hangupLookDue_ = true;  // a wait has ended since the last look at the signals
  bool hangupSeen_ = false;
  int looksSkipped_ = 0;
};

}  // namespace trivarch
