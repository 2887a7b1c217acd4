// The sysop's terminal over a pseudo-terminal: keys arrive as PC codes, a terminal that
// hangs up is no longer waited on (it would wake poll(2) for ever), and a resize wakes
// the wait and repaints at once.
#include "platform/curses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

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
  void SetSize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
  }
  // What the terminal has drawn since the last call.
  std::string Drawn() {
    std::string drawn;
    char buf[4096];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      drawn.append(buf, static_cast<std::size_t>(n));
    }
    return drawn;
  }
  static bool Woken(const CursesTerminal& terminal) {
    pollfd p{terminal.WaitFd(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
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

TEST_F(CursesTerminalTest, AResizeWakesTheWaitAndRepaintsForTheNewSize) {
  SetSize(25, 80);
  auto terminal = CursesTerminal::Open(path);
  ASSERT_NE(terminal, nullptr);
  ScreenCells cells;
  cells.fill(Cell{' ', Attr(7, 0)});
  for (int i = 0; i < 6; ++i) {
    cells[i] = Cell{static_cast<unsigned char>("CALLER"[i]), Attr(7, 0)};
    cells[23 * kScreenCols + i] = Cell{static_cast<unsigned char>("STATUS"[i]), Attr(0, 7)};
  }
  terminal->Present(Frame{cells, 1, 7, true});
  Drawn();
  EXPECT_FALSE(Woken(*terminal));

  SetSize(24, 80);
  ASSERT_EQ(::raise(SIGWINCH), 0);
  EXPECT_TRUE(Woken(*terminal));
  EXPECT_EQ(terminal->ReadKey(), "");
  EXPECT_FALSE(Woken(*terminal));  // nothing left to wake for: no spinning
  const std::string drawn = Drawn();
  EXPECT_NE(drawn.find("Window too small (80x24): Trivarch needs 80x25"), std::string::npos);
  EXPECT_NE(drawn.find("CALLER"), std::string::npos);
  EXPECT_NE(drawn.find("STATUS"), std::string::npos);
}

TEST_F(CursesTerminalTest, NoTerminalNoRenderer) {
  std::string why;
  EXPECT_EQ(CursesTerminal::Open("/nonexistent/tty", &why), nullptr);
  EXPECT_EQ(why, "cannot show the sysop's screen on /nonexistent/tty: No such file or directory");
  EXPECT_EQ(CursesTerminal::Open("/dev/null", &why), nullptr);
  EXPECT_EQ(why, "cannot show the sysop's screen on /dev/null: it is no terminal");
}

// A board sets TERM for its callers (pc3, which this machine does not know; dumb,
// which cannot move the cursor), or not at all: the sysop's screen is drawn all the
// same. TRIVARCH_CONSOLE_TERM names the description when the sysop wants another.
TEST_F(CursesTerminalTest, DrawsTheGridWhateverTermTheBoardSets) {
  ScreenCells cells;
  cells.fill(Cell{' ', Attr(7, 0)});
  for (int i = 0; i < 6; ++i) cells[i] = Cell{static_cast<unsigned char>("CALLER"[i]), Attr(7, 0)};
  struct Case {
    const char* term;  // null: unset
    const char* consoleTerm;
  };
  for (const Case& c : {Case{"pc3", nullptr}, Case{"dumb", nullptr}, Case{nullptr, nullptr},
                        Case{"pc3", "vt100"}}) {
    const std::string name =
        std::string(c.term ? c.term : "(unset)") + " " + (c.consoleTerm ? c.consoleTerm : "");
    c.term ? ::setenv("TERM", c.term, 1) : ::unsetenv("TERM");
    if (c.consoleTerm) ::setenv("TRIVARCH_CONSOLE_TERM", c.consoleTerm, 1);
    std::string why;
    auto terminal = CursesTerminal::Open(path, &why);
    ::unsetenv("TRIVARCH_CONSOLE_TERM");
    ASSERT_NE(terminal, nullptr) << name << ": " << why;
    terminal->Present(Frame{cells, 1, 7, true});
    EXPECT_NE(Drawn().find("CALLER"), std::string::npos) << name;
  }
  ::setenv("TRIVARCH_CONSOLE_TERM", "pc3", 1);
  std::string why;
  EXPECT_EQ(CursesTerminal::Open(path, &why), nullptr);
  ::unsetenv("TRIVARCH_CONSOLE_TERM");
  EXPECT_NE(why.find("TRIVARCH_CONSOLE_TERM=pc3"), std::string::npos) << why;
}

}  // namespace
}  // namespace trivarch
