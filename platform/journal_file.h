// A small file that stands for an update in progress beside the file it updates:
// written whole before the update starts, and once it is done either removed or kept
// and marked done in place, so that finding it unmarked means the update was cut short.
// It is never opened through a symbolic link, so a link planted in its place makes
// nothing write through it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trivarch {

// Failures are BasicErrors with `place`, naming the path.
// The journal's bytes; nothing when there is none.
std::optional<std::string> ReadJournalFile(const std::string& path, int place);
// Its first `count` bytes (fewer when it is shorter); nothing when there is none.
std::optional<std::string> ReadJournalStart(const std::string& path, std::size_t count, int place);
void RemoveJournalFile(const std::string& path, int place);

// A journal kept from one update to the next: each writes it from the start over what
// the last left (created the first time) and marks it done by overwriting its first
// bytes. An update then makes and removes no entry in the directory, whose lock every
// file created or renamed there (another node's bulletins) also takes. A write that
// fails removes the journal, so that nothing half written stands for an update.
class KeptJournal {
 public:
  KeptJournal(const std::string& path, std::string_view bytes, int place);
  ~KeptJournal();
  KeptJournal(const KeptJournal&) = delete;
  KeptJournal& operator=(const KeptJournal&) = delete;
  void MarkDone(std::string_view mark);

 private:
  std::string path_;
  int place_;
  int fd_ = -1;
};

}  // namespace trivarch
