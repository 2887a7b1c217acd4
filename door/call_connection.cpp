#include "door/call_connection.h"

namespace trivarch {

// Looking for the board's hang-up signals costs a system call. A signal ends any wait,
// so the first look after a wait always reads them; a burst of typing that never waits
// reads them every 64th look, which is still within microseconds.
bool CallConnection::HangupRaised() {
  if (!hangup_) return false;
  if (hangupSeen_) return true;
  if (!hangupLookDue_ && ++looksSkipped_ < 64) return false;
  hangupLookDue_ = false;
  looksSkipped_ = 0;
  hangupSeen_ = hangup_->Raised();
  return hangupSeen_;
}

bool CallConnection::CarrierGone() {
  if (ending_ || HangupRaised()) return true;
  return line_ && line_->CarrierLost();
}

}  // namespace trivarch
