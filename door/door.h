// The call: the caller record and what the framework keeps of the call, the platform's
// services, and the door's own services built and wired for this one call (output,
// input, the call's time, the sysop's status line and console, the exits). One Door
// per run; OpenDoor starts the call. Code that uses the framework takes the service it
// needs (door_output.h, door_input.h, call_time.h, sysop_console.h, door_shutdown.h),
// not the Door.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "door/call_connection.h"
#include "door/call_state.h"
#include "door/call_time.h"
#include "door/command_line.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/door_services.h"
#include "door/door_shutdown.h"
#include "door/status_line.h"
#include "door/sysop_console.h"
#include "dropfile/caller_record.h"
#include "dropfile/kept_records.h"
#include "platform/board_directory.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/text_reader.h"

namespace trivarch {

struct DropFileFormat;

class Door {
 public:
  Door(DoorServices services, DoorIdentity identity, std::vector<std::string> args);
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  DoorState state;
  CallerRecord caller;
  DropFileType dropFileType = DropFileType::kNone;
  std::string DropFilePath;
  DoorIdentity identity;
  // The raw records a record-file drop file keeps until its write-back.
  KeptRecords kept;

  // --- the services, for whoever needs one ---
  DoorOutput& output() { return output_; }
  DoorInput& input() { return input_; }
  CallTime& time() { return time_; }
  SysopStatusLine& status() { return status_; }
  SysopConsole& sysop() { return sysop_; }
  DoorShutdown& shutdown() { return shutdown_; }

  // The words after the program name: the configuration path and the switches.
  const CommandLine& commandLine() const { return commandLine_; }
  // The configuration file as left by OpenDoor, positioned after the framework's lines;
  // null when none was opened.
  TextReader* config() { return config_ ? &*config_ : nullptr; }
  void CloseConfig() { config_.reset(); }
  // Where the names the board hands over are taken from (platform/board_directory.h).
  const BoardDirectory& startDirectory() const { return services_.startDirectory; }
  // The configuration file's directory once OpenDoor has read it (until then, and
  // without one, the start directory): the board's files are named from there.
  const BoardDirectory& boardDirectory() const { return boardDirectory_; }
  Clock& clock() { return services_.clock; }
  Console& console() { return services_.console; }
  Line* line() { return connection_.line(); }
  std::optional<std::string> Env(const std::string& name) const;

  // From the moment the BBS starts the door to the moment it can talk to the caller:
  // the configuration's first lines, the drop file, the caller's line.
  void OpenDoor();
  // What the drop-file reader asked to have said in the activity log.
  const std::vector<std::string>& startupNotes() const { return startupNotes_; }
  // Lets tests put a line in place without OpenDoor; the test keeps it.
  void AttachLine(Line& line) { connection_.Attach(line); }

 private:
  void CheckDosVersion();
  [[noreturn]] void NoConfigurationFile();
  void ReadConfigFile();
  void ReadLocalConfigFile();
  void ReadDropFile();
  // Line 1 names a directory: the drop file this call's board wrote there becomes the
  // drop file; returns the activity log's line about the choice.
  std::string ChooseDropFileInDirectory();
  void ReadGtuserPortLines();
  // "Error reading System File!!", a pause, then the error trap (53 for a missing file).
  [[noreturn]] void MissingDropFile(int place, int errorCode = 53);
  // The command line gives the caller's line ("/FD", "/CONNECT:"): the drop file's port
  // or handle does not decide whether the call is local.
  bool lineOnCommandLine() const;
  void OpenLine();
  void ShowFossilMessage();
  // The platform's F5 shell, started in the board directory; null without one.
  std::function<void()> ShellInBoardDirectory();

  DoorServices services_;
  CommandLine commandLine_;
  BoardDirectory boardDirectory_;
  std::optional<TextReader> config_;
  std::vector<std::string> startupNotes_;
  // The services, in the order they are built; each is handed the others it calls
  // (bound here before they are built, used only once the call runs).
  CallConnection connection_;
  CallTime time_;
  SysopStatusLine status_;
  DoorOutput output_;
  DoorInput input_;
  SysopConsole sysop_;
  DoorShutdown shutdown_;
};

}  // namespace trivarch
