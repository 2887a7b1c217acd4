#include "settings/activity_log.h"

#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

void ActivityLog::LogLine(std::string_view text) {
  if (!open_) return;
  // A typed guess or a name never puts a control character (a bare CR forging a line)
  // into the log.
  const std::string line = BlankControlCharacters(text);
  if (blocks_ == 0) {
    AppendTextLine(path_, line, 0);
    return;
  }
  if (!pending_.empty()) pending_ += "\r\n";
  pending_ += line;
}

// The held lines in one write; the line end of the last comes with the append.
void ActivityLog::Flush() {
  if (pending_.empty()) return;
  std::string lines;
  lines.swap(pending_);
  AppendTextLine(path_, lines, 0);
}

ActivityLog::Block::Block(ActivityLog& log) : log_(log) { ++log_.blocks_; }

void ActivityLog::Block::End() {
  if (ended_) return;
  ended_ = true;
  if (--log_.blocks_ == 0) log_.Flush();
}

ActivityLog::Block::~Block() {
  try {
    End();
  } catch (...) {
    // Unwinding already: the fault that ends the call is the one the error trap reports.
  }
}

}  // namespace trivarch
