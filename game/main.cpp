// The door's entry: the Linux services put together, the door and the game started, and
// every way out turned into the process's exit code.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "door/command_line.h"
#include "door/door.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/hangup_signals.h"
#include "platform/keyboard.h"
#include "platform/line_opener.h"

using namespace trivarch;

namespace {

class SignalWatch : public HangupWatch {
 public:
  bool Raised() override { return signals_.Raised(); }
  int WaitFd() const override { return signals_.WaitFd(); }

 private:
  HangupSignals signals_;
};

// The sysop's terminal: the one named by TRIVARCH_CONSOLE ("none" for a headless door),
// else the terminal the door runs in, unless that terminal is the caller's line ("/FD")
// or a board's own pty that only has to stay open ("/CONNECT:").
std::string SysopTerminalPath(const CommandLine& commandLine) {
  if (const char* named = std::getenv("TRIVARCH_CONSOLE")) {
    return std::string(named) == "none" ? std::string() : std::string(named);
  }
  if (!commandLine.local() &&
      (commandLine.callerOnStandardStreams() || commandLine.connectTarget())) {
    return {};
  }
  return ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) ? "/dev/tty" : std::string();
}

void RunShell() {
  const char* shell = std::getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
  const pid_t pid = ::fork();
  if (pid == 0) {
    HangupSignals::ReleaseInChild();
    ::execl(shell, shell, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid > 0) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);

  SignalWatch hangup;
  RealClock clock;
  Console console;
  const std::string terminalPath = SysopTerminalPath(CommandLine(args));
  std::unique_ptr<CursesTerminal> terminal;
  if (!terminalPath.empty()) terminal = CursesTerminal::Open(terminalPath);
  NoKeyboard noKeyboard;
  Keyboard& keyboard = terminal ? static_cast<Keyboard&>(*terminal) : noKeyboard;
  if (terminal) console.AttachRenderer(terminal.get());

  DoorServices services{
      .clock = clock,
      .console = console,
      .keyboard = keyboard,
      .openLine =
          [](const LineRequest& request) {
            const LineSpec spec{.comPort = request.comPort,
                                .fossil = request.fossil,
                                .handle = request.handle,
                                .connect = request.connect,
                                .telnet = request.telnet};
            OpenedPort port = OpenCallerLine(spec, nullptr);
            return OpenedLine{std::move(port.line), port.fossilSignature};
          },
      .hangup = &hangup,
      .getenv = nullptr,
      .dosMajorVersion = 7,
      .runShell = RunShell,
  };
  int code;
  std::string farewell;
  {
    Door door(services, TrivarchIdentity(), args);
    Game game(door);
    code = door.RunToExit([&] { game.GameMain(); });
    farewell = door.exitMessage();
  }
  console.AttachRenderer(nullptr);
  terminal.reset();
  if (!farewell.empty() && !terminalPath.empty()) {
    // The sysop's screen is back to what it was; repeat the door's last words there.
    const int fd = ::open(terminalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      const std::string text = farewell + (farewell.back() == '\n' ? "" : "\n");
      [[maybe_unused]] auto written = ::write(fd, text.data(), text.size());
      ::close(fd);
    }
  }
  return code;
}
