// A scripted caller for the real door binary: a fresh board directory per run, the door
// started on a pty as its serial port or on standard input/output ("/FD") as a board
// hands it over, and a caller that waits for texts, answers the terminal probe and types.
// Free of GoogleTest so that the benchmarks drive the door the same way the tests do.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace trivarch::e2e {

using SteadyTime = std::chrono::steady_clock::time_point;

// The longest any single step of a scripted call may take before the run counts as
// stuck; a safety net only, never a measure.
inline constexpr std::chrono::milliseconds kStepBound{10'000};

// A temporary board directory: the door runs with it as its current directory, so the
// roster, logs and the written-back drop file all land here. Removed with everything in
// it when the run ends.
class RunDir {
 public:
  RunDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trivarch-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~RunDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  void CopyIn(const std::filesystem::path& source) const {
    std::filesystem::copy_file(source, path_ / source.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path path_;
};

// How the caller's line reaches the door.
enum class LineKind {
  kComPty,       // a pty pair; the slave's path is TRIVARCH_COM1, the door opens it itself
  kFdPipes,      // "/FD": standard input and output are pipes
  kFdCookedPty,  // "/FD": standard input and output are a pty slave in a board's cooked mode
};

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
};

// Shows bytes with control characters spelled out, for failure messages.
inline std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 27) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// One run of the door with a scripted caller on its line.
class DoorProcess {
 public:
  DoorProcess() = default;
  ~DoorProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Reap(true);
    }
    CloseFd(pidFd_);
    CloseFd(master_);
    CloseFd(slave_);
    CloseFd(toDoor_);
    CloseFd(fromDoor_);
  }
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Starts the door in `dir`. False (with Report() saying why) when it could not start.
  bool Start(const RunDir& dir, const DoorLaunch& launch) {
    // A caller who hangs up must not take the test down with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    kind_ = launch.line;
    int childIn = -1;
    int childOut = -1;
    std::vector<std::pair<std::string, std::string>> env = launch.env;
    if (kind_ == LineKind::kFdPipes) {
      int in[2];
      int out[2];
      if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return Fail("pipe");
      childIn = in[0];
      toDoor_ = in[1];
      fromDoor_ = out[0];
      childOut = out[1];
    } else {
      char name[256];
      if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return Fail("openpty");
      ::fcntl(master_, F_SETFD, FD_CLOEXEC);
      ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
      slavePath_ = name;
      if (kind_ == LineKind::kComPty) {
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
      toDoor_ = master_;
      fromDoor_ = master_;
    }
    ::fcntl(fromDoor_, F_SETFL, ::fcntl(fromDoor_, F_GETFL) | O_NONBLOCK);

    // Everything the child needs is built before fork: after it only system calls run.
    const std::string stderrPath = (dir / "door-stderr.txt").string();
    int errFd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (childIn < 0) childIn = nullFd;
    if (childOut < 0) childOut = nullFd;
    const std::string workDir = dir.path().string();
    std::vector<std::string> argStore{launch.binary};
    argStore.insert(argStore.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = MergedEnvironment(env);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    const bool ownTty = kind_ == LineKind::kFdCookedPty;

    startedAt_ = std::chrono::steady_clock::now();
    pid_ = ::fork();
    if (pid_ < 0) return Fail("fork");
    if (pid_ == 0) {
      // The door gets a session of its own, as under a board; a handed-over pty is its
      // controlling terminal, so closing the master hangs it up for real.
      ::setsid();
      ::dup2(childIn, 0);
      ::dup2(childOut, 1);
      ::dup2(errFd >= 0 ? errFd : nullFd, 2);
      if (ownTty) ::ioctl(0, TIOCSCTTY, 0);
      ::close_range(3, ~0U, 0);
      ::signal(SIGPIPE, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (::chdir(workDir.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    CloseFd(errFd);
    CloseFd(nullFd);
    if (kind_ == LineKind::kFdPipes) {
      ::close(childIn);
      ::close(childOut);
    }
    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidFd_ < 0) return Fail("pidfd_open");
    return true;
  }

  // Reads the line until the bytes received since the last matched text contain `text`.
  // Every cursor-position request met on the way is answered as an ANSI terminal would.
  bool Expect(const std::string& text) {
    const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
    for (;;) {
      const auto at = received_.find(text, matchedUpTo_);
      if (at != std::string::npos) {
        matchedUpTo_ = at + text.size();
        return true;
      }
      if (lineClosed_) return Fail("line closed before \"" + text + "\" arrived");
      if (std::chrono::steady_clock::now() >= deadline) {
        return Fail("no \"" + text + "\" within the step bound");
      }
      Pump(deadline, false);
    }
  }

  // Types bytes on the caller's side.
  bool Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(toDoor_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail("send failed: " + std::string(std::strerror(errno)));
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The caller drops the line: the pty master is closed, or the door's standard input
  // reaches its end (its output is still read, to see what it says on the way out).
  void HangUp() {
    if (kind_ == LineKind::kFdPipes) {
      CloseFd(toDoor_);
      return;
    }
    CloseFd(master_);
    CloseFd(slave_);
    toDoor_ = fromDoor_ = -1;
    lineClosed_ = true;
  }

  void Signal(int sig) const { ::kill(pid_, sig); }

  // Waits for the door to end, reading its line meanwhile, and returns its exit code
  // (128 + signal when a signal ended it, -1 when it had to be killed past the bound).
  int WaitExit() {
    if (pid_ <= 0) return exitCode_;
    const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
    while (!Pump(deadline, true)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        Fail("the door did not exit within the step bound");
        ::kill(pid_, SIGKILL);
        Reap(true);
        exitCode_ = -1;
        return exitCode_;
      }
    }
    Reap(true);
    DrainLine();
    return exitCode_;
  }

  // Keeps reading the line for `span` without typing anything (the caller thinks).
  void Idle(std::chrono::milliseconds span) {
    const SteadyTime until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until && !lineClosed_) Pump(until, false);
  }

  const std::string& Received() const { return received_; }
  // Where the last matched text ended in Received().
  std::size_t MatchEnd() const { return matchedUpTo_; }
  // What arrived after the last matched text.
  std::string ReceivedSinceMatch() const { return received_.substr(matchedUpTo_); }
  int CursorRequestsAnswered() const { return cursorRequests_; }
  pid_t Pid() const { return pid_; }
  // The pty slave while the door runs (our own descriptor of it); -1 after the exit.
  int SlaveFd() const { return slave_; }
  const termios& CookedMode() const { return cookedMode_; }
  // The slave's tty mode as the door left it at its exit.
  const termios& ModeAfterExit() const { return modeAfterExit_; }
  SteadyTime StartedAt() const { return startedAt_; }
  std::optional<SteadyTime> FirstByteAt() const { return firstByteAt_; }
  const rusage& Usage() const { return usage_; }

  // Why the last step failed, with the tail of what the caller saw.
  std::string Report() const {
    std::string tail =
        received_.size() > 1500 ? received_.substr(received_.size() - 1500) : received_;
    return error_ + "\n--- last bytes received ---\n" + Printable(tail);
  }

 private:
  static void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  static std::vector<std::string> MergedEnvironment(
      const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> merged;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& [key, value] : extra) {
        replaced = replaced || entry.rfind(key + "=", 0) == 0;
      }
      if (!replaced) merged.push_back(entry);
    }
    for (const auto& [key, value] : extra) merged.push_back(key + "=" + value);
    return merged;
  }

  // One wait for the line (and, when asked, the door's exit) up to `deadline`. True when
  // the door's exit was seen; new bytes are taken in and answered either way.
  bool Pump(SteadyTime deadline, bool watchExit) {
    pollfd fds[2];
    nfds_t count = 0;
    if (fromDoor_ >= 0 && !lineClosed_) fds[count++] = {fromDoor_, POLLIN, 0};
    const nfds_t exitSlot = count;
    if (watchExit) fds[count++] = {pidFd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (count == 0) return false;
    const int ready = ::poll(fds, count, static_cast<int>(left.count()));
    if (ready <= 0) return false;
    if (exitSlot > 0 && fds[0].revents != 0) ReadAvailable();
    return watchExit && (fds[exitSlot].revents & POLLIN) != 0;
  }

  void ReadAvailable() {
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
      if (n < 0 && errno == EAGAIN) return;
      lineClosed_ = true;  // end of file, or EIO on a pty whose other side is gone
      return;
    }
  }

  void AnswerCursorRequests() {
    static const std::string request = "\x1b[6n";
    for (;;) {
      const auto at = received_.find(request, probedUpTo_);
      if (at == std::string::npos) break;
      probedUpTo_ = at + request.size();
      ++cursorRequests_;
      if (toDoor_ >= 0) Send("\x1b[1;1R");
    }
    if (received_.size() >= request.size()) {
      probedUpTo_ = std::max(probedUpTo_, received_.size() - (request.size() - 1));
    }
  }

  // After the exit: everything the door wrote is on its way to us. The tty mode it left
  // is taken first; then our end of the pty slave is let go, so the master reads the
  // rest and then reports the line closed (a pipe reaches its end by itself).
  void DrainLine() {
    if (slave_ >= 0) {
      ::tcgetattr(slave_, &modeAfterExit_);
      CloseFd(slave_);
    }
    const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
    while (fromDoor_ >= 0 && !lineClosed_ && std::chrono::steady_clock::now() < deadline) {
      Pump(deadline, false);
    }
  }

  void Reap(bool wait) {
    int status = 0;
    pid_t done;
    do {
      done = ::wait4(pid_, &status, wait ? 0 : WNOHANG, &usage_);
    } while (done < 0 && errno == EINTR);
    if (done == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
    }
  }

  LineKind kind_ = LineKind::kComPty;
  pid_t pid_ = -1;
  int pidFd_ = -1;
  int master_ = -1;
  int slave_ = -1;
  int toDoor_ = -1;
  int fromDoor_ = -1;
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
  rusage usage_{};
};

}  // namespace trivarch::e2e
