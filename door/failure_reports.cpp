// How a door that cannot go on tells the people concerned: the sysop on standard error
// (what failed, where and why, even with no screen to show it on) and the caller on the
// line with one plain sentence instead of silence.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "door/door_shutdown.h"
#include "platform/descriptor.h"
#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

namespace {

constexpr std::string_view kNotSetUp = "This door is not set up correctly. Please tell the sysop.";

void WriteToStandardError(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void DoorShutdown::Report(const std::string& line) {
  // What is reported may quote the environment, the command line or a drop file: their
  // ESC, BEL or CR LF must not reach the sysop's terminal as commands or forged lines.
  const std::string text = "trivarch: " + BlankControlCharacters(line);
  if (parts_.services.report) {
    parts_.services.report(text);
  } else if (StandardErrorIsCallersLine()) {
    KeepReportInLogs(text);
  } else {
    WriteToStandardError(text);
  }
}

// STDIO boards hand the door the caller's pty as standard error too: what is meant for
// the sysop must not appear on the caller's screen.
bool DoorShutdown::StandardErrorIsCallersLine() const {
  const CommandLine& commandLine = parts_.commandLine;
  if (commandLine.local()) return false;
  const Line* line = parts_.connection.line();
  if (line != nullptr && SameOpenFile(STDERR_FILENO, line->WaitFd())) return true;
  return commandLine.callerOnStandardStreams() &&
         (SameOpenFile(STDERR_FILENO, STDIN_FILENO) || SameOpenFile(STDERR_FILENO, STDOUT_FILENO));
}

// The error log and, once the game has opened it, the activity log. A line that cannot
// be written there has nowhere else to go.
void DoorShutdown::KeepReportInLogs(const std::string& text) {
  try {
    AppendTextLine(errorLogPath_, text, 0);
  } catch (const BasicError&) {
  }
  if (reportLog_) reportLog_(text);
}

void DoorShutdown::TellHeadlessSysop(const std::vector<std::string>& lines) {
  if (parts_.console.renderer() != nullptr) return;
  for (const std::string& line : lines) Report(line);
}

void DoorShutdown::TellCallerNotSetUp() {
  if (!startingUp_) return;
  startingUp_ = false;
  // Before the drop file is read the line is not open yet; the one handed over on
  // standard input/output is there all the same.
  std::unique_ptr<Line> handedOver;
  Line* line = parts_.connection.line();
  if (line == nullptr && parts_.line.FossilMode != 0 && parts_.services.openLine) {
    try {
      handedOver = parts_.services.openLine({.comPort = 0, .fossil = true}).line;
    } catch (const std::exception&) {
      return;
    }
    line = handedOver.get();
  }
  if (line == nullptr) return;
  line->Send(std::string("\r\n") + std::string(kNotSetUp) + "\r\n");
  line->Drain();
}

void DoorShutdown::WriteErrorLog(const std::string& line) {
  try {
    AppendTextLine(errorLogPath_, line, 0);
  } catch (const BasicError& e) {
    Report(std::string("cannot write the error log: ") + e.what() + "; the error was: " + line);
  }
}

}  // namespace trivarch
