#include "platform/socket_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/line_opener.h"
#include "platform/tcp_connect.h"

namespace trivarch {
namespace {

using namespace std::string_literals;

// Safety bound for waits that end at once when the code works.
constexpr int kSafetyMs = 5000;

// Two commands of three bytes each: IAC WILL ECHO (1) and IAC WILL SUPPRESS-GO-AHEAD (3).
const std::string kOffer = "\xff\xfb\x01\xff\xfb\x03";

bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A hang-up makes poll return 1 as well, so tests can also wait here for a close to arrive.
  return ::poll(&p, 1, kSafetyMs) == 1;
}

std::string ReadBytes(int fd, std::size_t count) {
  std::string got;
  char chunk[256];
  while (got.size() < count && WaitReadable(fd)) {
    ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, count - got.size()));
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

// Every key the line has for the door once `fd` has been written to: waits for the
// line's descriptor, then takes what the line yields.
std::string KeysAfter(Line& line) {
  std::string keys;
  // Waits only once, so the bytes have to be written before the call; on a timeout the result is
  // empty.
  if (!WaitReadable(line.WaitFd())) return keys;
  while (line.CharsWaiting()) keys.push_back(static_cast<char>(line.ReadChar()));
  return keys;
}

void Write(int fd, const std::string& bytes) {
  // A failed ASSERT in a helper leaves the helper only; the test is marked as failed but goes on.
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// A connected pair: the door's end and the caller's end.
class SocketPair : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    door_ = fds[0];
    caller_ = fds[1];
  }
  void TearDown() override {
    if (caller_ >= 0) ::close(caller_);
    ::close(door_);
  }
  void CallerHangsUp() {
    ::close(caller_);
    // Stops TearDown from closing the same number twice.
    caller_ = -1;
  }
  int door_ = -1;
  int caller_ = -1;
};

TEST_F(SocketPair, TelnetLineOffersFiltersAnswersAndEscapes) {
  // Borrowed, because the fixture closes `door_` itself.
  SocketLine line(door_, SocketLine::Ownership::kBorrowed);
  line.SpeakTelnet();
  EXPECT_EQ(ReadBytes(caller_, kOffer.size()), kOffer);

  // DO ECHO, DO LINEMODE (0x22), then `a` and CR NUL, of which the door gets "a\r". The literal is
  // split because `a` is a hex digit and would join the escape before it; the `s` suffix keeps the
  // final NUL in the string.
  Write(caller_,
        "\xff\xfd\x01\xff\xfd\x22"
        "a\r\0"s);
  EXPECT_EQ(KeysAfter(line), "a\r");
  EXPECT_EQ(ReadBytes(caller_, 3), "\xff\xfc\x22");  // LINEMODE refused, ECHO taken silently

  // 0xFF is telnet's command byte, so it goes out doubled: three bytes become four.
  line.Send("\xdb\xff\xb0");
  EXPECT_EQ(ReadBytes(caller_, 4), "\xdb\xff\xff\xb0");
  EXPECT_FALSE(line.CarrierLost());
}

TEST_F(SocketPair, RawLineLeavesBytesAlone) {
  SocketLine line(door_, SocketLine::Ownership::kBorrowed);
  // With telnet on, these five bytes would shrink to a single CR; here all five are keys.
  Write(caller_, "\xff\xfd\x01\r\0"s);
  EXPECT_EQ(KeysAfter(line), "\xff\xfd\x01\r\0"s);
  line.Send("\xff");
  EXPECT_EQ(ReadBytes(caller_, 1), "\xff");
}

TEST_F(SocketPair, EndOfInputIsALostCarrierAfterTheLastKeys) {
  SocketLine line(door_, SocketLine::Ownership::kBorrowed);
  Write(caller_, "q");
  CallerHangsUp();
  // The close is already pending behind the unread `q`, which must still be delivered before the
  // carrier counts as lost.
  ASSERT_TRUE(WaitReadable(door_));
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_EQ(line.ReadChar(), 'q');
  EXPECT_TRUE(line.CarrierLost());
}

// The door's process keeps SIGPIPE at its default here: a write to the gone caller must
// come back as a lost carrier, not end the process.
TEST_F(SocketPair, SendingToAGoneCallerIsALostCarrier) {
  SocketLine line(door_, SocketLine::Ownership::kBorrowed);
  CallerHangsUp();
  line.Send("Goodbye");
  EXPECT_TRUE(line.CarrierLost());
}

TEST_F(SocketPair, BorrowedSocketStaysOpenWithItsFlagsOwnedOneIsClosed) {
  const int foundFlags = ::fcntl(door_, F_GETFL);
  {
    SocketLine line(door_, SocketLine::Ownership::kBorrowed);
    EXPECT_NE(::fcntl(door_, F_GETFL) & O_NONBLOCK, 0);
  }
  EXPECT_EQ(::fcntl(door_, F_GETFL), foundFlags);

  // The copy has a number of its own, so closing it leaves `door_` open for TearDown.
  const int own = ::dup(door_);
  { SocketLine line(own, SocketLine::Ownership::kOwned); }
  // F_GETFD fails with -1 on a closed descriptor, which shows that the owning line closed it.
  EXPECT_EQ(::fcntl(own, F_GETFD), -1);
}

// A loopback listener standing in for a board's port.
class Listener : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd_, 0);
    // The port stays 0, so the kernel picks a free one; getsockname then tells which, and tests
    // cannot collide over a fixed number.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd_, 1), 0);
    socklen_t size = sizeof address;
    ASSERT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port_ = ntohs(address.sin_port);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int Accept() {
    // Bounds the wait, as accept would block forever if nobody connected.
    if (!WaitReadable(fd_)) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(Listener, ConnectSwitchMakesTheConnectionARawLine) {
  LineChoice choice;
  choice.connect = std::to_string(port_);
  // The kernel completes the connection into the listen queue, so this returns before Accept is
  // called and one thread can play both ends.
  OpenedPort port = OpenCallerLine(choice, nullptr);
  const int board = Accept();
  ASSERT_GE(board, 0);
  Write(board,
        "\xff\xfd\x01"
        "Q\r"s);
  EXPECT_EQ(KeysAfter(*port.line),
            "\xff\xfd\x01"
            "Q\r"s);
  port.line->Send("\xff");
  EXPECT_EQ(ReadBytes(board, 1), "\xff");

  ::close(board);
  // The close travels through the TCP stack, so the carrier is checked only after the descriptor
  // reports something.
  ASSERT_TRUE(WaitReadable(port.line->WaitFd()));
  EXPECT_TRUE(port.line->CarrierLost());
}

int NoDelay(int fd) {
  int on = -1;
  socklen_t size = sizeof on;
  ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size);
  return on;
}

// Every TCP line sends each write at once: the board's socket while the door has it
// (put back as found afterwards), and the door's own connection.
TEST_F(Listener, TcpLinesSendEachWriteAtOnce) {
  const std::optional<TcpTarget> target = ParseTcpTarget(std::to_string(port_));
  ASSERT_TRUE(target);
  const int caller = ConnectTcp(*target, std::chrono::milliseconds(kSafetyMs));
  const int board = Accept();
  ASSERT_GE(board, 0);
  ASSERT_EQ(NoDelay(board), 0);
  {
    LineChoice choice;
    choice.handle = board;
    OpenedPort port = OpenCallerLine(choice, nullptr);
    EXPECT_EQ(NoDelay(board), 1);
  }
  EXPECT_EQ(NoDelay(board), 0);
  ::close(board);

  LineChoice choice;
  choice.connect = std::to_string(port_);
  OpenedPort port = OpenCallerLine(choice, nullptr);
  EXPECT_EQ(NoDelay(port.line->WaitFd()), 1);
  ::close(Accept());
  ::close(caller);
}

TEST_F(Listener, ConnectionResetIsALostCarrier) {
  const std::optional<TcpTarget> target = ParseTcpTarget("127.0.0.1:" + std::to_string(port_));
  ASSERT_TRUE(target);
  SocketLine line(ConnectTcp(*target, std::chrono::milliseconds(kSafetyMs)),
                  SocketLine::Ownership::kOwned);
  const int board = Accept();
  ASSERT_GE(board, 0);
  // Lingering with a time of zero makes close send a reset, so the line meets a read error rather
  // than a plain end of input.
  const linger abort{1, 0};  // close with a reset
  ASSERT_EQ(::setsockopt(board, SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
  ::close(board);
  ASSERT_TRUE(WaitReadable(line.WaitFd()));
  EXPECT_TRUE(line.CarrierLost());
}

TEST_F(Listener, NobodyListeningIsDeviceUnavailable) {
  ::close(fd_);
  // Closing the listener frees the port but `port_` keeps its number, so the connection is
  // refused.
  fd_ = -1;
  LineChoice choice;
  choice.connect = "127.0.0.1:" + std::to_string(port_);
  try {
    OpenCallerLine(choice, nullptr);
    FAIL() << "connected to a closed port";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.code, error_code::kDeviceUnavailable);
  }
}

TEST(ParseTcpTarget, PortOrHostAndPort) {
  struct Case {
    const char* text;
    const char* host;  // null: refused
    int port;
  };
  // A port alone means loopback, and ports run from 1 to 65535. The last colon separates the port,
  // so "::1:8000" gives host "::1" and port 8000. "[::1]2000" is refused because no colon follows
  // the bracket, and a host name such as the example.com one is not accepted.
  for (const Case& c :
       {Case{"2000", "127.0.0.1", 2000}, Case{"10.0.0.5:23", "10.0.0.5", 23},
        Case{"LOCALHOST:2000", "127.0.0.1", 2000}, Case{"[::1]:65535", "::1", 65535},
        Case{"::1:8000", "::1", 8000}, Case{"", nullptr, 0}, Case{"0", nullptr, 0},
        Case{"65536", nullptr, 0}, Case{"2000x", nullptr, 0}, Case{"127.0.0.1:", nullptr, 0},
        Case{"bbs.example.com:23", nullptr, 0}, Case{"[::1]2000", nullptr, 0}}) {
    const std::optional<TcpTarget> target = ParseTcpTarget(c.text);
    if (c.host == nullptr) {
      EXPECT_FALSE(target) << c.text;
      // A refused text has no target to look into.
      continue;
    }
    ASSERT_TRUE(target) << c.text;
    EXPECT_EQ(target->host, c.host) << c.text;
    EXPECT_EQ(target->port, c.port) << c.text;
  }
}

// A refused target says why: a host name is no syntax error but a name the door does not
// look up.
TEST(ParseTcpTarget, TheProblemNamesAHostNameAsSuch) {
  EXPECT_NE(TcpTargetProblem("bbs.example.com:23").find("names the host \"bbs.example.com\""),
            std::string::npos);
  for (const char* malformed : {"", "65536", "bbs.example.com:", "[::1]2000"})
    EXPECT_EQ(TcpTargetProblem(malformed).find("is not PORT or HOST:PORT"), 0u) << malformed;
}

// What the board hands over decides the telnet handling: a socket speaks it unless the
// board says the line is raw; a pipe only when the board says it carries telnet. A
// socket named in the drop file comes from a board that has negotiated already: the
// door offers its options there only when asked.
TEST(OpenCallerLine, HandedOverDescriptorSpeaksTelnetOnASocket) {
  struct Case {
    bool socket;
    TelnetMode mode;
    bool offer;
    bool telnet;
  };
  for (const Case& c :
       {Case{true, TelnetMode::kAuto, false, true}, Case{true, TelnetMode::kTelnet, true, true},
        Case{true, TelnetMode::kRaw, false, false}, Case{false, TelnetMode::kAuto, false, false},
        Case{false, TelnetMode::kTelnet, true, true}}) {
    int fds[2];
    int door, caller;
    if (c.socket) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
      door = fds[0];
      caller = fds[1];
    } else {
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      door = fds[1];  // the door only writes in this case
      caller = fds[0];
    }
    {
      LineChoice choice;
      choice.handle = door;
      choice.telnet = c.mode;
      OpenedPort port = OpenCallerLine(choice, nullptr);
      port.line->Send("x\xff");
      const std::string expected = (c.offer ? kOffer : "") + (c.telnet ? "x\xff\xff" : "x\xff");
      EXPECT_EQ(ReadBytes(caller, expected.size()), expected)
          << "socket " << c.socket << " mode " << static_cast<int>(c.mode);
    }
    EXPECT_NE(::fcntl(door, F_GETFD), -1) << "a handed-over descriptor stays open";
    ::close(fds[0]);
    ::close(fds[1]);
  }
}

}  // namespace
}  // namespace trivarch
