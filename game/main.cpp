// The door's entry: the Linux services put together, the door and the game started, and
// every way out turned into the process's exit code.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/command_line.h"
#include "door/door.h"
#include "door/usage.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/hangup_signals.h"
#include "platform/keyboard.h"
#include "platform/line_opener.h"
#include "platform/text.h"

using namespace trivarch;

namespace {

class SignalWatch : public HangupWatch {
 public:
  bool Raised() override { return signals_.Raised(); }
  int WaitFd() const override { return signals_.WaitFd(); }

 private:
  HangupSignals signals_;
};

// The terminal a descriptor leads to. The name a terminal was opened by does not tell:
// /dev/tty has a device number of its own, yet opened it is the process's controlling
// terminal, which may well be the caller's pty. TIOCGDEV asks the kernel for the
// terminal behind the descriptor; without it the device's own number has to do.
std::optional<std::uint64_t> TerminalBehind(int fd) {
  unsigned int device = 0;
  if (::ioctl(fd, TIOCGDEV, &device) == 0) return device;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_rdev) | (std::uint64_t{1} << 63);
}

// True when `path` opens the terminal the caller's line runs on: standard input or
// output when the board handed the line over there ("/FD").
bool IsCallersTerminal(const std::string& path, const CommandLine& commandLine) {
  if (commandLine.local() || !commandLine.callerOnStandardStreams()) return false;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const std::optional<std::uint64_t> console = TerminalBehind(fd);
  ::close(fd);
  if (!console) return false;
  for (const int line : {STDIN_FILENO, STDOUT_FILENO}) {
    if (TerminalBehind(line) == console) return true;
  }
  return false;
}

// The sysop's terminal: the one named by TRIVARCH_CONSOLE ("none" for a headless door),
// else the terminal the door runs in; never the caller's line ("/FD"), nor a board's
// own pty that only has to stay open ("/CONNECT:").
std::string SysopTerminalPath(const CommandLine& commandLine) {
  if (const char* named = std::getenv("TRIVARCH_CONSOLE")) {
    std::string path = named;
    if (path == "none" || IsCallersTerminal(path, commandLine)) return {};
    return path;
  }
  if (!commandLine.local() &&
      (commandLine.callerOnStandardStreams() || commandLine.connectTarget())) {
    return {};
  }
  return ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) ? "/dev/tty" : std::string();
}

[[noreturn]] void ExecShell(const char* shell) {
  ::execl(shell, shell, static_cast<char*>(nullptr));
  ::_exit(127);
}

// The shell's side of the fork. The sysop's terminal becomes its standard input, output
// and error, and every other descriptor the door holds is closed, the caller's line
// first of all (its socket, its pipes, a board's pty). A terminal other than the one
// the door runs in gets a session of its own, so that not even /dev/tty leads back to
// the caller's line. The leader of that session stays behind the shell: a session
// leader that exits hangs up its controlling terminal for every process that has it
// open, and on a real terminal (a virtual console, a serial line) that would be the
// door's own mirror of the call. So it waits for the shell and gives the terminal up
// before it ends.
[[noreturn]] void RunShellChild(const std::string& terminalPath, const std::string& directory,
                                const char* shell) {
  HangupSignals::ReleaseInChild();
  // Only the shell's own process moves to the board directory (the door stays where the
  // board started it); a shell elsewhere is still better than none.
  if (!directory.empty()) {
    [[maybe_unused]] const int moved = ::chdir(directory.c_str());
  }
  const int tty = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
  if (tty < 0) ::_exit(127);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(tty, fd);
  ::close_range(3, ~0U, 0);
  if (terminalPath == "/dev/tty" || ::setsid() < 0 || ::ioctl(STDIN_FILENO, TIOCSCTTY, 0) != 0)
    ExecShell(shell);
  const pid_t pid = ::fork();
  if (pid == 0) ExecShell(shell);
  int status = 0;
  while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Giving the terminal up sends SIGHUP to its foreground group: this process's own.
  ::signal(SIGHUP, SIG_IGN);
  ::ioctl(STDIN_FILENO, TIOCNOTTY);
  ::_exit(0);
}

void RunShell(const std::string& terminalPath, const std::string& directory) {
  const char* shell = std::getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
  const pid_t pid = ::fork();
  if (pid == 0) RunShellChild(terminalPath, directory, shell);
  if (pid > 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// The sysop's screen is back to what it was; the door's last words are repeated there.
void RepeatOnSysopTerminal(const std::string& terminalPath, const std::string& farewell) {
  const int fd = ::open(terminalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  for (const std::string_view line : SplitLines(farewell))
    text.append(BlankControlCharacters(line)).append("\n");
  [[maybe_unused]] auto written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

// A local run is the sysop at the keyboard: without a terminal to play on (started by
// su -c or cron, with no controlling terminal) it would only wait on a blank screen.
int RefuseLocalWithoutTerminal(std::string why) {
  if (why.empty()) {
    const char* named = std::getenv("TRIVARCH_CONSOLE");
    why = named != nullptr ? "TRIVARCH_CONSOLE is " + std::string(named)
                           : "standard input and output are no terminal";
  }
  const std::string text =
      "trivarch: LOCAL needs a terminal to play at: " + BlankControlCharacters(why) +
      "; start it from a terminal, or name one in TRIVARCH_CONSOLE\n";
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, text.data(), text.size());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (WantsUsage(args)) {
    const std::string usage = UsageText();
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, usage.data(), usage.size());
    return 2;
  }

  SignalWatch hangup;
  RealClock clock;
  Console console;
  const CommandLine commandLine(args);
  const std::string terminalPath = SysopTerminalPath(commandLine);
  std::unique_ptr<CursesTerminal> terminal;
  std::string noScreen;  // why there is no sysop's screen where one was wanted
  if (!terminalPath.empty()) terminal = CursesTerminal::Open(terminalPath, &noScreen);
  if (!terminal && commandLine.local()) return RefuseLocalWithoutTerminal(noScreen);
  NoKeyboard noKeyboard;
  Keyboard& keyboard = terminal ? static_cast<Keyboard&>(*terminal) : noKeyboard;
  if (terminal) console.AttachRenderer(terminal.get());

  DoorServices services{
      .clock = clock,
      .console = console,
      .keyboard = keyboard,
      .openLine =
          [](const LineRequest& request) {
            const LineChoice choice{.comPort = request.comPort,
                                    .fossil = request.fossil,
                                    .handle = request.handle,
                                    .connect = request.connect,
                                    .telnet = request.telnet};
            OpenedPort port = OpenCallerLine(choice, nullptr);
            return OpenedLine{std::move(port.line), port.fossilSignature};
          },
      .hangup = &hangup,
      .getenv = nullptr,
      .dosMajorVersion = 7,
      // No sysop's terminal, no shell: F5 then does nothing.
      .runShell = terminal ? std::function<void(const std::string&)>(
                                 [&](const std::string& dir) { RunShell(terminalPath, dir); })
                           : nullptr,
  };
  int code;
  std::string farewell;
  {
    Door door(services, TrivarchIdentity(), args);
    if (!noScreen.empty()) door.shutdown().Report(noScreen + "; the call goes on without it");
    Game game(door);
    code = door.shutdown().RunToExit([&] { game.GameMain(); });
    farewell = door.shutdown().exitMessage();
  }
  console.AttachRenderer(nullptr);
  terminal.reset();
  if (!farewell.empty() && !terminalPath.empty()) RepeatOnSysopTerminal(terminalPath, farewell);
  return code;
}
