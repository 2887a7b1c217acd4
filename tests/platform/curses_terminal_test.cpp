// The sysop's terminal over a pseudo-terminal: keys arrive as PC codes, and a terminal
// that hangs up is no longer waited on (it would wake poll(2) for ever).
#include "platform/curses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>

namespace trivarch {
namespace {

struct CursesTerminalTest : ::testing::Test {
  CursesTerminalTest() {
    ::setenv("TERM", "xterm", 1);
    char name[256];
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
  }
  ~CursesTerminalTest() override {
    if (master >= 0) ::close(master);
    ::close(slave);
  }
  // Keys typed on the terminal: poll until the door would see them.
  std::string NextKey(CursesTerminal& terminal) {
    for (int i = 0; i < 50; ++i) {
      pollfd p{terminal.WaitFd(), POLLIN, 0};
      ::poll(&p, 1, 100);
      std::string key = terminal.ReadKey();
      if (!key.empty()) return key;
    }
    return {};
  }
  int master = -1, slave = -1;
  std::string path;
};

TEST_F(CursesTerminalTest, KeysArriveAsPcCodes) {
  auto terminal = CursesTerminal::Open(path);
  ASSERT_NE(terminal, nullptr);
  ASSERT_EQ(::write(master, "a\r\x1bOR", 5), 5);  // a, Enter, F3
  EXPECT_EQ(NextKey(*terminal), "a");
  EXPECT_EQ(NextKey(*terminal), "\r");
  EXPECT_EQ(NextKey(*terminal), std::string("\0\x3d", 2));
}

TEST_F(CursesTerminalTest, AHungUpTerminalIsNoLongerWaitedOn) {
  auto terminal = CursesTerminal::Open(path);
  ASSERT_NE(terminal, nullptr);
  EXPECT_GE(terminal->WaitFd(), 0);
  ::close(master);
  master = -1;
  EXPECT_EQ(terminal->ReadKey(), "");
  EXPECT_EQ(terminal->WaitFd(), -1);
}

TEST_F(CursesTerminalTest, NoTerminalNoRenderer) {
  EXPECT_EQ(CursesTerminal::Open("/nonexistent/tty"), nullptr);
  EXPECT_EQ(CursesTerminal::Open("/dev/null"), nullptr);
}

}  // namespace
}  // namespace trivarch
