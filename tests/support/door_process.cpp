/*
 * Runs a program as a child process at one end of a pty, pipe pair, socket or loopback connection
 * and plays the caller at the other end. Start opens the line, forks, and closes the child's ends
 * here; the waiting steps then go through Pump, which polls the line and, on request, a pidfd that
 * shows the exit. Bytes land in received_, which two positions walk independently: matchedUpTo_
 * for the texts a script waits for, probedUpTo_ for cursor requests still to be answered. Reap
 * stores the exit code and sets pid_ to -1, which marks the run as over.
 */
#include "tests/support/door_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "tests/support/text.h"

extern char** environ;

namespace trivarch::testing {
namespace {

// Our environment with `extra` added, each replacing any entry of the same name.
std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::string> merged;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The "=" belongs to the compared prefix: a new TERM drops "TERM=x" but keeps "TERMINFO=y".
    for (const auto& [key, value] : extra) {
      replaced = replaced || entry.rfind(key + "=", 0) == 0;
    }
    if (!replaced) merged.push_back(entry);
  }
  for (const auto& [key, value] : extra) merged.push_back(key + "=" + value);
  return merged;
}

}  // namespace

DoorProcess::~DoorProcess() {
  // After a reaped run pid_ is -1, so a number the system may have given to another process is not
  // killed here. The blocking Reap keeps a killed door from staying behind as a zombie.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  // The line's two ends may be one descriptor (a pty master, a socket).
  if (fromDoor_ == toDoor_ || fromDoor_ == master_) fromDoor_ = -1;
  if (toDoor_ == master_) toDoor_ = -1;
  CloseFd(pidFd_);
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(toDoor_);
  CloseFd(fromDoor_);
  CloseFd(listener_);
  CloseFd(childSocket_);
}

bool DoorProcess::SocketLine() const {
  return kind_ == LineKind::kFdSocket || kind_ == LineKind::kHandleSocket ||
         kind_ == LineKind::kConnect;
}

bool DoorProcess::OpenSocketLine(int& childSide, bool tcp) {
  if (tcp) return OpenTcpPair(childSide);
  int fds[2];
  // Both ends are close-on-exec; the door gets its end through dup2, whose copy does not carry
  // that flag.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return Fail("socketpair");
  toDoor_ = fromDoor_ = fds[0];
  childSide = fds[1];
  return true;
}

bool DoorProcess::Listen(int& port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one and parallel runs do not collide. getsockname
  // then overwrites `address` with the chosen port, in network byte order.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return Fail("listen: " + std::string(std::strerror(errno)));
  }
  port = ntohs(address.sin_port);
  return true;
}

bool DoorProcess::OpenTcpPair(int& childSide) {
  int port = 0;
  if (!Listen(port)) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  toDoor_ = fromDoor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fromDoor_ < 0 ||
      ::connect(fromDoor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return Fail("connect: " + std::string(std::strerror(errno)));
  // One thread can play both sides: the kernel completes the connection into the listener's
  // backlog, so the connect above returns before anything accepts it.
  childSide = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  CloseFd(listener_);
  return childSide >= 0 || Fail("accept: " + std::string(std::strerror(errno)));
}

void DoorProcess::AcceptConnection() {
  // Non-blocking, because ReadAvailable reads until EAGAIN and would otherwise hang once the door
  // falls silent. After a failed accept the listener stays open, and the next Pump tries again.
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  // Only the first connection carries the caller.
  CloseFd(listener_);
  toDoor_ = fromDoor_ = fd;
}

bool DoorProcess::PtyHeldOpen() const {
  // No events are requested since poll reports POLLHUP regardless; on a pty master it means that
  // no descriptor of the slave is open. The zero timeout makes this a snapshot.
  pollfd p{master_, 0, 0};
  return master_ >= 0 && ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
}

bool DoorProcess::OpenLine(std::vector<std::pair<std::string, std::string>>& env, bool tcp,
                           int& childIn, int& childOut) {
  if (kind_ == LineKind::kFdPipes) {
    int in[2];
    int out[2];
    // Named from the door's side: it reads in[0] and writes out[1], while the caller writes in[1]
    // and reads out[0].
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return Fail("pipe");
    childIn = in[0];
    toDoor_ = in[1];
    fromDoor_ = out[0];
    childOut = out[1];
  } else if (kind_ == LineKind::kFdSocket || kind_ == LineKind::kHandleSocket) {
    if (!OpenSocketLine(childSocket_, tcp)) return false;
    // For kHandleSocket childIn and childOut stay -1, which Start turns into /dev/null.
    if (kind_ == LineKind::kFdSocket) childIn = childOut = childSocket_;
  } else {
    char name[256];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return Fail("openpty");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
    if (kind_ == LineKind::kComPty) {
      // The door gets the path alone and opens the slave itself. Our own slave_ stays open
      // meanwhile, so the master does not report a hang-up before the door has opened its side,
      // and DrainLine can still read the tty mode after the exit.
      env.emplace_back("TRIVARCH_COM1", slavePath_);
    } else {
      termios mode{};
      ::tcgetattr(slave_, &mode);
      mode = BoardCookedMode(mode);
      ::tcsetattr(slave_, TCSANOW, &mode);
      ::tcgetattr(slave_, &cookedMode_);  // as the kernel keeps it, for comparing later
      childIn = slave_;
      childOut = slave_;
    }
    if (kind_ == LineKind::kConnect) return true;  // the line comes when the door connects
    toDoor_ = master_;
    fromDoor_ = master_;
  }
  ::fcntl(fromDoor_, F_SETFL, ::fcntl(fromDoor_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool DoorProcess::Start(const TempDir& dir, const DoorLaunch& launch) {
  // A caller who hangs up must not take the test down with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  kind_ = launch.line;
  int childIn = -1;
  int childOut = -1;
  std::vector<std::pair<std::string, std::string>> env = launch.env;
  if (!OpenLine(env, launch.tcp, childIn, childOut)) return false;
  std::vector<std::string> args = launch.args;
  // The port has to be listening before the fork, or the door could connect too early and be
  // refused. With port 40123 the six characters "{port}" in an argument become "40123"; one
  // occurrence per argument is replaced.
  if (kind_ == LineKind::kConnect) {
    int port = 0;
    if (!Listen(port)) return false;
    for (std::string& arg : args) {
      const auto at = arg.find("{port}");
      if (at != std::string::npos) arg.replace(at, 6, std::to_string(port));
    }
  }

  // Everything the child needs is built before fork: after it only system calls run.
  const std::string stderrPath = dir / "door-stderr.txt";
  int errFd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (childIn < 0) childIn = nullFd;
  if (childOut < 0) childOut = nullFd;
  const std::string& workDir = dir.path();
  std::vector<std::string> argStore{launch.binary};
  argStore.insert(argStore.end(), args.begin(), args.end());
  // argv and envp point into the strings of argStore and envStore, so neither store may change
  // between here and execve.
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = MergedEnvironment(env);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  const bool ownTty = kind_ == LineKind::kFdCookedPty || kind_ == LineKind::kConnect;
  // A board that has the door connect leaves its pty on all three standard descriptors.
  int childErr = kind_ == LineKind::kConnect ? slave_ : (errFd >= 0 ? errFd : nullFd);
  if (launch.stderrOnLine) childErr = childOut;
  const int handleSocket = kind_ == LineKind::kHandleSocket ? childSocket_ : -1;

  // Taken before the fork, so that times measured from it include process creation and program
  // loading.
  startedAt_ = std::chrono::steady_clock::now();
  pid_ = ::fork();
  if (pid_ < 0) return Fail("fork");
  if (pid_ == 0) {
    // The door gets a session of its own, as under a board; a handed-over pty is its
    // controlling terminal, so closing the master hangs it up for real.
    ::setsid();
    ::dup2(childIn, 0);
    ::dup2(childOut, 1);
    ::dup2(childErr, 2);
    // This needs a session leader without a controlling terminal, which setsid has just provided,
    // and the pty already in place on descriptor 0.
    if (ownTty) ::ioctl(0, TIOCSCTTY, 0);
    // The door inherits 0-2 and, for a handle socket, descriptor 6: the ranges 3-5 and 7 upwards
    // are closed. The dup2 must come first, since the socket's original number falls into one of
    // these ranges unless it is 6 itself.
    if (handleSocket >= 0) {
      ::dup2(handleSocket, kDoor32Handle);
      ::fcntl(kDoor32Handle, F_SETFD, 0);  // also when it had that number already
      ::close_range(3, kDoor32Handle - 1, 0);
      ::close_range(kDoor32Handle + 1, ~0U, 0);
    } else {
      ::close_range(3, ~0U, 0);
    }
    ::signal(SIGPIPE, SIG_DFL);
    // A blocked signal mask and ignored signals survive execve, so both are reset, or the door
    // would run with the test's settings.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // 126 and 127 reach WaitExit as ordinary exit codes: 126 when the board directory could not be
    // entered, 127 when the binary could not be run. _exit skips the exit handlers and buffered
    // output copied from the parent.
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  CloseFd(errFd);
  CloseFd(nullFd);
  // A write end kept open here would stop the output pipe from reaching its end when the door
  // exits, and DrainLine would wait out its whole bound. The same goes for our copy of the door's
  // socket below.
  if (kind_ == LineKind::kFdPipes) {
    ::close(childIn);
    ::close(childOut);
  }
  CloseFd(childSocket_);
  // From now on only the door holds the pty it connects from.
  if (kind_ == LineKind::kConnect) CloseFd(slave_);
  // A pidfd polls readable once the process has ended, so one poll can wait for the line and the
  // exit together.
  pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidFd_ < 0) return Fail("pidfd_open");
  return true;
}

bool DoorProcess::Expect(const std::string& text) { return ExpectFirst({text}) == 0; }

int DoorProcess::ExpectFirst(const std::vector<std::string>& texts) {
  const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
  for (;;) {
    int first = -1;
    std::size_t firstAt = std::string::npos;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // A missing text gives npos, the largest value, so it cannot win; on a tie the lower index
      // stays. With "ab" received and {"b", "a"} awaited, the result is 1 and matchedUpTo_ becomes
      // 1, leaving "b" for the next call.
      const auto at = received_.find(texts[i], matchedUpTo_);
      if (at < firstAt) {
        firstAt = at;
        first = static_cast<int>(i);
      }
    }
    if (first >= 0) {
      matchedUpTo_ = firstAt + texts[static_cast<std::size_t>(first)].size();
      return first;
    }
    const std::string awaited =
        "\"" + texts.front() + "\"" + (texts.size() > 1 ? " (or another)" : "");
    // Checked after the search, so a text that arrived just before the line closed still counts.
    if (lineClosed_) {
      Fail("line closed before " + awaited + " arrived");
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Fail("no " + awaited + " within the step bound");
      return -1;
    }
    Pump(deadline, false);
  }
}

bool DoorProcess::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take part of the bytes, so `done` tracks the rest. The line is not read
    // meanwhile; SendReading is for amounts the door may echo back.
    const ssize_t n = ::write(toDoor_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("send failed: " + std::string(std::strerror(errno)));
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool DoorProcess::SendReading(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    pollfd fds[2] = {{toDoor_, POLLOUT, 0}, {fromDoor_, POLLIN, 0}};
    // A pty or socket is one descriptor for both directions and gets one slot with both events;
    // pipes need two slots.
    const nfds_t count = toDoor_ == fromDoor_ ? 1 : 2;
    if (count == 1) fds[0].events |= POLLIN;
    // The bound starts afresh on each round: it limits how long the door may stall, not the whole
    // transfer.
    const int ready = ::poll(fds, count, static_cast<int>(kStepBound.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Fail("the door takes no more input");
    if ((fds[0].revents | (count == 2 ? fds[1].revents : 0)) & POLLIN) ReadAvailable();
    if (!(fds[0].revents & POLLOUT)) continue;
    // A pipe that polls writable takes PIPE_BUF bytes without blocking.
    const std::size_t piece = std::min<std::size_t>(bytes.size() - done, PIPE_BUF);
    const ssize_t n = ::write(toDoor_, bytes.data() + done, piece);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Fail("send failed: " + std::string(std::strerror(errno)));
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void DoorProcess::HangUp() {
  if (kind_ == LineKind::kFdPipes) {
    CloseFd(toDoor_);
    return;
  }
  if (SocketLine()) {
    CloseFd(toDoor_);
    fromDoor_ = -1;
    lineClosed_ = true;
    return;
  }
  // With slave_ gone as well, DrainLine has no tty mode to take, and modeAfterExit_ keeps its
  // earlier value.
  CloseFd(master_);
  CloseFd(slave_);
  toDoor_ = fromDoor_ = -1;
  lineClosed_ = true;
}

int DoorProcess::WaitExit() {
  if (pid_ <= 0) return exitCode_;
  const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
  // Pump also returns false after new bytes or an interrupted poll, so the clock decides whether
  // time is up.
  while (!Pump(deadline, true)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      Fail("the door did not exit within the step bound");
      ::kill(pid_, SIGKILL);
      Reap(true);
      // Reap has just stored 128 + 9 = 137 for the SIGKILL; -1 tells a stuck door from one that a
      // signal ended by itself.
      exitCode_ = -1;
      return exitCode_;
    }
  }
  Reap(true);
  DrainLine();
  return exitCode_;
}

int DoorProcess::RelayByteByByteUntilExit() {
  if (pid_ <= 0) return exitCode_;
  const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
  for (;;) {
    // The exit is looked at before each read, so bytes still waiting at that moment stay unread,
    // as the relay being imitated would lose them.
    pollfd exited{pidFd_, POLLIN, 0};
    if (::poll(&exited, 1, 0) > 0) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      Fail("the door did not exit within the step bound");
      ::kill(pid_, SIGKILL);
      break;
    }
    pollfd fds[2] = {{fromDoor_, POLLIN, 0}, {pidFd_, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    char byte = 0;
    if ((fds[0].revents & POLLIN) != 0 && ::read(fromDoor_, &byte, 1) == 1) {
      relayLastByteAt_ = std::chrono::steady_clock::now();
      // The default time point stands for "no byte yet".
      if (relayFirstByteAt_ == SteadyTime{}) relayFirstByteAt_ = relayLastByteAt_;
      received_.push_back(byte);
      AnswerCursorRequests();
    }
  }
  Reap(true);
  return exitCode_;
}

void DoorProcess::Idle(std::chrono::milliseconds span) {
  const SteadyTime until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until && !lineClosed_) Pump(until, false);
}

std::string DoorProcess::Report() const {
  std::string tail =
      received_.size() > 1500 ? received_.substr(received_.size() - 1500) : received_;
  return error_ + "\n--- last bytes received ---\n" + Printable(tail);
}

// Takes the descriptor by reference and leaves -1, so closing the same member again does nothing.
void DoorProcess::CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool DoorProcess::Fail(const std::string& why) {
  error_ = why;
  return false;
}

bool DoorProcess::Pump(SteadyTime deadline, bool watchExit) {
  pollfd fds[2];
  nfds_t count = 0;
  const bool awaitingConnection = listener_ >= 0 && fromDoor_ < 0 && !lineClosed_;
  if (awaitingConnection) {
    fds[count++] = {listener_, POLLIN, 0};
  } else if (fromDoor_ >= 0 && !lineClosed_) {
    fds[count++] = {fromDoor_, POLLIN, 0};
  }
  // The exit's index is 1 when the line or listener holds slot 0, otherwise 0. So exitSlot > 0
  // below also says that fds[0] is not the pidfd.
  const nfds_t exitSlot = count;
  if (watchExit) fds[count++] = {pidFd_, POLLIN, 0};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  if (count == 0) return false;
  const int ready = ::poll(fds, count, static_cast<int>(left.count()));
  if (ready <= 0) return false;
  // Tests for any event rather than POLLIN: a bare POLLHUP must reach ReadAvailable too, because
  // its failing read is what sets lineClosed_.
  if (exitSlot > 0 && fds[0].revents != 0) {
    if (awaitingConnection) {
      AcceptConnection();
    } else {
      ReadAvailable();
    }
  }
  return watchExit && (fds[exitSlot].revents & POLLIN) != 0;
}

void DoorProcess::ReadAvailable() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fromDoor_, buffer, sizeof buffer);
    if (n > 0) {
      if (!firstByteAt_) firstByteAt_ = std::chrono::steady_clock::now();
      received_.append(buffer, static_cast<std::size_t>(n));
      AnswerCursorRequests();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The line is empty for now but still open; this return relies on the descriptor being
    // non-blocking.
    if (n < 0 && errno == EAGAIN) return;
    lineClosed_ = true;  // end of file, or EIO on a pty whose other side is gone
    return;
  }
}

void DoorProcess::AnswerCursorRequests() {
  static const std::string request = "\x1b[6n";
  for (;;) {
    const auto at = received_.find(request, probedUpTo_);
    if (at == std::string::npos) break;
    probedUpTo_ = at + request.size();
    ++cursorRequests_;
    // Replies row 1, column 1, wherever the cursor would really be.
    if (toDoor_ >= 0) Send("\x1b[1;1R");
  }
  // A request may be split between two reads, so the last three bytes are searched again. With 10
  // bytes and no match the position becomes 7; if those three were ESC [ 6, an "n" arriving next
  // completes the request. The max keeps it from moving back into a request already answered.
  if (received_.size() >= request.size()) {
    probedUpTo_ = std::max(probedUpTo_, received_.size() - (request.size() - 1));
  }
}

void DoorProcess::DrainLine() {
  if (slave_ >= 0) {
    ::tcgetattr(slave_, &modeAfterExit_);
    CloseFd(slave_);
  }
  const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
  // The deadline matters when a process the door started still holds the line open, as its end
  // would then not come.
  while (fromDoor_ >= 0 && !lineClosed_ && std::chrono::steady_clock::now() < deadline) {
    Pump(deadline, false);
  }
}

void DoorProcess::Reap(bool wait) {
  int status = 0;
  pid_t done;
  do {
    done = ::wait4(pid_, &status, wait ? 0 : WNOHANG, &usage_);
  } while (done < 0 && errno == EINTR);
  if (done == pid_) {
    // An exit with 3 gives 3, an end by SIGTERM (15) gives 143.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
  }
}

}  // namespace trivarch::testing
