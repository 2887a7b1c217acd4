#include "records/bulletins.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/dos_files.h"
#include "platform/file_lock.h"
#include "platform/text.h"
#include "records/roster_lock.h"
#include "records/shared_file_lock.h"
#include "records/web_files.h"

namespace trivarch {

namespace {

// Place numbers the error log names for faults while writing a bulletin.
constexpr int kPlacePyramidBulletin = 440;
constexpr int kPlacePyramidBulletinAnsi = 441;
constexpr int kPlaceStandings = 442;
constexpr int kPlaceStandingsAnsi = 443;
constexpr int kPlaceTurn = 444;

// Homed as well as cleared: not every terminal that shows the bulletin homes on ESC[2J.
constexpr std::string_view kClearScreen = "\x1b[40m\x1b[2J\x1b[H";
constexpr std::string_view kReset = "\x1b[0;37m";
constexpr std::string_view kPresents = "    Corvane Presents";
constexpr std::string_view kClosing = "Have you tried your luck lately?";

// Colour of the labels in pyramid rows 2..6 of the ANSI bulletin (index = row).
constexpr std::array<std::string_view, 7> kAnsiRowColour = {
    "", "", "\x1b[0;1;31m", "\x1b[0;1;36m", "\x1b[0;1;32m", "\x1b[0;1;33m", "\x1b[0;1;35m"};

constexpr std::size_t kNameColumns = 60;
constexpr std::size_t kPointsColumns = 10;

bool IsEmptyLabel(const std::string& label) {
  return label == std::string(kPyramidLabelWidth, kFullBlock);
}

std::string AnsiCellLine(const PyramidLabels& labels, int row) {
  std::string line(RowIndent(row), ' ');
  line += kBoxVertical;
  for (int place = FirstPlaceOfRow(row); place <= LastPlaceOfRow(row); ++place) {
    line += kAnsiRowColour[row];
    line += labels[place];
    line += kReset;
    line += kBoxVertical;
  }
  return line;
}

std::string PlainRowText(const PyramidLabels& labels, int row) {
  std::string text;
  for (int place = FirstPlaceOfRow(row); place <= LastPlaceOfRow(row); ++place) {
    if (place > FirstPlaceOfRow(row)) text += ' ';
    text += IsEmptyLabel(labels[place]) ? std::string(kPyramidLabelWidth, '_') : labels[place];
  }
  if (row == 5) text += ' ';
  return text;
}

std::string StandingsTitle(bool femaleTop) {
  return femaleTop ? "Trivessa Point Standing" : "Trivarch Point Standing";
}

std::string StandingsDate(const LocalTime& now) {
  return "As of " + now.MmDdYyyy() + " at " + now.HhMmSs();
}

// Points as a number in a text: a leading blank for 0 or more, as every number the door
// writes has. Written into `out` without a string of its own: a roster of any size
// lists every player.
std::string_view PointsDigits(int32 points, std::array<char, 16>& out) {
  out[0] = points < 0 ? '-' : ' ';
  const auto magnitude = static_cast<std::uint32_t>(points < 0 ? -std::int64_t{points} : points);
  const char* end = std::to_chars(out.data() + 1, out.data() + out.size(), magnitude).ptr;
  return {out.data(), static_cast<std::size_t>(end - out.data())};
}

// The standings' lines: the name, a blank and dots to 60 columns, then the points
// right-aligned in 10 (a longer number loses its leading characters). Every line shares
// its colours and its dots, so each is the line before with the name and the points
// written over it: a roster of any size lists every player.
class StandingsLineMaker {
 public:
  StandingsLineMaker(std::string_view nameColour, std::string_view pointsColour)
      : nameAt_(nameColour.size()), pointsAt_(nameAt_ + kNameColumns + pointsColour.size()) {
    line_.assign(nameColour);
    line_.append(kNameColumns, '.');
    line_ += pointsColour;
    line_.append(kPointsColumns, ' ');
  }

  std::string_view Line(const Standing& player) {
    char* const name = line_.data() + nameAt_;
    std::fill(name, name + kNameColumns, '.');
    const std::size_t length = std::min(player.fullName.size(), kNameColumns);
    std::copy_n(player.fullName.begin(), length, name);
    if (length < kNameColumns) name[length] = ' ';

    char* const points = line_.data() + pointsAt_;
    std::fill(points, points + kPointsColumns, ' ');
    std::array<char, 16> digits{};
    const std::string_view text = PointsDigits(player.points, digits);
    const std::size_t shown = std::min(text.size(), kPointsColumns);
    std::copy(text.end() - static_cast<std::ptrdiff_t>(shown), text.end(),
              points + kPointsColumns - shown);
    return line_;
  }

 private:
  std::size_t nameAt_;
  std::size_t pointsAt_;
  std::string line_;
};

// Most challenges leave the pyramid as it was (a failed challenge, an exchange refused):
// a bulletin that already reads as it should is left alone, and a reader never sees it
// replaced for nothing.
void ReplaceUnlessSame(const std::string& dosPath, const std::vector<std::string>& lines,
                       int place) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  if (DosFileExists(dosPath) && ReadWholeFile(dosPath, place) == bytes) return;
  WriteTextLines(dosPath, lines, place, Flush::kNone);
}

bool FemaleTop(const Roster& roster) {
  return roster.ranking.size() > 1 && roster.ranking[1].sex == "F";
}

// This node's turn at writing the bulletins, taken on two lock bytes of the roster file
// past its records: the writer's, held while writing, and the next writer's, held while
// waiting for the first. Not ours when another node already waits. The roster is
// opened at `rosterPath` and named `rosterName` (as configured) in messages.
class BulletinTurn {
 public:
  BulletinTurn(const std::string& rosterPath, const std::string& rosterName,
               const SharedLockOptions& options) {
    if (!DosFileExists(rosterPath)) return;
    file_.emplace(rosterPath, kPlayerRecordSize, RecordFile::Mode::kReadWrite, kPlaceTurn);
    next_.emplace(file_->fd(), LockKind::kExclusive, kBulletinNextRange,
                  std::chrono::milliseconds{0});
    if (next_->result() == LockResult::kBusy) {
      ours_ = false;
      return;
    }
    writer_.emplace(file_->fd(), LockKind::kExclusive, options, kPlaceTurn, rosterName,
                    "write bulletins", kBulletinWriterRange);
    next_.reset();  // the next node may queue now
    if (options.insideLock) options.insideLock("bulletins");
  }
  bool ours() const { return ours_; }

 private:
  std::optional<RecordFile> file_;
  std::optional<FileLock> next_;
  std::optional<SharedFileLock> writer_;
  bool ours_ = true;
};

}  // namespace

std::string CentreOnLine(std::string_view text) {
  return std::string(CentringIndent(text.size()), ' ') + std::string(text);
}

std::string BulletinBoardName(bool femaleTop) { return femaleTop ? "Trivessa" : "    Trivarch"; }

std::vector<std::string> AnsiPyramidLines(const PyramidLabels& labels, bool femaleTop) {
  std::vector<std::string> lines;
  lines.emplace_back(kClearScreen);
  lines.push_back("\x1b[0;1;36m" + CentreOnLine(kPresents));
  lines.push_back("\x1b[0;1;37m" + CentreOnLine(BulletinBoardName(femaleTop)));
  lines.emplace_back();
  lines.push_back(std::string(kReset) + PyramidBorderLine(1));
  lines.push_back(std::string(RowIndent(1), ' ') + kBoxVertical + "\x1b[0;1;37;5m" + labels[1] +
                  std::string(kReset) + kBoxVertical);
  lines.push_back(std::string(kReset) + PyramidBorderLine(2));
  for (int row = 2; row <= 6; ++row) {
    lines.push_back(AnsiCellLine(labels, row));
    lines.push_back(PyramidBorderLine(row + 1));
  }
  std::string bottomCells(1, kBoxVertical);
  for (int place = FirstPlaceOfRow(7); place <= LastPlaceOfRow(7); ++place)
    bottomCells += labels[place] + kBoxVertical;
  lines.push_back(bottomCells);
  lines.push_back(PyramidBottomLine());
  lines.push_back("\x1b[0;1;32m" + CentreOnLine(kClosing) + std::string(kReset));
  return lines;
}

std::vector<std::string> PlainPyramidLines(const PyramidLabels& labels, bool femaleTop) {
  std::vector<std::string> lines;
  lines.emplace_back(kClearScreen);
  lines.push_back(CentreOnLine(kPresents));
  lines.push_back(CentreOnLine(BulletinBoardName(femaleTop)));
  lines.emplace_back();
  for (int row = 1; row <= kPyramidRows; ++row) {
    lines.push_back(CentreOnLine(PlainRowText(labels, row)));
    lines.emplace_back();
  }
  lines.push_back(CentreOnLine(kClosing) + std::string(kReset));
  return lines;
}

void PlainStandingsLines(const StandingsList& players, bool femaleTop, const LocalTime& now,
                         const LineSink& out) {
  out(CentreOnLine(StandingsTitle(femaleTop)));
  out(CentreOnLine(StandingsDate(now)));
  out("");
  StandingsLineMaker lines("", "");
  for (int32 rank = 1; rank <= players.count; ++rank) out(lines.Line(players.at(rank)));
}

void AnsiStandingsLines(const StandingsList& players, bool femaleTop, const LocalTime& now,
                        const LineSink& out) {
  out("\x1b[0;1;36m" + CentreOnLine(StandingsTitle(femaleTop)));
  out("\x1b[0;1;33m" + CentreOnLine(StandingsDate(now)));
  out("");
  StandingsLineMaker lines("\x1b[0;1;37m", "\x1b[0;1;34m");
  for (int32 rank = 1; rank <= players.count; ++rank) out(lines.Line(players.at(rank)));
  out(kReset);
}

PyramidLabels LabelsOf(const Roster& roster) {
  PyramidLabels labels;
  for (int place = 1; place <= kPyramidPlaces; ++place) labels[place] = roster.PyramidLabel(place);
  return labels;
}

// Builds on many nodes at once would each rewrite the same files, queueing on the disk
// (a replacement by rename costs a journal commit) or, under the roster lock, keeping
// every node's update waiting. So the nodes take turns at writing, outside the roster
// lock: one node writes while at most one more waits for its turn, and the one waiting
// loads the roster only once it is its turn, after every change made before it began to
// wait. A node that finds another already waiting leaves the writing to that one: the
// bulletins it wanted (showing its own change) will be written. The last files written
// therefore always show the roster as it stands.
//
// Each file goes out through a temporary renamed over the old one, so a reader never
// finds half a bulletin. They are not flushed to the disk: the next challenge builds them
// again from the roster, which is what holds the game.
//
// Nothing goes to the caller's line during the turn (a caller slow to take it would keep
// the waiting node waiting): a door shows its screens before and after it.
void RebuildBulletins(Roster& roster, const GameSettings& settings, Clock& clock) {
  std::vector<BasicError> failures;
  {
    const BulletinTurn turn(roster.FilePath(), settings.RosterFile, roster.locks);
    roster.LoadRecords();
    if (turn.ours()) {
      failures = WriteBulletins(roster, settings, clock.Now());
      WriteDoorWebFiles(roster, settings, clock);
    }
  }
  for (const BasicError& failure : failures) {
    roster.reports.Fault(failure.code, failure.place);
    roster.reports.Report(
        std::string("bulletin not written: ") + failure.what() +
        "; the call goes on, and the bulletins are built again after the next challenge");
  }
}

std::vector<BasicError> WriteBulletins(const Roster& roster, const GameSettings& settings,
                                       const LocalTime& now) {
  std::vector<BasicError> failures;
  const auto attempt = [&](const std::function<void()>& write) {
    try {
      write();
    } catch (const BasicError& e) {
      failures.push_back(e);
    }
  };
  const PyramidLabels labels = LabelsOf(roster);
  const bool femaleTop = FemaleTop(roster);
  const BoardDirectory& board = settings.BoardDir;
  attempt([&] {
    ReplaceUnlessSame(board.PathOf(settings.PyramidBulletin), PlainPyramidLines(labels, femaleTop),
                      kPlacePyramidBulletin);
  });
  attempt([&] {
    ReplaceUnlessSame(board.PathOf(settings.PyramidBulletinAnsi),
                      AnsiPyramidLines(labels, femaleTop), kPlacePyramidBulletinAnsi);
  });
  if (!settings.PointsMode) return failures;
  const StandingsList players{.count = roster.state.playerCount,
                              .at = [&](int32 rank) { return roster.StandingAt(rank); }};
  attempt([&] {
    WriteTextLinesFrom(
        board.PathOf(settings.StandingsBulletin),
        [&](const LineSink& out) { PlainStandingsLines(players, femaleTop, now, out); },
        kPlaceStandings, Flush::kNone);
  });
  attempt([&] {
    WriteTextLinesFrom(
        board.PathOf(settings.StandingsBulletinAnsi),
        [&](const LineSink& out) { AnsiStandingsLines(players, femaleTop, now, out); },
        kPlaceStandingsAnsi, Flush::kNone);
  });
  return failures;
}

}  // namespace trivarch
