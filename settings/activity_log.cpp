#include "settings/activity_log.h"

#include "dropfile/control_characters.h"
#include "platform/dos_files.h"

namespace trivarch {

void ActivityLog::LogLine(std::string_view text) {
  if (!open_) return;
  // A typed guess or a name never puts a control character (a bare CR forging a line)
  // into the log.
  AppendTextLine(path_, BlankControlCharacters(text), 0);
}

}  // namespace trivarch
