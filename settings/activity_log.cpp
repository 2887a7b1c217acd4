#include "settings/activity_log.h"

#include "platform/dos_files.h"

namespace trivarch {

void ActivityLog::LogLine(std::string_view text) {
  if (!open_) return;
  AppendTextLine(path_, text, 0);
}

}  // namespace trivarch
