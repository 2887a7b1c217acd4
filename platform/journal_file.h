// A small file that stands for an update in progress beside the file it updates:
// written whole before the update starts, removed once it is done, so that finding it
// means the update was cut short. It is never opened through a symbolic link, so a link
// planted in its place makes nothing write through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trivarch {

// Failures are BasicErrors with `place`, naming the path.
void WriteJournalFile(const std::string& path, std::string_view bytes, int place);
// The journal's bytes; nothing when there is none.
std::optional<std::string> ReadJournalFile(const std::string& path, int place);
void RemoveJournalFile(const std::string& path, int place);

}  // namespace trivarch
