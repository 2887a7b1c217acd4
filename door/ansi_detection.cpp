// Does the caller's terminal speak ANSI? It is asked where its cursor is (ESC[6n); a
// terminal that answers does.
#include <vector>

#include "door/call_time.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/door_shutdown.h"

namespace trivarch {

void DoorInput::DetectGraphics() {
  if (caller_.IsLocal()) {
    caller_.SetAnsiInUse(true);
    return;
  }
  if (!connection_.line()) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    connection_.line()->Purge();
    remoteTyped_.clear();
    cursorReports_ = CursorReportFilter{};
    output_.SendRemote("\x1b[6n");
    if (AwaitCursorReport()) {
      caller_.SetAnsiInUse(true);
      return;
    }
  }
}

// Waits up to two seconds for the answer to ESC[6n. Its "[" is the sign of an ANSI
// terminal; the rest of it is read up to its "R" within the same two seconds, so that
// none of it is left for the first prompt. A report still under way when the time is
// up is left to the input layer, which takes the rest of it out of the typing.
bool DoorInput::AwaitCursorReport() {
  Clock& clock = watch_.time.clock();
  Line& line = *connection_.line();
  const std::int64_t until = clock.MonotonicMs() + Clock::TicksToMs(2 * 18);
  bool answered = false;
  for (;;) {
    while (line.CharsWaiting()) {
      const int byte = line.ReadChar();
      if (!answered) {
        answered = byte == '[';
        if (answered) cursorReports_.ReportStarted();
      } else if (cursorReports_.InReport()) {
        cursorReports_.Take(static_cast<unsigned char>(byte));
      }
      if (answered && !cursorReports_.InReport()) break;
    }
    if (connection_.CarrierGone()) watch_.shutdown.CarrierLost();
    if (answered && !cursorReports_.InReport()) {
      line.Purge();
      return true;
    }
    const std::int64_t left = until - clock.MonotonicMs();
    if (left <= 0) return answered;
    std::vector<int> fds;
    if (line.WaitFd() >= 0) fds.push_back(line.WaitFd());
    if (connection_.HangupFd() >= 0) fds.push_back(connection_.HangupFd());
    clock.WaitForInput(fds, static_cast<int>(left));
    connection_.WaitEnded();
  }
}

}  // namespace trivarch
