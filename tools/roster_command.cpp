/*
 * Carries out the trivarch-roster commands: RunRosterTool picks one by its first word and the
 * number of arguments, and each returns an exit code, with results on `out` and complaints on
 * `err`. The create commands build the complete roster in memory from a sysop's text before the
 * target is opened. Commands on an existing roster open it through LockedRoster, for reading or
 * for change, and the changing ones edit the records in memory and then call Save. New files,
 * whether roster, export or backup, go through WriteNewFile, which refuses a path already in use.
 */
#include "tools/roster_command.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>

#include "platform/text.h"
#include "records/roster.h"
#include "tools/locked_roster.h"
#include "tools/roster_export.h"
#include "tools/roster_maintenance.h"
#include "tools/sysop_files.h"
#include "tools/web_command.h"

namespace trivarch {

namespace {

constexpr const char* kUsage =
    "usage: trivarch-roster create PLAYERS.csv OUT.DAT\n"
    "       trivarch-roster create --from EXPORT.csv OUT.DAT\n"
    "       trivarch-roster export ROSTER CSV\n"
    "       trivarch-roster backup ROSTER DIR\n"
    "       trivarch-roster list ROSTER\n"
    "       trivarch-roster show ROSTER NAME\n"
    "       trivarch-roster remove ROSTER NAME\n"
    "       trivarch-roster reset ROSTER [--points] [--places] [--challenges] [--played] [--all]\n"
    "       trivarch-roster web CONFIG DIR [--alias]\n";

// `what` names the field in the message. A name that is too long is refused with its length, not
// cut, since players are found by name.
void CheckName(int lineNumber, const std::string& name, std::string_view what, std::size_t width) {
  if (name.empty()) throw RosterSeedError(lineNumber, "the " + std::string(what) + " is empty");
  if (name.size() > width) {
    throw RosterSeedError(lineNumber, "the " + std::string(what) + " has " +
                                          std::to_string(name.size()) + " characters; at most " +
                                          std::to_string(width) + " fit");
  }
}

int32 ParsePoints(int lineNumber, const std::string& text) {
  int32 points = 0;
  const char* end = text.data() + text.size();
  // from_chars alone would take "-5", so the digits are checked as well. It does catch overflow:
  // 2147483648 is all digits but gives an error. An empty fourth field is refused too, not read as
  // 0.
  const bool allDigits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const auto [stop, error] = std::from_chars(text.data(), end, points);
  if (!allDigits || error != std::errc() || stop != end) {
    throw RosterSeedError(
        lineNumber, "the points \"" + text + "\" are not a whole number from 0 to 2147483647");
  }
  return points;
}

PlayerRecord ParseLine(int lineNumber, std::string_view line, int32 recordNumber) {
  const std::vector<std::string> fields = SplitCsvFields(line);
  if (fields.size() != 3 && fields.size() != 4) {
    throw RosterSeedError(lineNumber,
                          std::to_string(fields.size()) +
                              " fields; a line needs three or four: first,last,sex[,points]");
  }
  PlayerRecord r;
  r.recordNumber = recordNumber;
  // New players are ranked in the order of the list: the third one gets record 3 and place 3,
  // whatever their points.
  r.place = recordNumber;
  r.firstName = UpperCase(fields[0]);
  r.lastName = UpperCase(fields[1]);
  r.sex = UpperCase(fields[2]);
  r.lastPlayed = std::string(kNeverPlayed);
  CheckName(lineNumber, r.firstName, "first name", kFirstNameWidth);
  CheckName(lineNumber, r.lastName, "last name", kLastNameWidth);
  r.fullName = r.firstName + " " + r.lastName;
  // Checked apart from the two names because the joined name, with its blank, has a field and a
  // width of its own.
  if (r.fullName.size() > kFullNameWidth) {
    throw RosterSeedError(
        lineNumber, "the full name " + r.fullName + " has " + std::to_string(r.fullName.size()) +
                        " characters; at most " + std::to_string(kFullNameWidth) + " fit");
  }
  if (r.sex != "M" && r.sex != "F") {
    // Quotes the field as the sysop typed it, not the upper-cased copy, so it can be found in the
    // list.
    throw RosterSeedError(lineNumber, "the sex \"" + fields[2] + "\" is neither M nor F");
  }
  // Without a fourth field the points stay at the record's default.
  if (fields.size() == 4) r.points = ParsePoints(lineNumber, fields[3]);
  return r;
}

// Creates `path` only if nothing is there yet, so a roster that players have built up
// is never replaced by accident; a failed write leaves no file behind.
int WriteNewFile(const std::string& path, const std::string& bytes, std::ostream& err) {
  // The "x" makes the existence check and the creation one step, so a file that appears in between
  // cannot be overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (!file) {
    if (errno == EEXIST) {
      err << path << ": already exists; not overwritten (remove it first to start a new roster)\n";
    } else {
      err << path << ": cannot be created: " << std::strerror(errno) << "\n";
    }
    return kRosterToolBadInput;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, since buffered bytes may reach the disk only then.
  if (std::fclose(file) != 0 || !written) {
    std::remove(path.c_str());
    err << path << ": cannot be written\n";
    return kRosterToolBadInput;
  }
  return kRosterToolOk;
}

int Create(const std::string& source, const std::string& target, std::ostream& out,
           std::ostream& err) {
  std::optional<std::string> text = ReadSysopFile(source);
  if (!text) {
    err << source << ": cannot be read\n";
    return kRosterToolBadInput;
  }
  std::vector<PlayerRecord> players;
  try {
    players = ParseRosterSeed(*text);
  } catch (const RosterSeedError& e) {
    err << source << ": " << e.what() << "; nothing written\n";
    return kRosterToolBadInput;
  }
  // A list with no players is refused, as it would give a roster of nothing but free records.
  if (players.empty()) {
    err << source << ": no players; nothing written\n";
    return kRosterToolBadInput;
  }
  if (int result = WriteNewFile(target, BuildSeededRoster(players), err); result != kRosterToolOk)
    return result;
  out << target << ": " << players.size() << " players\n";
  return kRosterToolOk;
}

int CreateFromExport(const std::string& source, const std::string& target, std::ostream& out,
                     std::ostream& err) {
  std::optional<std::string> text = ReadSysopFile(source);
  if (!text) {
    err << source << ": cannot be read\n";
    return kRosterToolBadInput;
  }
  std::string bytes;
  try {
    bytes = BuildRosterFromExport(*text);
  } catch (const RosterExportError& e) {
    err << source << ": " << e.what() << "; nothing written\n";
    return kRosterToolBadInput;
  }
  if (int result = WriteNewFile(target, bytes, err); result != kRosterToolOk) return result;
  // The finished bytes are read back to count the players, because the record total printed beside
  // them includes the free records.
  std::vector<PlayerRecord> records = ReadRosterPlayers(bytes);
  out << target << ": " << records.size() << " players in " << bytes.size() / kPlayerRecordSize
      << " records\n";
  return kRosterToolOk;
}

int Export(const std::string& source, const std::string& target, std::ostream& out,
           std::ostream& err) {
  std::optional<LockedRoster> roster = LockedRoster::Open(source, LockedRoster::Access::kRead, err);
  if (!roster) return kRosterToolBadInput;
  const std::string text = FormatRosterExport(roster->records);
  // With "-" the export itself goes to `out`, so no summary line follows that would mix with it.
  if (target == "-") {
    out << text;
    return kRosterToolOk;
  }
  if (int result = WriteNewFile(target, text, err); result != kRosterToolOk) return result;
  out << target << ": " << PlayersInUse(roster->records) << " players of " << source << "\n";
  return kRosterToolOk;
}

// DIR/NAME-YYYYMMDD-HHMMSS.EXT for the roster DIR/../NAME.EXT, at this moment.
std::string BackupName(const std::string& roster, const std::string& dir) {
  // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
  const std::string base = roster.substr(roster.find_last_of('/') + 1);
  const std::size_t dot = base.find_last_of('.');
  // A dot in first place starts a hidden file's name, not an extension, so ".roster" stays whole.
  // "ROSTER.DAT" splits into the stem "ROSTER" and the extension ".DAT".
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string extension = stem.size() == base.size() ? "" : base.substr(stem.size());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // The stamp goes down to the second. Two backups of one roster into the same directory within
  // one second get the same name, and WriteNewFile refuses the second.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return (dir.empty() ? std::string(".") : dir) + "/" + stem + "-" + stamp + extension;
}

// The copy is taken under the lock shared: whole, with no update half in it.
int Backup(const std::string& source, const std::string& dir, std::ostream& out,
           std::ostream& err) {
  std::optional<LockedRoster> roster = LockedRoster::Open(source, LockedRoster::Access::kRead, err);
  if (!roster) return kRosterToolBadInput;
  const std::string target = BackupName(source, dir);
  if (int result = WriteNewFile(target, roster->Bytes(), err); result != kRosterToolOk)
    return result;
  out << target << ": " << PlayersInUse(roster->records) << " players of " << source << "\n";
  return kRosterToolOk;
}

int List(const std::string& source, std::ostream& out, std::ostream& err) {
  std::optional<LockedRoster> roster = LockedRoster::Open(source, LockedRoster::Access::kRead, err);
  if (!roster) return kRosterToolBadInput;
  // Drops the free records from the copy in memory only; this command never calls Save.
  std::erase_if(roster->records, [](const PlayerRecord& r) { return r.isFree(); });
  out << FormatRosterPlayers(roster->records);
  return kRosterToolOk;
}

// The words after the roster's path, as one name.
std::string NameOf(const std::vector<std::string>& args) {
  std::string name;
  // Joins with single blanks, so a full name needs no quotes: for "show ROSTER ANN LEE" the words
  // from index 2 on give "ANN LEE".
  for (std::size_t i = 2; i < args.size(); ++i) name += (i > 2 ? " " : "") + args[i];
  return name;
}

int Show(const std::string& path, const std::string& name, std::ostream& out, std::ostream& err) {
  std::optional<LockedRoster> roster = LockedRoster::Open(path, LockedRoster::Access::kRead, err);
  if (!roster) return kRosterToolBadInput;
  // FindPlayer gives an index into the records, not a record number or a place.
  const std::optional<std::size_t> at = FindPlayer(roster->records, name);
  if (!at) {
    err << path << ": no player named " << name << "\n";
    return kRosterToolBadInput;
  }
  out << DescribePlayer(roster->records[*at]);
  return kRosterToolOk;
}

int Remove(const std::string& path, const std::string& name, std::ostream& out, std::ostream& err) {
  std::optional<LockedRoster> roster = LockedRoster::Open(path, LockedRoster::Access::kChange, err);
  if (!roster) return kRosterToolBadInput;
  const std::optional<std::size_t> at = FindPlayer(roster->records, name);
  if (!at) {
    err << path << ": no player named " << name << "; nothing changed\n";
    return kRosterToolBadInput;
  }
  // Copied before the removal, because the message below still needs the name and the place.
  const PlayerRecord gone = roster->records[*at];
  RemovePlayer(roster->records, *at);
  // Success is reported only once Save has returned true.
  if (!roster->Save(err)) return kRosterToolBadInput;
  out << path << ": " << gone.fullName << " removed from place " << gone.place << "; "
      << PlayersInUse(roster->records) << " players left\n";
  return kRosterToolOk;
}

// Options add up in any order, and --all sets all four. An unknown option, or none, gives nothing,
// so a mistyped command clears nothing: "--points --place" is refused as a whole.
std::optional<SeasonReset> ParseReset(const std::vector<std::string>& args) {
  SeasonReset reset;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--points" || option == "--all") reset.points = true;
    if (option == "--places" || option == "--all") reset.places = true;
    if (option == "--challenges" || option == "--all") reset.challenges = true;
    if (option == "--played" || option == "--all") reset.played = true;
    if (option != "--points" && option != "--places" && option != "--challenges" &&
        option != "--played" && option != "--all")
      return std::nullopt;
  }
  if (!reset.points && !reset.places && !reset.challenges && !reset.played) return std::nullopt;
  return reset;
}

int Reset(const std::string& path, SeasonReset reset, std::ostream& out, std::ostream& err) {
  std::optional<LockedRoster> roster = LockedRoster::Open(path, LockedRoster::Access::kChange, err);
  if (!roster) return kRosterToolBadInput;
  ResetSeason(roster->records, reset);
  if (!roster->Save(err)) return kRosterToolBadInput;
  // Lists what was cleared from the same flags that ResetSeason was given.
  out << path << ": new season for " << PlayersInUse(roster->records)
      << " players; cleared:" << (reset.points ? " points" : "") << (reset.places ? " places" : "")
      << (reset.challenges ? " challenges" : "") << (reset.played ? " last-played" : "") << "\n";
  return kRosterToolOk;
}

}  // namespace

std::vector<PlayerRecord> ParseRosterSeed(std::string_view text) {
  std::vector<PlayerRecord> players;
  std::set<std::string> fullNames;
  ForEachCsvLine(text, [&](int lineNumber, std::string_view line) {
    // Checked before the line is parsed: exactly kRosterBlock players are accepted, and the next
    // line is the one reported.
    if (players.size() == static_cast<std::size_t>(kRosterBlock)) {
      throw RosterSeedError(lineNumber, "more than " + std::to_string(kRosterBlock) +
                                            " players; a new roster holds " +
                                            std::to_string(kRosterBlock));
    }
    // Numbered by the players read so far, not by the line, so blank lines in the list leave no
    // gaps in the records.
    PlayerRecord player = ParseLine(lineNumber, line, static_cast<int32>(players.size() + 1));
    // A caller finds their record by full name, and a later record of the same name
    // would hide the earlier one.
    if (!fullNames.insert(player.fullName).second) {
      throw RosterSeedError(lineNumber, player.fullName + " is already an earlier player");
    }
    players.push_back(std::move(player));
  });
  return players;
}

std::string BuildSeededRoster(const std::vector<PlayerRecord>& players) {
  std::string bytes;
  bytes.reserve(kPlayerRecordSize * std::max<std::size_t>(players.size(), kRosterBlock));
  for (const PlayerRecord& player : players) bytes += EncodePlayerRecord(player);
  // The rest of the block is filled with free records that carry their own numbers: after 3
  // players they run from 4 to kRosterBlock. A new roster therefore has a full block of records
  // however few players it starts with.
  for (int n = static_cast<int>(players.size()) + 1; n <= kRosterBlock; ++n)
    bytes += EncodePlayerRecord(FreePlayerRecord(n));
  return bytes;
}

std::vector<PlayerRecord> ReadRosterPlayers(std::string_view bytes) {
  std::vector<PlayerRecord> players;
  // Only whole records are decoded; leftover bytes at the end that are shorter than a record are
  // passed over.
  for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize) {
    PlayerRecord record = DecodePlayerRecord(bytes.substr(at, kPlayerRecordSize));
    if (!record.isFree()) players.push_back(std::move(record));
  }
  return players;
}

std::string FormatRosterPlayers(const std::vector<PlayerRecord>& players) {
  std::string text;
  for (const PlayerRecord& p : players) {
    // One line per player in the order given, which is record order for List, not sorted by place.
    // Fields are joined without quoting.
    text += std::to_string(p.place) + "," + p.firstName + "," + p.lastName + "," + p.sex + "," +
            std::to_string(p.points) + "," + p.lastPlayed + "\n";
  }
  return text;
}

// Each test checks the number of arguments as well as the word, so a command with too few or too
// many falls through to the usage text. show and remove take three or more, as a name may be
// several words.
int RunRosterTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 3 && args[0] == "create") return Create(args[1], args[2], out, err);
  if (args.size() == 4 && args[0] == "create" && args[1] == "--from")
    return CreateFromExport(args[2], args[3], out, err);
  if (args.size() == 3 && args[0] == "export") return Export(args[1], args[2], out, err);
  if (args.size() == 3 && args[0] == "backup") return Backup(args[1], args[2], out, err);
  if (args.size() == 2 && args[0] == "list") return List(args[1], out, err);
  if (!args.empty() && args[0] == "web")
    return RunWebCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  if (args.size() >= 3 && args[0] == "show") return Show(args[1], NameOf(args), out, err);
  if (args.size() >= 3 && args[0] == "remove") return Remove(args[1], NameOf(args), out, err);
  if (args.size() >= 2 && args[0] == "reset") {
    // When the options are refused, the hint below is printed and control goes on to the usage
    // text and its exit code.
    if (std::optional<SeasonReset> reset = ParseReset(args))
      return Reset(args[1], *reset, out, err);
    err << "trivarch-roster reset: say what to clear: --points, --places, --challenges, "
           "--played or --all\n";
  }
  err << kUsage;
  return kRosterToolUsage;
}

}  // namespace trivarch
