/*
 * Picks one drop file out of a directory that may hold several and explains the choice in a line
 * for the log. The directory is first reduced to the newest file of each known kind, then split by
 * age, and only the fresh files are ranked. Names and times decide, except that DOOR32.SYS is also
 * read to see whether its handle is an open socket. The ranking hands out pointers into the list
 * of fresh files, so that list must stay unchanged until the result is built.
 */
#include "dropfile/drop_file_search.h"

#include <algorithm>
#include <vector>

#include "dropfile/door32_sys.h"
#include "dropfile/drop_file_limits.h"
#include "platform/descriptor.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// The drop files after DOOR32.SYS and DOOR.SYS, in the order they are taken.
constexpr const char* kOthers[] = {"CALLINFO.BBS", "PCBOARD.SYS", "DORINFOx.DEF", "SFDOORS.DAT",
                                   "USERINFO.DAT", "GTUSER.BBS",  "TRIBBS.SYS"};

// The kind is the fixed spelling used for ranking; the name keeps the directory's own spelling,
// which is needed to open the file where case matters.
struct Candidate {
  std::string kind;  // "DOOR.SYS", "DORINFOx.DEF", ...
  std::string name;  // as it is in the directory
  std::int64_t modifiedNs = 0;
};

// The kind of drop file a name is, in any case; empty for any other file.
std::string KindOfName(const std::string& name, int node) {
  const std::string upper = UpperCase(name);
  // For node 3, dorinfo3.def matches and DORINFO1.DEF does not, as it belongs to another node.
  // DORINFO.DEF matches for every node.
  if (upper == "DORINFO" + std::to_string(node) + ".DEF" || upper == "DORINFO.DEF")
    return "DORINFOx.DEF";
  // These two are kept out of kOthers because Choose ranks them by rules of their own.
  for (const char* kind : {"DOOR32.SYS", "DOOR.SYS"})
    if (upper == kind) return kind;
  for (const char* kind : kOthers)
    if (upper == kind) return kind;
  return {};
}

// The drop files of the directory, the newest of each kind.
std::vector<Candidate> CandidatesIn(const DropFileSearch& search) {
  std::vector<Candidate> found;
  for (const DirectoryFile& file : RegularFilesIn(search.directory)) {
    const std::string kind = KindOfName(file.name, search.node);
    if (kind.empty()) continue;
    // Two files can share a kind, such as DORINFO3.DEF and DORINFO.DEF, or two spellings of one
    // name. Only a strictly newer file replaces the one held, so on equal times the first listed
    // stays.
    const auto same = std::find_if(found.begin(), found.end(),
                                   [&](const Candidate& c) { return c.kind == kind; });
    if (same == found.end())
      found.push_back({kind, file.name, file.modifiedNs});
    else if (file.modifiedNs > same->modifiedNs)
      *same = {kind, file.name, file.modifiedNs};
  }
  return found;
}

std::string PathIn(const std::string& dir, const std::string& name) {
  // The test for an empty directory must come first, since back() needs at least one character; an
  // empty directory gives the bare name.
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The socket DOOR32.SYS line 2 names, when it is one this process holds open.
std::optional<int> LiveSocketOf(const std::string& path) {
  // A DOOR32.SYS that cannot be read counts as naming no socket, so the search goes on to the
  // other kinds instead of failing.
  try {
    const std::vector<std::string> lines = ReadTextLines(path, kDoor32SysPlace, kDropFileLimits);
    if (lines.size() < 2) return std::nullopt;
    const int handle = TextToInt32(lines[1]);
    if (KindOfDescriptor(handle) == DescriptorKind::kSocket) return handle;
  } catch (const BasicError&) {
  }
  return std::nullopt;
}

// The pointer leads into the given list, and Names later compares addresses with it.
const Candidate* Find(const std::vector<Candidate>& fresh, std::string_view kind) {
  for (const Candidate& c : fresh)
    if (c.kind == kind) return &c;
  return nullptr;
}

// Why a DOOR32.SYS beside the chosen file was not taken.
std::string Door32Note(const Candidate* door32, const DropFileSearch& search) {
  if (door32 == nullptr) return {};
  // Choose asks for this note only after passing DOOR32.SYS over, so one of these two reasons
  // applies.
  return search.lineHandedOver ? " (DOOR32.SYS is not taken: the command line gives the line)"
                               : " (DOOR32.SYS is not taken: it names no live socket)";
}

// Which of the fresh files is taken, and why.
std::optional<std::pair<const Candidate*, std::string>> Choose(
    const DropFileSearch& search, const std::vector<Candidate>& fresh) {
  const Candidate* door32 = Find(fresh, "DOOR32.SYS");
  // With the line handed over, DOOR32.SYS is not even opened, because its socket would not be
  // used.
  if (door32 != nullptr && !search.lineHandedOver) {
    if (const std::optional<int> socket = LiveSocketOf(PathIn(search.directory, door32->name)))
      return std::pair{door32,
                       "it names a live socket (descriptor " + std::to_string(*socket) + ")"};
  }
  const std::string note = Door32Note(door32, search);
  if (const Candidate* door = Find(fresh, "DOOR.SYS"))
    return std::pair{door, "DOOR.SYS is taken when no DOOR32.SYS names a live socket" + note};
  for (const char* kind : kOthers) {
    if (const Candidate* other = Find(fresh, kind))
      return std::pair{other, "no DOOR.SYS, and " + std::string(kind) +
                                  " comes first of the others there" + note};
  }
  // Reached when no other kind is fresh: a DOOR32.SYS without a usable socket is still better than
  // no drop file.
  if (door32 != nullptr) {
    return std::pair{door32, std::string("it is the only drop file there") +
                                 (search.lineHandedOver ? " (the command line gives the line)"
                                                        : " (it names no live socket)")};
  }
  return std::nullopt;
}

std::string Names(const std::vector<Candidate>& files, const Candidate* except) {
  std::string names;
  for (const Candidate& c : files) {
    // The file is skipped by address, not by name; a null pointer skips none.
    if (&c == except) continue;
    names += (names.empty() ? "" : ", ") + c.name;
  }
  return names;
}

}  // namespace

std::optional<FoundDropFile> FindDropFileIn(const DropFileSearch& search) {
  std::vector<Candidate> all = CandidatesIn(search);
  if (all.empty()) return std::nullopt;
  std::int64_t newest = 0;
  for (const Candidate& c : all) newest = std::max(newest, c.modifiedNs);
  // With the newest file at 100 s, files from 90 s on are fresh; one exactly 10 s older still
  // counts.
  const std::int64_t oldestFresh =
      newest - std::chrono::duration_cast<std::chrono::nanoseconds>(kDropFileFreshness).count();
  std::vector<Candidate> fresh, stale;
  // The entries are moved out, so the list of all files must not be used after this loop.
  for (Candidate& c : all) (c.modifiedNs >= oldestFresh ? fresh : stale).push_back(std::move(c));

  const auto choice = Choose(search, fresh);
  if (!choice) return std::nullopt;
  const auto& [chosen, reason] = *choice;
  std::string why = "Drop file " + chosen->name + " chosen in " + search.directory + ": " + reason;
  if (const std::string others = Names(fresh, chosen); !others.empty())
    why += "; also written for this call: " + others;
  // The 10 s is written out by hand here and must follow any change of kDropFileFreshness.
  if (!stale.empty())
    why += "; left alone as older than this call (more than 10 s before the newest): " +
           Names(stale, nullptr);
  return FoundDropFile{PathIn(search.directory, chosen->name), why};
}

std::string DropFileSearchRule() {
  // This text repeats the order in Choose and kOthers and the freshness limit, so a change to any
  // of them has to be made here too.
  return "a directory: the door takes the drop file this call's board wrote there, in any "
         "case: DOOR32.SYS when it names a live socket and /FD is not given, otherwise "
         "DOOR.SYS, otherwise the first of CALLINFO.BBS, PCBOARD.SYS, DORINFOx.DEF (x the "
         "node), SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS and TRIBBS.SYS; only files modified "
         "within 10 seconds of the newest one there count (boards leave old drop files "
         "behind); trva.log says which was taken and why";
}

}  // namespace trivarch
