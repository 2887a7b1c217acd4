/*
 * Drives the serial and stdio lines from their far end, through a pty pair or a pair of pipes, and
 * checks the bytes that cross, the terminal modes and what counts as a lost carrier. Helpers bound
 * their waits with poll, so a line that delivers nothing ends in a failed check. Cases that alter
 * fds 0 and 1 or signal handling run in a forked child, which reports through its exit status
 * because gtest failures recorded there do not reach the parent. The last cases choose a device
 * from a COM number and an environment lookup, and turn hang-up signals into a readable
 * descriptor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "platform/errors.h"
#include "platform/hangup_signals.h"
#include "platform/line_opener.h"
#include "platform/serial_line.h"
#include "platform/stdio_line.h"

namespace trivarch {
namespace {

// Safety bound for waits that are satisfied at once when the code works; a broken line
// fails the test instead of hanging it.
constexpr int kSafetyMs = 5000;

// True also for a hang-up or an error, since poll reports those unasked; the read that follows
// tells them from data. A timeout gives 0 and so false.
bool WaitReadable(int fd, int timeoutMs = kSafetyMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1;
}

// Reads what `fd` delivers until `count` bytes have come or it stops delivering.
std::string ReadBytes(int fd, std::size_t count) {
  std::string got;
  char chunk[256];
  while (got.size() < count && WaitReadable(fd)) {
    // The cap on the read size leaves bytes beyond `count` in the descriptor for the next call.
    ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - got.size()));
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

// Everything `fd` delivers until it reports end of input or hang-up.
std::string ReadToEnd(int fd) {
  std::string got;
  char chunk[256];
  while (WaitReadable(fd)) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A pty master reports the last close of its device as a failed read (EIO) on Linux, not as a
    // read of 0, so both end the loop.
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

// The next `count` bytes received by `line`, waiting on its descriptor between them.
std::string Receive(Line& line, std::size_t count) {
  std::string got;
  while (got.size() < count) {
    // The line is asked before its descriptor, so keys it already has are taken without a wait.
    if (!line.CharsWaiting() && !WaitReadable(line.WaitFd())) break;
    int c = line.ReadChar();
    if (c >= 0) got.push_back(static_cast<char>(c));
  }
  return got;
}

// Runs `body` in a child process (for what changes fds 0 and 1 or the signal mask) and
// returns its exit status: 0 is success, anything else names the check that failed.
int RunInChild(const std::function<int()>& body) {
  // The child gets a copy of unwritten stdio text; emptying the buffers first leaves it nothing of
  // the parent's to print a second time.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  // Ends the child without the exit handlers and static destructors inherited from the test
  // program.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit status fits in 0 to 255, so adding 1000 keeps deaths by signal apart: SIGPIPE (13)
  // comes back as 1013.
  if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Compares the four flag words and the two read limits; the other control characters are left out.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A pty pair with a BBS-like mode on the device side: cooked, 2400 baud, 7E1.
class PtyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &device_, nullptr, nullptr, nullptr), 0);
    // The line under test opens the device by this name, so it has a descriptor of its own beside
    // `device_`.
    path_ = ::ttyname(device_);
    ASSERT_FALSE(path_.empty());
    termios mode{};
    ASSERT_EQ(::tcgetattr(device_, &mode), 0);
    // The character size is a field of several bits and has to be cleared first: on Linux, CS7
    // or-ed onto CS8 would still read as CS8.
    mode.c_cflag = (mode.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | HUPCL;
    ::cfsetispeed(&mode, B2400);
    ::cfsetospeed(&mode, B2400);
    ASSERT_EQ(::tcsetattr(device_, TCSANOW, &mode), 0);
    // tcsetattr succeeds if it could apply any part of the request, so the mode is read back and
    // later comparisons use what the device really holds.
    ASSERT_EQ(::tcgetattr(device_, &found_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    ::close(device_);
  }
  // The mode belongs to the terminal, not to a descriptor, so reading it here shows what the line
  // set through its own.
  termios DeviceMode() const {
    termios mode{};
    ::tcgetattr(device_, &mode);
    return mode;
  }
  void HangUp() {
    ::close(master_);
    // Keeps TearDown from closing the number again, which by then could belong to another file.
    master_ = -1;
  }

  int master_ = -1;
  int device_ = -1;  // kept open so the device's mode can be read at any time
  std::string path_;
  termios found_{};
};

TEST_F(PtyFixture, SerialLineCarriesBytesBothWaysUntranslated) {
  SerialLine line(path_);
  EXPECT_FALSE(line.CharsWaiting());
  // -1 stands for "no key now"; the next check shows that an idle line is not a lost one.
  EXPECT_EQ(line.ReadChar(), -1);
  EXPECT_FALSE(line.CarrierLost());

  // Eight bytes: CR and LF would show output translation, and 0xB2 would show a lost top bit.
  line.Send("Hello\r\n\xB2");
  EXPECT_EQ(ReadBytes(master_, 8), "Hello\r\n\xB2");

  ASSERT_EQ(::write(master_, "ab\r\n\x1B[", 6), 6);
  EXPECT_EQ(Receive(line, 6), "ab\r\n\x1B[");
  EXPECT_FALSE(line.CharsWaiting());
  EXPECT_EQ(line.ReadChar(), -1);
}

TEST_F(PtyFixture, SerialLineRunsRawAndLeavesSpeedAndFormatAsFound) {
  {
    // The inner scope ends the line's life before the mode is compared with the one found.
    SerialLine line(path_);
    termios mode = DeviceMode();
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(mode.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    // Software flow control is the exception to the raw mode: both directions must be on.
    EXPECT_EQ(mode.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(mode.c_oflag & OPOST, 0u);
    EXPECT_EQ(mode.c_cc[VMIN], 1);
    EXPECT_EQ(mode.c_cc[VTIME], 0);
    EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | HUPCL), found_.c_cflag & (CSIZE | PARENB | HUPCL));
    EXPECT_EQ(::cfgetospeed(&mode), ::cfgetospeed(&found_));
  }
  EXPECT_TRUE(SameMode(DeviceMode(), found_));
}

TEST_F(PtyFixture, SerialLineReportsHangupOnReadSide) {
  SerialLine line(path_);
  HangUp();
  // Nothing has been read yet, so the line has to notice the hang-up when asked.
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_FALSE(line.CharsWaiting());
  EXPECT_EQ(line.ReadChar(), -1);
  EXPECT_TRUE(line.CarrierLost());  // stays lost
}

TEST_F(PtyFixture, SerialLineSendAfterHangupMarksCarrierLostWithoutWaiting) {
  SerialLine line(path_);
  HangUp();
  // No read or carrier check comes before this, so the loss has to be noticed by the send itself.
  line.Send("Goodbye\r\n");
  EXPECT_TRUE(line.CarrierLost());
  line.Send("more");  // a lost line takes sends and drops them
  line.Drain();
}

TEST_F(PtyFixture, SerialLinePurgeDiscardsWhatWasReceived) {
  SerialLine line(path_);
  ASSERT_EQ(::write(master_, "junk", 4), 4);
  // Without this wait the purge could run before the bytes had arrived, and they would turn up
  // after it.
  ASSERT_TRUE(WaitReadable(line.WaitFd()));
  EXPECT_TRUE(line.CharsWaiting());
  line.Purge();
  EXPECT_FALSE(line.CharsWaiting());
  // Shows that the purge took only what came before it: the new byte must be the first one
  // received.
  ASSERT_EQ(::write(master_, "[", 1), 1);
  EXPECT_EQ(Receive(line, 1), "[");
}

TEST(SerialLineOpen, RefusesWhatIsNotATty) {
  auto file = std::filesystem::temp_directory_path() / "trivarch_lines_not_a_tty";
  // The unnamed stream is destroyed at the end of the statement, so the file is written and closed
  // before it is opened as a line. It opens like any file but is no terminal; the second path
  // fails to open at all.
  std::ofstream(file) << "x";
  EXPECT_THROW(SerialLine line(file.string()), std::system_error);
  EXPECT_THROW(SerialLine line("/nonexistent/ttyS9"), std::system_error);
  std::filesystem::remove(file);
}

// Fds 0 and 1 are a pty handed over the way a board does it: cooked, echoing, with
// VMIN 18 and VTIME 2 s. The door's child process takes it over, reports every key it
// gets as "<code>", and restores the mode at the end.
TEST(StdioLineOnPty, TakesSingleKeysRawWithoutEchoAndRestoresTheMode) {
  int master = -1, device = -1;
  ASSERT_EQ(::openpty(&master, &device, nullptr, nullptr, nullptr), 0);
  termios cooked{};
  ASSERT_EQ(::tcgetattr(device, &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  cooked.c_iflag |= ICRNL | IXON | ISTRIP;
  cooked.c_cc[VMIN] = 18;
  cooked.c_cc[VTIME] = 20;
  ASSERT_EQ(::tcsetattr(device, TCSANOW, &cooked), 0);
  ASSERT_EQ(::tcgetattr(device, &cooked), 0);

  std::fflush(nullptr);
  pid_t pid = ::fork();
  // The child lets go of the master, and setsid comes before TIOCSCTTY because only a session
  // leader can take a controlling terminal.
  if (pid == 0) {
    ::close(master);
    ::setsid();
    ::ioctl(device, TIOCSCTTY, 0);  // as the board's child: Ctrl-C would signal it
    ::dup2(device, 0);
    ::dup2(device, 1);
    ::close(device);
    // Exit codes: 10 to 14 for the first key that did not arrive, 2 for a mode not restored, 3 for
    // a descriptor left non-blocking.
    int result = 0;
    {
      StdioLine line;
      line.Send("ready;");
      for (int key = 0; key < 5; ++key) {
        std::string got = Receive(line, 1);
        if (got.size() != 1) {
          result = 10 + key;
          break;
        }
        line.Send(std::to_string(static_cast<unsigned char>(got[0])) + ";");
      }
      line.Send("bye");
      line.Drain();
    }
    termios after{};
    ::tcgetattr(0, &after);
    if (result == 0 && !SameMode(after, cooked)) result = 2;
    // The flag sits in the open file description, which a board sharing the terminal would feel
    // too.
    if (result == 0 && (::fcntl(0, F_GETFL) & O_NONBLOCK)) result = 3;
    ::_exit(result);
  }
  ::close(device);

  // "ready;" is sent once the line exists, so waiting for it keeps the first key from meeting the
  // cooked mode.
  std::string out = ReadBytes(master, 6);
  EXPECT_EQ(out, "ready;");
  // One key at a time, each answered before the next is typed.
  const std::string keys = "a\r\xE9\x13\x03";
  // Each key is one the found mode would have altered or acted on: CR (13) becomes LF, 0xE9 (233)
  // loses its top bit and turns into 105, 0x13 (19) stops output, 0x03 (3) raises SIGINT. The
  // plain `a` would be echoed, putting an extra byte before "97;".
  for (char key : keys) {
    ASSERT_EQ(::write(master, &key, 1), 1);
    std::string echo = std::to_string(static_cast<unsigned char>(key)) + ";";
    out += ReadBytes(master, echo.size());
  }
  // The parent has closed its copy of the device, so the read ends once the child is gone.
  out += ReadToEnd(master);
  EXPECT_EQ(out, "ready;97;13;233;19;3;bye");
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(master);
}

struct Pipes {
  Pipes() {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
      throw std::system_error(errno, std::generic_category());
    toDoor = in[1];
    doorIn = in[0];
    doorOut = out[1];
    fromDoor = out[0];
  }
  ~Pipes() {
    for (int fd : {toDoor, doorIn, doorOut, fromDoor})
      if (fd >= 0) ::close(fd);
  }
  // Setting the end to -1 makes the destructor pass over it, so a test can hang up one side early.
  static void Close(int& fd) {
    ::close(fd);
    fd = -1;
  }
  int toDoor, doorIn, doorOut, fromDoor;
};

TEST(StdioLineOnPipes, DeliversWhatCameBeforeEndOfInputThenLosesCarrier) {
  Pipes pipes;
  StdioLine line(pipes.doorIn, pipes.doorOut);
  ASSERT_EQ(::write(pipes.toDoor, "Q\r", 2), 2);
  Pipes::Close(pipes.toDoor);
  // The writer is gone but two keys are still unread; the carrier counts as lost only after they
  // have been taken.
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_EQ(Receive(line, 2), "Q\r");
  EXPECT_TRUE(line.CarrierLost());
  line.Send("still there");  // output stays usable until the door gives up
  EXPECT_EQ(line.ReadChar(), -1);
}

TEST(StdioLineOnPipes, WriteToAGoneReaderLosesCarrierAndRestoresFlags) {
  int result = RunInChild([] {
    HangupSignals signals;  // ignores SIGPIPE as the door does
    Pipes pipes;
    int foundFlags = ::fcntl(pipes.doorOut, F_GETFL);
    {
      StdioLine line(pipes.doorIn, pipes.doorOut);
      if (!(::fcntl(pipes.doorIn, F_GETFL) & O_NONBLOCK)) return 2;
      line.Send("hello");
      if (ReadBytes(pipes.fromDoor, 5) != "hello") return 3;
      if (line.CarrierLost()) return 4;
      // This was the only read end, so the next write fails with EPIPE. Without SIGPIPE ignored,
      // the child would die and the result would be 1013.
      Pipes::Close(pipes.fromDoor);
      line.Send("anyone?");
      if (!line.CarrierLost()) return 5;
      // Restoring twice, with the destructor to follow, must leave the same flags as restoring
      // once.
      line.Restore();
      line.Restore();
    }
    if (::fcntl(pipes.doorOut, F_GETFL) != foundFlags) return 6;
    if (::fcntl(pipes.doorIn, F_GETFL) & O_NONBLOCK) return 7;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST(StdioLineOnPipes, NothingHandedOverMeansNoCaller) {
  // Fd 0 is closed in a child so that the test program keeps its own standard input.
  int result = RunInChild([] {
    ::close(0);
    if (StdioLine::HandedOver()) return 2;
    StdioLine line;
    return line.CarrierLost() ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
}

EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  // The map moves into the lambda, so the lookup owns its data and can outlive this call. An unset
  // name gives nullopt, which differs from a variable set to an empty text.
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(CallerDevicePath, ComesFromTheVariableOrTheComNumber) {
  // The variable wins where there is one; otherwise COM n maps to ttyS(n-1), so 1 gives ttyS0 and
  // 4 gives ttyS3. COM0 has no such default and yields an empty path.
  auto env = FakeEnv({{"TRIVARCH_COM2", "/dev/ttyUSB0"}, {"TRIVARCH_COM0", "/dev/pts/7"}});
  EXPECT_EQ(CallerDevicePath(1, env), "/dev/ttyS0");
  EXPECT_EQ(CallerDevicePath(2, env), "/dev/ttyUSB0");
  EXPECT_EQ(CallerDevicePath(4, env), "/dev/ttyS3");
  EXPECT_EQ(CallerDevicePath(0, env), "/dev/pts/7");
  EXPECT_EQ(CallerDevicePath(0, FakeEnv({})), "");
}

TEST_F(PtyFixture, OpenCallerLineOpensTheNamedDevice) {
  OpenedPort port = OpenCallerLine(3, false, FakeEnv({{"TRIVARCH_COM3", path_}}));
  ASSERT_TRUE(port.line);
  EXPECT_FALSE(port.fossilSignature);
  port.line->Send("hi");
  EXPECT_EQ(ReadBytes(master_, 2), "hi");
}

// A port that is none (COM0 of a stdio board) or a device that is missing fails at
// once, naming the device and the switch the sysop most likely forgot.
TEST(OpenCallerLine, MissingDeviceIsDeviceUnavailable) {
  const std::pair<int, const char*> cases[] = {
      {0, "the drop file names COM0, which is no serial port"},
      {1, "cannot open the serial port /nonexistent/ttyS0 (COM1): No such file or directory"}};
  for (const auto& [comPort, message] : cases) {
    try {
      OpenCallerLine(comPort, false, FakeEnv({{"TRIVARCH_COM1", "/nonexistent/ttyS0"}}));
      // Records the failure without leaving the test, so the second case still runs.
      ADD_FAILURE() << "COM" << comPort << " opened";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code, error_code::kDeviceUnavailable) << "COM" << comPort;
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("add /FD"), std::string::npos) << e.what();
    }
  }
}

TEST(OpenCallerLine, FossilUsesStandardInputAndOutput) {
  int result = RunInChild([] {
    Pipes pipes;
    ::dup2(pipes.doorIn, 0);
    ::dup2(pipes.doorOut, 1);
    // COM0 with no variables names no device, so only the standard descriptors can serve this
    // call.
    OpenedPort port = OpenCallerLine(0, true, FakeEnv({}));
    if (!port.fossilSignature) return 2;
    port.line->Send("fd");
    if (ReadBytes(pipes.fromDoor, 2) != "fd") return 3;
    if (::write(pipes.toDoor, "y", 1) != 1 || Receive(*port.line, 1) != "y") return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

class HangupSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(HangupSignalsTest, SignalWakesThePollAndStaysRaised) {
  int sig = GetParam();
  int result = RunInChild([sig] {
    HangupSignals signals;
    if (signals.Raised()) return 2;
    // The blocked signal stays pending instead of ending the child; if it did kill it, the result
    // would be 1001 for SIGHUP or 1015 for SIGTERM.
    if (::raise(sig) != 0) return 3;  // blocked: the process survives it
    if (!WaitReadable(signals.WaitFd())) return 4;
    if (!signals.Raised()) return 5;
    // Asked again because the first answer must not use up the signal.
    if (!signals.Raised()) return 6;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(BoardSignals, HangupSignalsTest, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& info) {
                           return info.param == SIGHUP ? "Sighup" : "Sigterm";
                         });

TEST(HangupSignals, ChildProcessGetsDefaultSignalsBack) {
  int result = RunInChild([] {
    HangupSignals signals;
    // Blocked and ignored signals survive exec, so a program started by the door would otherwise
    // inherit them.
    HangupSignals::ReleaseInChild();
    sigset_t blocked;
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    if (sigismember(&blocked, SIGHUP) || sigismember(&blocked, SIGTERM)) return 2;
    struct sigaction pipeAction {};
    ::sigaction(SIGPIPE, nullptr, &pipeAction);
    return pipeAction.sa_handler == SIG_DFL ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace trivarch
