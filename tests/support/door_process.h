// A scripted caller for the real door binary: the door started in a board directory on a pty as its
// serial port or on standard input/output ("/FD") as a board hands it over, and a caller that waits
// for texts, answers the terminal probe and types. Free of GoogleTest so that the benchmarks drive
// the door the same way the tests do.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace trivarch::testing {

using SteadyTime = std::chrono::steady_clock::time_point;

// The longest any single step of a scripted call may take before the run counts as
// stuck; a safety net only, never a measure.
inline constexpr std::chrono::milliseconds kStepBound{10'000};

// How the caller's line reaches the door.
enum class LineKind {
  kComPty,       // a pty pair; the slave's path is TRIVARCH_COM1, the door opens it itself
  kFdPipes,      // "/FD": standard input and output are pipes
  kFdCookedPty,  // "/FD": standard input and output are a pty slave in a board's cooked mode
  kFdSocket,     // "/FD": standard input and output are one end of a connected socket
  // The socket is the door's descriptor kDoor32Handle (named in DOOR32.SYS); standard
  // input and output are /dev/null, as a board that runs socket doors leaves them.
  kHandleSocket,
  // The door connects to a loopback port the caller's side listens on ("{port}" in the
  // arguments becomes that port); fd 0-2 are a pty slave in a board's cooked mode, which
  // only the door holds open.
  kConnect,
};

// The descriptor number the socket has in the door for kHandleSocket.
inline constexpr int kDoor32Handle = 6;

// The cooked mode a real board leaves on the pty it hands its door.
inline termios BoardCookedMode(termios mode) {
  mode.c_iflag |= ICRNL | IXON | ISTRIP;
  mode.c_lflag |= ICANON | ECHO | ISIG;
  mode.c_cc[VMIN] = 18;
  mode.c_cc[VTIME] = 20;
  return mode;
}

struct DoorLaunch {
  std::string binary;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing) ours
  LineKind line = LineKind::kComPty;
  // Standard error is the caller's line too, as STDIO boards hand it over (kFdCookedPty,
  // kFdPipes); otherwise it goes to door-stderr.txt in the board directory.
  bool stderrOnLine = false;
  // kFdSocket and kHandleSocket: the socket is a loopback TCP connection, as a telnet
  // board's is, rather than a Unix socket pair.
  bool tcp = false;
};

// One run of the door with a scripted caller on its line.
class DoorProcess {
 public:
  DoorProcess() = default;
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Starts the door in `dir`. False (with Report() saying why) when it could not start.
  bool Start(const TempDir& dir, const DoorLaunch& launch);

  // Reads the line until the bytes received since the last matched text contain `text`.
  // Every cursor-position request met on the way is answered as an ANSI terminal would.
  bool Expect(const std::string& text);
  // The same for whichever of `texts` arrives first: its index, or -1 (Report() says why).
  int ExpectFirst(const std::vector<std::string>& texts);

  // Types bytes on the caller's side.
  bool Send(const std::string& bytes);
  // Types a flood of bytes, reading the line meanwhile, so that a door echoing them
  // never waits for us while we wait for it.
  bool SendReading(const std::string& bytes);

  // The caller drops the line: the pty master or the socket is closed, or the door's
  // standard input reaches its end (its output is still read, to see what it says on
  // the way out).
  void HangUp();

  void Signal(int sig) const { ::kill(pid_, sig); }

  // Waits for the door to end, reading its line meanwhile, and returns its exit code
  // (128 + signal when a signal ended it, -1 when it had to be killed past the bound).
  int WaitExit();

  // Waits for the door to end as a board's STDIO relay does: one byte read from the
  // line per loop, and not one more once the door has exited (what it had not read by
  // then is lost). Returns the exit code as WaitExit does.
  int RelayByteByByteUntilExit();
  // How long that relay took from the first byte it read to the last.
  std::chrono::duration<double, std::milli> RelayReadSpan() const {
    return relayLastByteAt_ - relayFirstByteAt_;
  }

  // Keeps reading the line for `span` without typing anything (the caller thinks).
  void Idle(std::chrono::milliseconds span);

  const std::string& Received() const { return received_; }
  // Where the last matched text ended in Received().
  std::size_t MatchEnd() const { return matchedUpTo_; }
  // What arrived after the last matched text.
  std::string ReceivedSinceMatch() const { return received_.substr(matchedUpTo_); }
  int CursorRequestsAnswered() const { return cursorRequests_; }
  pid_t Pid() const { return pid_; }
  // The pty slave while the door runs (our own descriptor of it); -1 after the exit.
  int SlaveFd() const { return slave_; }
  // kConnect: true while some process (the door) still holds the pty slave open.
  bool PtyHeldOpen() const;
  const termios& CookedMode() const { return cookedMode_; }
  // The slave's tty mode as the door left it at its exit.
  const termios& ModeAfterExit() const { return modeAfterExit_; }
  SteadyTime StartedAt() const { return startedAt_; }
  std::optional<SteadyTime> FirstByteAt() const { return firstByteAt_; }
  const rusage& Usage() const { return usage_; }

  // Why the last step failed, with the tail of what the caller saw.
  std::string Report() const;

 private:
  static void CloseFd(int& fd);

  bool Fail(const std::string& why);
  // Opens the caller's side of the line and says which descriptors the door gets as its
  // standard input and output (-1 for none); a pty on COM1 is named in `env`.
  bool OpenLine(std::vector<std::pair<std::string, std::string>>& env, bool tcp, int& childIn,
                int& childOut);
  bool OpenSocketLine(int& childSide, bool tcp);
  bool OpenTcpPair(int& childSide);
  bool Listen(int& port);
  // kConnect: takes the door's connection once it has come.
  void AcceptConnection();
  bool SocketLine() const;

  // One wait for the line (and, when asked, the door's exit) up to `deadline`. True when
  // the door's exit was seen; new bytes are taken in and answered either way.
  bool Pump(SteadyTime deadline, bool watchExit);

  void ReadAvailable();

  void AnswerCursorRequests();

  // After the exit: everything the door wrote is on its way to us. The tty mode it left
  // is taken first; then our end of the pty slave is let go, so the master reads the
  // rest and then reports the line closed (a pipe reaches its end by itself).
  void DrainLine();

  void Reap(bool wait);

  LineKind kind_ = LineKind::kComPty;
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int master_ = -1;
  int slave_ = -1;
  int toDoor_ = -1;
  int fromDoor_ = -1;
  int listener_ = -1;
  int childSocket_ = -1;  // the door's end of a socket line, closed here once it runs
  bool lineClosed_ = false;
  std::string slavePath_;
  termios cookedMode_{};
  termios modeAfterExit_{};
  std::string received_;
  std::size_t matchedUpTo_ = 0;
  std::size_t probedUpTo_ = 0;
  int cursorRequests_ = 0;
  int exitCode_ = -1;
  std::string error_;
  SteadyTime startedAt_{};
  std::optional<SteadyTime> firstByteAt_;
  SteadyTime relayFirstByteAt_{}, relayLastByteAt_{};
  rusage usage_{};
};

}  // namespace trivarch::testing
