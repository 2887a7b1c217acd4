// Files the DOS way, on Linux. A path is opened with the case it was written in; when
// that does not exist it is matched case-insensitively component by component, with
// "\" counted as a separator, so a configuration that says DOOR.SYS finds door.sys.
// Text lines are written with CR LF and read with CR LF or LF. Every failure becomes a
// BasicError with the BASIC-style code of errno (ENOENT 53, EACCES 70, ENOSPC 61, ...).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/no_follow.h"

namespace trivarch {

// The existing file or directory the DOS-style path names, or the path as written (with
// "\" turned into "/") when nothing matches; a missing last component keeps its case
// while the directories before it are still matched, so new files land beside old ones.
std::string ResolveDosPath(std::string_view dosPath);
// The path made absolute from the working directory (DOS-style matching first).
std::string AbsoluteDosPath(std::string_view dosPath);
// The path with "." components, repeated and trailing "/" removed and each ".." taken
// back with the component before it, without looking at the disk ("/.." stays "/").
std::string LexicallyNormalPath(std::string_view path);
// The directory part of a path ("" for a bare name, "/" for a file in the root).
std::string DirectoryOf(std::string_view path);
// True when the path names an existing file; a directory does not count.
bool DosFileExists(std::string_view dosPath);
// True when the path names an existing directory (or a link to one).
bool DosDirectoryExists(std::string_view dosPath);

// A regular file of a directory (a link counts as what it leads to).
struct DirectoryFile {
  std::string name;
  std::int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
};
// The regular files in the directory the DOS-style path names, in no order; none when
// it cannot be read.
std::vector<DirectoryFile> RegularFilesIn(std::string_view dosDir);

// Whole text files. Lines come without their CR LF / LF ends; a last line without an
// end still counts. `place` goes into the BasicError of a failure.
std::vector<std::string> ReadTextLines(std::string_view dosPath, int place);
std::string ReadWholeFile(std::string_view dosPath, int place);
// The bytes of the file at `path` as it stands, no DOS-style matching.
std::string ReadFileBytes(const std::string& path, int place);

// Bounds on a file that comes from outside the door (a drop file): anything but a
// regular file (a FIFO, /dev/zero), a file larger than `maxBytes` and a read still
// unfinished after `timeLimit` (a hung file system) are refused with a BasicError that
// names the file: 54 for the first two, 24 (Device Timeout) for the last.
struct ReadLimits {
  std::size_t maxBytes;
  std::chrono::milliseconds timeLimit;
};
std::string ReadFileBytes(const std::string& path, int place, const ReadLimits& limits);
std::vector<std::string> ReadTextLines(std::string_view dosPath, int place,
                                       const ReadLimits& limits);
// The same checks of kind and size for a file that is then read by records.
void CheckFileWithin(std::string_view dosPath, int place, const ReadLimits& limits);
// Whether a replacement waits for its text to reach the disk before it takes the old
// one's place. Without the wait a reader still never sees half of the file: only the
// whole new one or the old one. Files that are made anew from other data (a bulletin, a
// drop file the board writes for every call) need no more.
enum class Flush { kToDisk, kNone };
// Replaces the file with these lines, each ended by CR LF: through a temporary beside
// it renamed over it, or, where the directory allows no such replacement but the file
// may be written, by rewriting the file in place. A symbolic link at the file's name
// is dealt with as `links` says (no_follow.h): refused, or written through.
void WriteTextLines(std::string_view dosPath, const std::vector<std::string>& lines, int place,
                    Flush flush = Flush::kToDisk, Links links = Links::kRefuse);
// The same for a file too large to hold as lines: `produce` hands its lines one by one
// to the sink it is given, and they go out in blocks as they come.
using LineSink = std::function<void(std::string_view line)>;
void WriteTextLinesFrom(std::string_view dosPath,
                        const std::function<void(const LineSink&)>& produce, int place,
                        Flush flush = Flush::kToDisk, Links links = Links::kRefuse);
// The same for bytes as they are (no line ends added).
void ReplaceFileBytes(std::string_view dosPath, std::string_view bytes, int place,
                      Flush flush = Flush::kToDisk, Links links = Links::kRefuse);
// Appends one line and CR LF, creating the file when missing; the file is closed again.
// A symbolic link at the file's name is refused.
void AppendTextLine(std::string_view dosPath, std::string_view line, int place);

// Removes the temporaries that replacements of this file left behind when their process
// was killed before the rename (".NAME.pid.N.tmp" beside it, of a pid no longer
// running). Nothing else is touched. Returns how many were removed.
int RemoveStaleReplacements(std::string_view dosPath);

// A small text file that nodes share and change in place under a record lock (a
// replacement by rename would leave the other nodes locking the old file): opened for
// reading and writing, created empty when missing, kept open while the object lives.
// A symbolic link at its name is refused.
class SharedTextFile {
 public:
  SharedTextFile(std::string_view dosPath, int place);
  ~SharedTextFile();
  SharedTextFile(const SharedTextFile&) = delete;
  SharedTextFile& operator=(const SharedTextFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  std::string ReadAll() const;
  // The new content is written over the old before the file is cut to its length, so
  // a reader that takes no lock still finds a whole first line.
  void Replace(std::string_view content);
  // Waits until what was written is on the disk.
  void Sync();

 private:
  int fd_ = -1;
  int place_;
  std::string path_;
};

// A file of fixed-size records, numbered from 1, kept open while the object lives.
// Opened for writing, a symbolic link at its name is dealt with as `links` says.
class RecordFile {
 public:
  enum class Mode { kRead, kReadWrite, kReadWriteCreate };
  RecordFile(std::string_view dosPath, std::size_t recordSize, Mode mode, int place,
             Links links = Links::kRefuse);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Number of whole records in the file.
  std::int64_t Count() const;
  // Record n; past the end gives error 62 (Input Past End).
  std::string Read(std::int64_t n) const;
  // Up to `count` whole records from record `first` on, in one read: fewer at the end of
  // the file, none past it.
  std::string ReadRecords(std::int64_t first, std::int64_t count) const;
  // Writes record n (bytes padded with NUL or cut to the record size); writing past the
  // end extends the file.
  void Write(std::int64_t n, std::string_view bytes);
  // Appends whole records (`bytes` a multiple of the record size) in one write; when
  // that cannot be done whole (a full disk) the file is cut back to what it was and
  // the failure thrown, so it never ends in part of a record.
  void Append(std::string_view bytes);
  // The bytes past the last whole record (a write cut short), and their removal.
  std::int64_t TornTailBytes() const;
  void CutTornTail();
  void Sync();
  const std::string& path() const { return path_; }
  // The open descriptor, for record locks on the file.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::size_t size_;
  int place_;
  std::string path_;
};

}  // namespace trivarch
