// The activity log "trva.log": one line per event of a call, appended as it happens so
// that nothing is lost when a call ends abruptly. Several nodes append to the same file;
// each line goes out in one write, so lines never interleave.
#pragma once

#include <string>
#include <string_view>

namespace trivarch {

class ActivityLog {
 public:
  explicit ActivityLog(std::string path = "trva.log") : path_(std::move(path)) {}
  // Switches the log on for this call (the file is created by the first line).
  void Open() { open_ = true; }
  void Close() { open_ = false; }
  bool isOpen() const { return open_; }
  // Appends the text and CR LF; does nothing while the log is off.
  void LogLine(std::string_view text);

 private:
  std::string path_;
  bool open_ = false;
};

}  // namespace trivarch
