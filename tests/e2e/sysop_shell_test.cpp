// The sysop's F5 shell with the real door: it runs on the sysop's terminal and nothing
// of it reaches the caller's line; without a sysop's terminal of its own F5 does nothing.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/case_names.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"

namespace trivarch::testing {
namespace {

// F5 as an xterm sends it.
constexpr const char* kF5 = "\x1b[15~";

// The sysop's shell: it notes its descriptors, says it is there on its terminal and
// waits for the sysop's Enter.
constexpr const char* kShellScript =
    "#!/bin/sh\n"
    "ls -l /proc/$$/fd > shell-fds.txt 2>&1\n"
    "echo SHELL-READY\n"
    "read answer\n";

// A pseudo-terminal standing in for the sysop's screen, read on a thread of its own
// so that the door's drawing never fills it.
class SysopTerminal {
 public:
  SysopTerminal() {
    char name[256];
    winsize size{.ws_row = 25, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
    if (::openpty(&master_, &slave_, name, nullptr, &size) == 0) path_ = name;
    reader_ = std::thread([this] { Read(); });
  }
  ~SysopTerminal() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }
  const std::string& path() const { return path_; }
  void Type(const std::string& keys) const {
    [[maybe_unused]] auto n = ::write(master_, keys.data(), keys.size());
  }
  // Waits (within the step bound) until the screen has shown `text`.
  bool Shows(const std::string& text) {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, kStepBound, [&] { return shown_.find(text) != std::string::npos; });
  }

 private:
  void Read() {
    char chunk[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      shown_.append(chunk, static_cast<std::size_t>(n));
      seen_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::string path_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::condition_variable seen_;
  std::string shown_;
  std::thread reader_;
};

// The processes, other than the door and this test, that hold a descriptor of the
// device or pipe `fd` is open on.
std::vector<std::string> OthersHolding(int fd, pid_t door) {
  struct stat line {};
  if (::fstat(fd, &line) != 0) return {"cannot stat the line"};
  std::vector<std::string> holders;
  for (const auto& process : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = process.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (pid == std::to_string(door) || pid == std::to_string(::getpid())) continue;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(process.path() / "fd", error)) {
      struct stat held {};
      if (::stat(entry.path().c_str(), &held) == 0 && held.st_dev == line.st_dev &&
          held.st_ino == line.st_ino)
        holders.push_back(entry.path());
    }
  }
  return holders;
}

DoorLaunch WithConsole(const TempDir& dir, const std::string& console) {
  dir.Write("shell.sh", kShellScript);
  std::filesystem::permissions(dir / "shell.sh", std::filesystem::perms::owner_all);
  DoorLaunch launch = CallOn(LineKind::kFdCookedPty);
  launch.env = {{"TRIVARCH_CONSOLE", console}, {"TERM", "xterm"}, {"SHELL", dir / "shell.sh"}};
  return launch;
}

TEST(SysopShell, RunsOnTheSysopsTerminalWithNothingOfTheCallersLine) {
  TempDir dir;
  SetUpBoard(dir);
  SysopTerminal sysop;
  ASSERT_FALSE(sysop.path().empty());
  DoorProcess door;
  ASSERT_TRUE(door.Start(dir, WithConsole(dir, sysop.path()))) << door.Report();
  ASSERT_TRUE(WalkToMenu(door)) << door.Report();

  sysop.Type(kF5);
  ASSERT_TRUE(door.Expect("Sysop has exited to DOS ...")) << door.Report();
  ASSERT_TRUE(sysop.Shows("SHELL-READY"));
  EXPECT_EQ(OthersHolding(door.SlaveFd(), door.Pid()), std::vector<std::string>{})
      << dir.Read("shell-fds.txt");
  // Whatever the caller types meanwhile is not the shell's: the door reads it once the
  // shell is over, here as the Enter of the pause after "I'm back".
  ASSERT_TRUE(door.Send("touch pwned\r"));
  sysop.Type("\n");

  ASSERT_TRUE(door.Expect("I'm back. Thanks for waiting!")) << door.Report();
  ASSERT_TRUE(door.Expect("iew the Help File")) << door.Report();  // the menu repainted
  ASSERT_TRUE(door.Send("Q\r")) << door.Report();
  ASSERT_TRUE(door.Expect("Thank you for using ")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

// A board starts its doors with its callers' TERM (pc3, dumb) or none: the sysop's
// console named by TRIVARCH_CONSOLE still shows the call.
TEST(SysopConsole, ShowsTheCallWhateverTermTheBoardSets) {
  for (const char* term : {"pc3", "dumb", ""}) {
    TempDir dir;
    SetUpBoard(dir);
    SysopTerminal sysop;
    ASSERT_FALSE(sysop.path().empty());
    DoorLaunch launch = WithConsole(dir, sysop.path());
    launch.env[1].second = term;
    DoorProcess door;
    ASSERT_TRUE(door.Start(dir, launch)) << door.Report();
    ASSERT_TRUE(WalkToMenu(door)) << door.Report();
    EXPECT_TRUE(sysop.Shows("Trivarch Main Menu")) << "TERM=" << term;
    ASSERT_TRUE(door.Send("Q\r")) << door.Report();
    EXPECT_EQ(door.WaitExit(), 0) << door.Report();
    EXPECT_EQ(dir.Read("door-stderr.txt"), "") << "TERM=" << term;
  }
}

struct NoSysopTerminal {
  const char* name;
  const char* console;  // TRIVARCH_CONSOLE
  friend void PrintTo(const NoSysopTerminal& c, std::ostream* os) { *os << c.name; }
};

class SysopShellWithout : public ::testing::TestWithParam<NoSysopTerminal> {};

// With no terminal of the sysop's own, F5 from the caller's side does nothing.
TEST_P(SysopShellWithout, ATerminalOfItsOwnNeverRuns) {
  TempDir dir;
  SetUpBoard(dir);
  DoorProcess door;
  // The caller's pty is made first, so its name is known only once the door runs: the
  // door is given a console that names the line it gets as standard input, or its own
  // controlling terminal, which that line is.
  DoorLaunch launch = WithConsole(dir, GetParam().console);
  ASSERT_TRUE(door.Start(dir, launch)) << door.Report();
  ASSERT_TRUE(WalkToMenu(door)) << door.Report();
  // The caller's F5 is no typing either: the Q after it quits.
  ASSERT_TRUE(door.Send(std::string(kF5) + "Q\r")) << door.Report();
  EXPECT_EQ(door.WaitExit(), 0) << door.Report();
  EXPECT_NE(door.Received().find("Thank you for using "), std::string::npos) << door.Report();
  EXPECT_EQ(door.Received().find("Sysop has exited to DOS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "shell-fds.txt"));
  // Nor does the sysop's screen go to the caller: curses' "\e(B" is none of the door's.
  EXPECT_EQ(door.Received().find("\x1b(B"), std::string::npos) << door.Report();
}

INSTANTIATE_TEST_SUITE_P(Consoles, SysopShellWithout,
                         ::testing::Values(NoSysopTerminal{"None", "none"},
                                           NoSysopTerminal{"TheCallersLine", "/proc/self/fd/0"},
                                           NoSysopTerminal{"TheCallersLineAsDevTty", "/dev/tty"}),
                         CaseName());

}  // namespace
}  // namespace trivarch::testing
