/*
 * Maps DOS-style paths onto the disk and does the door's file work on them, turning failed system
 * calls into BasicError with the caller's place and the path. Most entry points first pass through
 * ResolveDosPath and then work on a descriptor. Whole-file reads meet in ReadDescriptor, with
 * OpenWithin before it when limits are given. Whole-file replacements meet in ReplaceFile, which
 * builds a temporary and renames it, or rewrites the file in place where the directory forbids
 * that. RemoveStaleReplacements relies on the temporary names CreateTemporary makes.
 * SharedTextFile and RecordFile instead keep one descriptor open and change the file at explicit
 * offsets.
 */
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/wait_limit_timer.h"

namespace trivarch {
namespace {

// The umask still takes bits away from this; a replacement of an existing file gets that file's
// own mode afterwards.
constexpr mode_t kNewFileMode = 0644;
constexpr char kDosEndOfFile = 26;  // Ctrl-Z, which DOS editors leave after the last line

// The error number comes in as a value because a cleanup call between the failure and the throw,
// such as close, may change errno.
[[noreturn]] void ThrowErrno(int err, int place, const std::string& path) {
  throw BasicError(ErrorCodeFromErrno(err), place, path + ": " + std::strerror(err));
}

// stat follows links, so a link whose target is gone counts as missing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Empty components vanish: "/a//b/" gives "a" and "b". The caller has to remember the leading and
// trailing slash itself, as ResolveDosPath does.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Setting the end to path.size() makes the next start size + 1, which ends the loop after the
  // last component.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case; of several such
// entries the lowest in byte order wins, so the choice does not depend on readdir order.
std::optional<std::string> FindIgnoringCase(const std::string& dir, const std::string& name) {
  // An empty directory stands for the working directory, which is what ResolveDosPath passes for
  // the first component of a relative path.
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.empty() ? "." : dir.c_str()),
                                             ::closedir);
  if (!handle) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(handle.get())) {
    if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    // The name is copied into a string because the entry readdir returns may be overwritten by the
    // next call.
    if (!best || entry->d_name < *best) best = entry->d_name;
  }
  return best;
}

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// Only gives the deadline in ReadDescriptor a value when there are no limits; the loop there then
// never compares against it.
constexpr std::chrono::hours kNoLimit{24};

[[noreturn]] void RefuseTooLarge(const std::string& path, int place, const ReadLimits& limits) {
  throw BasicError(error_code::kBadFileMode, place,
                   path + ": larger than " + std::to_string(limits.maxBytes) +
                       " bytes, more than any such file holds");
}

// write may take only part of the bytes, so the rest is offered again until nothing is left. An
// interrupted call wrote nothing and is simply repeated.
void WriteAll(int fd, std::string_view bytes, int place, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, place, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Gives "." for a bare name, so that a "/" and an entry name can be put after the result. The
// public overload takes a string_view and gives "" instead; a std::string argument in this file
// picks this one.
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path that ends in "/" gives an empty name, which RemoveStaleReplacements checks for.
std::string BaseNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lines `produce` hands over, each ended by CR LF, written in blocks.
std::int64_t WriteProduced(int fd, const std::function<void(const LineSink&)>& produce, int place,
                           const std::string& path) {
  constexpr std::size_t kBlock = std::size_t{64} * 1024;
  std::string block;
  // A block goes out only once it has reached 64 KiB, so it runs over by part of its last line.
  // The spare 256 bytes hold that overrun for ordinary lines without a new allocation.
  block.reserve(kBlock + 256);
  std::int64_t written = 0;
  produce([&](std::string_view line) {
    block += line;
    block += "\r\n";
    // The check comes after the line end is added, so the count covers both. The sink may throw
    // from inside `produce` when the disk refuses the block.
    if (block.size() >= kBlock) {
      WriteAll(fd, block, place, path);
      written += static_cast<std::int64_t>(block.size());
      block.clear();
    }
  });
  // What is left after the last full block, possibly nothing. The total returned must be exact,
  // since RewriteInPlace cuts the file to it.
  WriteAll(fd, block, place, path);
  return written + static_cast<std::int64_t>(block.size());
}

// Only these two errors allow the fall back to rewriting in place. Others, such as a full disk,
// would strike there as well, after the old text had begun to be overwritten.
bool IsPermissionError(int err) { return err == EACCES || err == EPERM; }

// A board may give the door its drop file to write but not the directory it lies in
// (no new file there, or none that may replace one of the board's). The file is then
// rewritten where it is: the new text over the old from the start, and cut to its end.
// `write` puts the text on the descriptor and says how many bytes it wrote.
void RewriteInPlace(const std::string& target, const std::function<std::int64_t(int fd)>& write,
                    int place, Flush flush) {
  int fd = OpenForWriting(target, O_WRONLY, place);
  try {
    // `write` has to start at offset 0 and report every byte. With 500 old bytes and 300 new ones,
    // the cut below removes old bytes 300 to 499, which would otherwise follow the new text.
    const std::int64_t size = write(fd);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) ThrowErrno(errno, place, target);
    if (flush == Flush::kToDisk && ::fsync(fd) != 0) ThrowErrno(errno, place, target);
  } catch (...) {
    CloseQuietly(fd);
    throw;
  }
  // Some file systems report a failed write only at close, so its result counts. It stands outside
  // the try block so that a failure here does not close the descriptor a second time.
  if (::close(fd) != 0) ThrowErrno(errno, place, target);
}

// Takes the content by value because it is edited in place. "A", CR, "B", CR, Ctrl-Z first loses
// the Ctrl-Z and then, having no LF, has its CRs turned into LFs, giving the lines "A" and "B". A
// Ctrl-Z before other text stays.
std::vector<std::string> SplitTextLines(std::string content) {
  while (!content.empty() && content.back() == kDosEndOfFile) content.pop_back();
  // Some boards end every line with CR alone; a CR inside a line of a file that has LF
  // line ends stays part of that line.
  if (content.find('\n') == std::string::npos)
    std::replace(content.begin(), content.end(), '\r', '\n');

  // These views point into `content`, which ends with this function, so the lines are copied into
  // strings before returning.
  const std::vector<std::string_view> lines = SplitLines(content);
  return std::vector<std::string>(lines.begin(), lines.end());
}

// Reads the descriptor to its end and closes it. With limits, more than `maxBytes` or
// a read still going at the time limit is refused.
std::string ReadDescriptor(int fd, int place, const std::string& path,
                           const ReadLimits* limits = nullptr) {
  std::optional<WaitLimitTimer> timer;
  // Lives until the function returns, so it covers the whole loop. A read that comes back with
  // EINTR falls through to the deadline check below instead of failing.
  if (limits != nullptr) timer.emplace(limits->timeLimit);
  const auto deadline =
      std::chrono::steady_clock::now() + (limits != nullptr ? limits->timeLimit : kNoLimit);
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    // Saved at once, because the close below may change errno.
    const int err = n < 0 ? errno : 0;
    if (err != 0 && err != EINTR) {
      CloseQuietly(fd);
      ThrowErrno(err, place, path);
    }
    if (n > 0) content.append(buffer, static_cast<std::size_t>(n));
    // Without limits an interrupted read is just tried again, and neither size nor time is looked
    // at.
    if (limits == nullptr) continue;
    // Checked again while reading, because the size seen at opening may not hold: the file can
    // grow, and files in /proc report 0 bytes. At most one buffer beyond the limit is held before
    // the refusal.
    if (content.size() > limits->maxBytes) {
      CloseQuietly(fd);
      RefuseTooLarge(path, place, *limits);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      CloseQuietly(fd);
      throw BasicError(
          error_code::kDeviceTimeout, place,
          path + ": still not read after " + std::to_string(limits->timeLimit.count()) + " ms");
    }
  }
  CloseQuietly(fd);
  return content;
}

// Opens a file from outside for reading, refused unless it is a regular file within the
// size limit. O_NONBLOCK: a FIFO's open would wait for a writer.
int OpenWithin(const std::string& path, int place, const ReadLimits& limits) {
  // The checks below use this descriptor and not the path, so the file that was checked is the one
  // that is read. O_NOCTTY keeps a terminal at this path from becoming the door's controlling
  // terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, place, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    CloseQuietly(fd);
    ThrowErrno(err, place, path);
  }
  if (!S_ISREG(st.st_mode)) {
    CloseQuietly(fd);
    throw BasicError(
        error_code::kBadFileMode, place,
        path + ": not a regular file" + (S_ISDIR(st.st_mode) ? " but a directory" : ""));
  }
  // The limit itself is allowed: with maxBytes 1000, a file of 1000 bytes passes and one of 1001
  // is refused before any of it is read.
  if (static_cast<std::uint64_t>(st.st_size) > limits.maxBytes) {
    CloseQuietly(fd);
    RefuseTooLarge(path, place, limits);
  }
  return fd;
}

}  // namespace

// With data/door.sys on disk, "DATA\Door.Sys" has no exact match, so "DATA" is found as "data" and
// then "Door.Sys" inside it as "door.sys". "DATA\NEW.TXT" gives "data/NEW.TXT".
std::string ResolveDosPath(std::string_view dosPath) {
  std::string written(dosPath);
  std::replace(written.begin(), written.end(), '\\', '/');
  // An exact match wins over any other case and is returned with its slashes untouched.
  if (written.empty() || Exists(written)) return written;

  const bool absolute = written.front() == '/';
  const bool trailingSlash = written.back() == '/';
  std::vector<std::string> parts = SplitComponents(written);

  std::string resolved = absolute ? "/" : "";
  bool matching = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    // "." and ".." are taken as written. After the first component without a match, nothing below
    // it can exist either, so the search stops.
    if (matching && part != "." && part != "..") {
      // `resolved` is empty or ends in "/" here, so the component can be put straight after it.
      if (!Exists(resolved + part)) {
        if (auto found = FindIgnoringCase(resolved, part)) {
          part = *found;
        } else {
          matching = false;  // the rest does not exist yet: keep it as written
        }
      }
    }
    resolved += part;
    if (i + 1 < parts.size()) resolved += '/';
  }
  // Without components the result is already "/", and another slash would double it.
  if (trailingSlash && !parts.empty()) resolved += '/';
  return resolved;
}

std::string AbsoluteDosPath(std::string_view dosPath) {
  std::string path = ResolveDosPath(dosPath);
  if (path.empty() || path[0] == '/') return path;
  char here[PATH_MAX];
  // When the working directory cannot be had, for instance because it was removed, the relative
  // path is returned as it is.
  if (::getcwd(here, sizeof here) == nullptr) return path;
  return std::string(here) + "/" + path;
}

// "/a/./b/../c/" becomes "/a/c", "a/../.." becomes ".." and an empty path becomes ".". Since links
// are not looked at, the result can name another place than the original when a component before
// ".." is a link.
std::string LexicallyNormalPath(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> kept;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string_view::npos) to = path.size();
    const std::string_view part = path.substr(from, to - from);
    from = to + 1;
    if (part.empty() || part == ".") continue;
    // A ".." cancels the component before it, except another "..": "../../x" has to keep both. At
    // the root of an absolute path there is nothing to cancel, and the branch below drops it.
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (part != ".." || !absolute) {
      kept.push_back(part);
    }
  }
  std::string normal = absolute ? "/" : "";
  for (const std::string_view part : kept) {
    if (!normal.empty() && normal.back() != '/') normal += '/';
    normal += part;
  }
  return normal.empty() ? "." : normal;
}

std::string DirectoryOf(std::string_view path) {
  std::string written(path);
  std::replace(written.begin(), written.end(), '\\', '/');
  const auto slash = written.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return written.substr(0, slash);
}

bool DosFileExists(std::string_view dosPath) {
  struct stat st;
  // Anything but a directory counts, so a FIFO or a device also gives true.
  return ::stat(ResolveDosPath(dosPath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DosDirectoryExists(std::string_view dosPath) {
  struct stat st;
  return ::stat(ResolveDosPath(dosPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<DirectoryFile> RegularFilesIn(std::string_view dosDir) {
  const std::string dir = ResolveDosPath(dosDir);
  std::vector<DirectoryFile> files;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return files;
  while (const dirent* entry = ::readdir(listing.get())) {
    struct stat st;
    // The name is looked up relative to the open directory, and flags of 0 follow links. An entry
    // that vanished since it was listed is skipped like one that is not regular.
    if (::fstatat(::dirfd(listing.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
      continue;
    // Seconds and nanoseconds go into one number: 5 s and 20 ns give 5000000020.
    files.push_back(
        {entry->d_name, std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec});
  }
  return files;
}

std::string ReadWholeFile(std::string_view dosPath, int place) {
  return ReadFileBytes(ResolveDosPath(dosPath), place);
}

std::string ReadFileBytes(const std::string& path, int place) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, place, path);
  return ReadDescriptor(fd, place, path);
}

std::string ReadFileBytes(const std::string& path, int place, const ReadLimits& limits) {
  return ReadDescriptor(OpenWithin(path, place, limits), place, path, &limits);
}

void CheckFileWithin(std::string_view dosPath, int place, const ReadLimits& limits) {
  // Opens the file for the checks and closes it at once. Nothing is read, so the time limit plays
  // no part here.
  CloseQuietly(OpenWithin(ResolveDosPath(dosPath), place, limits));
}

std::vector<std::string> ReadTextLines(std::string_view dosPath, int place,
                                       const ReadLimits& limits) {
  return SplitTextLines(ReadFileBytes(ResolveDosPath(dosPath), place, limits));
}

std::vector<std::string> ReadTextLines(std::string_view dosPath, int place) {
  return SplitTextLines(ReadWholeFile(dosPath, place));
}

namespace {

// Puts the file's new content on the descriptor; says how many bytes it wrote.
using ContentWriter = std::function<std::int64_t(int fd, const std::string& target)>;

// A new temporary beside `target`, made with O_EXCL (so never through a link); -1 with
// errno set when the directory allows none.
int CreateTemporary(const std::string& target, std::string& temporary) {
  // ReplacementOwner parses this form back, so the two must change together. For DOOR.SYS, process
  // 412 makes ".DOOR.SYS.412.N.tmp", N being a random number.
  const std::string prefix = DirectoryOf(target) + "/." + BaseNameOf(target) + ".";
  std::random_device entropy;
  for (int attempt = 0;; ++attempt) {
    temporary = prefix + std::to_string(::getpid()) + "." + std::to_string(entropy()) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    // Only a name already taken leads to another try, up to 101 in all; any other failure goes
    // straight to the caller.
    if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
  }
}

// The complete temporary, copied over the file it could not replace.
void CopyOverInPlace(const std::string& temporary, const std::string& target, int place,
                     Flush flush) {
  // The text is read back from the temporary because the content writer has already run, and a
  // producer of lines need not be able to deliver them twice.
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, place, target);
  // All of it is in memory before the target is opened for writing, so a failed read leaves the
  // old file whole. ReadDescriptor also closes the descriptor.
  const std::string content = ReadDescriptor(fd, place, temporary);
  RewriteInPlace(
      target,
      [&](int file) {
        WriteAll(file, content, place, target);
        return static_cast<std::int64_t>(content.size());
      },
      place, flush);
}

// `write` runs at most once, on the temporary or on the file itself. Its byte count matters only
// when the file is rewritten in place; the rename needs none.
void ReplaceFile(std::string_view dosPath, const ContentWriter& write, int place, Flush flush,
                 Links links) {
  const std::string target = WritableTarget(ResolveDosPath(dosPath), links, place);
  struct stat original;
  // lstat does not follow links, so a link still at the final name shows as one and is refused
  // below.
  const bool existed = ::lstat(target.c_str(), &original) == 0;
  if (existed && S_ISDIR(original.st_mode)) ThrowErrno(EISDIR, place, target);
  if (existed && S_ISLNK(original.st_mode)) RefuseLink(target, place);

  // A temporary beside the file, renamed over it once complete: the BBS never finds a
  // half-written drop file, even when the door is killed in the middle.
  std::string temporary;
  int fd = CreateTemporary(target, temporary);
  if (fd < 0) {
    // A rewrite in place needs a file that is already there; for a new one, a directory that takes
    // no entries is a plain failure.
    if (!existed || !IsPermissionError(errno)) ThrowErrno(errno, place, target);
    RewriteInPlace(
        target, [&](int file) { return write(file, target); }, place, flush);
    return;
  }
  try {
    // The new file takes over the old one's permission bits, set-id and sticky bits included,
    // before any text is in it. The mask drops the file type, which fchmod does not set.
    if (existed && ::fchmod(fd, original.st_mode & 07777) != 0) ThrowErrno(errno, place, target);
    write(fd, target);
    // The sync comes before the rename: in the other order a power cut could leave the final name
    // on a file whose text never reached the disk.
    if (flush == Flush::kToDisk && ::fsync(fd) != 0) ThrowErrno(errno, place, target);
    int fdToClose = fd;
    // Cleared before the close, so that the handler below does not close the same number again if
    // close fails.
    fd = -1;
    if (::close(fdToClose) != 0) ThrowErrno(errno, place, target);
    // rename swaps the name in one step, so a reader opens either the old file or the new one. In
    // a sticky directory it can be refused with EPERM for a file of another user even though the
    // temporary could be made.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      if (!existed || !IsPermissionError(errno)) ThrowErrno(errno, place, target);
      CopyOverInPlace(temporary, target, place, flush);
      ::unlink(temporary.c_str());
    }
  } catch (...) {
    CloseQuietly(fd);
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace

void WriteTextLines(std::string_view dosPath, const std::vector<std::string>& lines, int place,
                    Flush flush, Links links) {
  WriteTextLinesFrom(
      dosPath,
      [&](const LineSink& sink) {
        for (const std::string& line : lines) sink(line);
      },
      place, flush, links);
}

void WriteTextLinesFrom(std::string_view dosPath,
                        const std::function<void(const LineSink&)>& produce, int place, Flush flush,
                        Links links) {
  ReplaceFile(
      dosPath,
      [&](int fd, const std::string& target) { return WriteProduced(fd, produce, place, target); },
      place, flush, links);
}

void ReplaceFileBytes(std::string_view dosPath, std::string_view bytes, int place, Flush flush,
                      Links links) {
  ReplaceFile(
      dosPath,
      [&](int fd, const std::string& target) {
        WriteAll(fd, bytes, place, target);
        return static_cast<std::int64_t>(bytes.size());
      },
      place, flush, links);
}

void AppendTextLine(std::string_view dosPath, std::string_view line, int place) {
  const std::string path = ResolveDosPath(dosPath);
  const int fd = OpenForWriting(path, O_WRONLY | O_APPEND | O_CREAT, place);
  // One write(2) per line: with O_APPEND, lines from several nodes never interleave.
  std::string record(line);
  // The line end joins the line in one buffer; written separately, another node's line could land
  // between the two.
  record += "\r\n";
  try {
    WriteAll(fd, record, place, path);
  } catch (...) {
    CloseQuietly(fd);
    throw;
  }
  if (::close(fd) != 0) ThrowErrno(errno, place, path);
}

namespace {

// ".NAME.pid.N.tmp" of `base`: the pid, or 0 when the entry is not such a temporary.
pid_t ReplacementOwner(std::string_view entry, const std::string& base) {
  // For base "DOOR.SYS", the entry ".DOOR.SYS.412.77.tmp" leaves "412.77", which splits into pid
  // 412 and serial 77. The serial is only checked for form.
  const std::string prefix = "." + base + ".";
  if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) return 0;
  std::string_view rest = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
  const std::size_t dot = rest.find('.');
  // Both parts must be there: neither ".412" nor "412." is a name CreateTemporary makes.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return 0;
  const std::string_view pid = rest.substr(0, dot);
  const std::string_view serial = rest.substr(dot + 1);
  auto digits = [](std::string_view s) {
    return s.size() <= 20 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Nine digits are at most 999999999, which fits a 32-bit pid_t, so neither stol nor the cast can
  // overflow.
  if (!digits(pid) || !digits(serial) || pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Signal 0 sends nothing and only tests for the process. EPERM means it exists under another user,
// so only ESRCH counts as gone.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

int RemoveStaleReplacements(std::string_view dosPath) {
  // Replacements of a drop file the sysop linked elsewhere are made beside its target.
  std::string target = ResolveDosPath(dosPath);
  try {
    // The place 0 is never reported, because a BasicError from this call is caught right here and
    // the path stays as resolved.
    target = WritableTarget(target, Links::kOwnersOnly, 0);
  } catch (const BasicError&) {
    // A link of another user's: its own directory is searched, as for any file.
  }
  const std::string directory = DirectoryOf(target);
  const std::string base = BaseNameOf(target);
  if (base.empty()) return 0;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(directory.c_str()), ::closedir);
  if (!handle) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(handle.get())) {
    const pid_t owner = ReplacementOwner(entry->d_name, base);
    // A pid still in use keeps its temporary, since that process may be about to rename it. The
    // names are only gathered here and removed after the listing, so the directory does not change
    // while it is being read.
    if (owner > 0 && !ProcessRuns(owner)) stale.emplace_back(entry->d_name);
  }
  int removed = 0;
  for (const std::string& name : stale) {
    std::string path = directory;
    path += '/';
    path += name;
    // An entry that another node removed first is simply not counted.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

SharedTextFile::SharedTextFile(std::string_view dosPath, int place)
    : place_(place), path_(ResolveDosPath(dosPath)) {
  fd_ = OpenForWriting(path_, O_RDWR | O_CREAT, place_);
}

SharedTextFile::~SharedTextFile() { CloseQuietly(fd_); }

// Each call reads from offset 0 with pread, so the descriptor's own position neither matters nor
// moves.
std::string SharedTextFile::ReadAll() const {
  std::string content;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno, place_, path_);
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

void SharedTextFile::Replace(std::string_view content) {
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n =
        ::pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno, place_, path_);
    done += static_cast<std::size_t>(n);
  }
  // Comes last: shortening "12345" to "67" passes through "67345" before the cut, and the file is
  // never empty in between unless the new content is.
  if (::ftruncate(fd_, static_cast<off_t>(content.size())) != 0) ThrowErrno(errno, place_, path_);
}

void SharedTextFile::Sync() {
  if (::fdatasync(fd_) != 0) ThrowErrno(errno, place_, path_);
}

RecordFile::RecordFile(std::string_view dosPath, std::size_t recordSize, Mode mode, int place,
                       Links links)
    : size_(recordSize), place_(place), path_(ResolveDosPath(dosPath)) {
  // Count and TornTailBytes divide by the record size. Checking it before the open also means
  // there is no descriptor to release.
  if (size_ == 0)
    throw BasicError(error_code::kBadRecordNumber, place_, path_ + ": no record size");
  switch (mode) {
    case Mode::kRead:
      // O_NONBLOCK: a FIFO put in a file's place must not hold the door at its open.
      fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ < 0) ThrowErrno(errno, place_, path_);
      break;
    case Mode::kReadWrite:
      fd_ = OpenForWriting(WritableTarget(path_, links, place_), O_RDWR, place_);
      break;
    case Mode::kReadWriteCreate:
      fd_ = OpenForWriting(WritableTarget(path_, links, place_), O_RDWR | O_CREAT, place_);
      break;
  }
  // A directory opens read-only on Linux; DOS refused it, and so do we.
  struct stat st;
  int err = ::fstat(fd_, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : 0);
  // The destructor does not run when a constructor throws, so the descriptor has to be closed here
  // by hand.
  if (err != 0) {
    CloseQuietly(fd_);
    fd_ = -1;
    ThrowErrno(err, place_, path_);
  }
}

RecordFile::~RecordFile() { CloseQuietly(fd_); }

std::int64_t RecordFile::Count() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno, place_, path_);
  // The division drops a partial record: with 128-byte records, a file of 300 bytes counts 2, and
  // TornTailBytes gives the other 44.
  return static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(size_);
}

std::string RecordFile::Read(std::int64_t n) const {
  if (n < 1) throw BasicError(error_code::kBadRecordNumber, place_, path_ + ": record 0");
  std::string record(size_, '\0');
  // Records count from 1, so with 128-byte records number 3 starts at byte 256.
  const off_t offset = static_cast<off_t>((n - 1) * static_cast<std::int64_t>(size_));
  std::size_t got = 0;
  while (got < size_) {
    ssize_t r = ::pread(fd_, record.data() + got, size_ - got, offset + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, place_, path_);
    }
    // End of file inside the record ends the loop; whatever was not read keeps the NULs the buffer
    // was filled with.
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  if (got == 0) {
    throw BasicError(error_code::kInputPastEnd, place_,
                     path_ + ": record " + std::to_string(n) + " past the end");
  }
  return record;  // a cut-off last record comes padded with NUL
}

std::string RecordFile::ReadRecords(std::int64_t first, std::int64_t count) const {
  if (first < 1) throw BasicError(error_code::kBadRecordNumber, place_, path_ + ": record 0");
  // A count of zero or less gives an empty result without reading.
  std::string records(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) * size_, '\0');
  const off_t offset = static_cast<off_t>((first - 1) * static_cast<std::int64_t>(size_));
  std::size_t got = 0;
  while (got < records.size()) {
    ssize_t r =
        ::pread(fd_, records.data() + got, records.size() - got, offset + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, place_, path_);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  // Keeps whole records only: of 300 bytes read with 128-byte records, 256 stay. Read, in
  // contrast, returns such a last piece padded.
  records.resize(got - got % size_);
  return records;
}

void RecordFile::Write(std::int64_t n, std::string_view bytes) {
  if (n < 1) throw BasicError(error_code::kBadRecordNumber, place_, path_ + ": record 0");
  std::string record(bytes.substr(0, std::min(bytes.size(), size_)));
  // Padding to the full size clears what a longer old record left in its place.
  record.resize(size_, '\0');
  const off_t offset = static_cast<off_t>((n - 1) * static_cast<std::int64_t>(size_));
  std::size_t done = 0;
  while (done < size_) {
    ssize_t w =
        ::pwrite(fd_, record.data() + done, size_ - done, offset + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, place_, path_);
    }
    done += static_cast<std::size_t>(w);
  }
}

void RecordFile::Append(std::string_view bytes) {
  // Starts after the last whole record, so a torn tail is overwritten: 300 bytes with 128-byte
  // records start at 256. The offset is taken once, so nodes that append to the same file need a
  // lock held across the call.
  const off_t start = static_cast<off_t>(Count() * static_cast<std::int64_t>(size_));
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t w =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, start + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write that takes no bytes sets no errno, so it is reported as a full disk instead of
      // being tried forever.
      err = w < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  if (err == 0) return;
  // Cuts back to the start of this append, which also removes records that had already gone out
  // whole. The first error is kept in `err`, so this call cannot replace it.
  if (::ftruncate(fd_, start) != 0) {
    // Nothing more can be done here; the next load cuts what is left of a record.
  }
  ThrowErrno(err, place_, path_);
}

std::int64_t RecordFile::TornTailBytes() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno, place_, path_);
  return static_cast<std::int64_t>(st.st_size) % static_cast<std::int64_t>(size_);
}

void RecordFile::CutTornTail() {
  // Count rounds down, so a file without a torn tail keeps its length.
  const off_t whole = static_cast<off_t>(Count() * static_cast<std::int64_t>(size_));
  if (::ftruncate(fd_, whole) != 0) ThrowErrno(errno, place_, path_);
}

// The data and the size that reading it back needs; other metadata (times) may follow.
void RecordFile::Sync() {
  if (::fdatasync(fd_) != 0) ThrowErrno(errno, place_, path_);
}

}  // namespace trivarch
