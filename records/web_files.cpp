/*
 * Reads the roster, ranks it and writes the board's web files, turning a BasicError on the way
 * into a WebFileFailure. WriteDoorWebFiles drives the work: ReadRosterForWeb copies the records
 * out under the shared lock, RankForWeb orders that copy and WriteWebFiles prints it, so the lock
 * is already released while the pages are written. Failures from both stages meet in one list,
 * which goes to the roster's reports at the end.
 */
#include "records/web_files.h"

#include <algorithm>
#include <string_view>

#include "platform/board_directory.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/file_lock.h"
#include "platform/text.h"
#include "records/roster_lock.h"
#include "records/web_pages.h"

namespace trivarch {

namespace {

// Place numbers the error log names for faults while writing the web files.
constexpr int kPlaceWebRoster = 445;
constexpr int kPlaceWebIndex = 446;
constexpr int kPlaceWebPyramid = 447;
constexpr int kPlaceWebStandings = 448;

// The roster's records under its shared lock (no update is seen half done); a node that
// holds the lock too long costs this rebuild its web files, never the call.
std::vector<PlayerRecord> ReadRosterForWeb(const std::string& rosterPath) {
  const RecordFile file(rosterPath, kPlayerRecordSize, RecordFile::Mode::kRead, kPlaceWebRoster);
  // Declared after the file, so it is destroyed first, while the RecordFile that supplied the
  // descriptor is still alive; the returned records are complete by then.
  const FileLock lock(file.fd(), LockKind::kShared, kRosterLockRange, kRosterLockWait);
  if (!lock.locked())
    throw BasicError(error_code::kPermissionDenied, kPlaceWebRoster,
                     rosterPath + ": the roster stayed locked by another node");
  return ReadRosterRecords(file);
}

}  // namespace

std::vector<WebFileFailure> WriteWebFiles(const std::string& dir, const WebStandings& standings) {
  struct WebFile {
    const char* name;
    void (*write)(const WebStandings&, const LineSink&);
    int place;
  };
  // The index comes last, after the two files it links to.
  static constexpr WebFile kFiles[] = {{kWebStandingsFile, StandingsJson, kPlaceWebStandings},
                                       {kWebPyramidFile, PyramidPage, kPlaceWebPyramid},
                                       {kWebIndexFile, IndexPage, kPlaceWebIndex}};
  const BoardDirectory web(dir);
  std::vector<WebFileFailure> failures;
  for (const WebFile& file : kFiles) {
    // The try sits inside the loop so that one file's failure leaves the others to be written.
    try {
      WriteTextLinesFrom(
          web.PathOf(file.name), [&](const LineSink& out) { file.write(standings, out); },
          file.place, Flush::kNone);
    } catch (const BasicError& e) {
      failures.push_back({e.code, e.place, e.what()});
    }
  }
  return failures;
}

std::vector<PlayerRecord> ReadRosterRecords(const RecordFile& file) {
  // Records are numbered from 1 and read 512 at a time: a count of 1000 reads 1 to 512, then 513
  // to 1000, where the min cuts the request to 488.
  constexpr std::int64_t kBlock = 512;
  const std::int64_t count = file.Count();
  std::vector<PlayerRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (std::int64_t first = 1; first <= count; first += kBlock) {
    const std::string block = file.ReadRecords(first, std::min(kBlock, count - first + 1));
    // A tail shorter than one record is left undecoded.
    for (std::size_t at = 0; at + kPlayerRecordSize <= block.size(); at += kPlayerRecordSize)
      records.push_back(DecodePlayerRecord(std::string_view(block).substr(at, kPlayerRecordSize)));
  }
  return records;
}

void WriteDoorWebFiles(const Roster& roster, const GameSettings& settings, Clock& clock) {
  const std::string& dir = roster.call().WebDirectory;
  if (dir.empty()) return;
  WebBoard board{.name = roster.call().BoardName,
                 .pointsMode = settings.PointsMode,
                 .useAlias = roster.call().UseAlias,
                 .builtAt = clock.Now()};
  board.utcOffsetMinutes = UtcOffsetMinutes(board.builtAt);
  std::vector<WebFileFailure> failures;
  try {
    failures = WriteWebFiles(dir, RankForWeb(board, ReadRosterForWeb(roster.FilePath())));
  } catch (const BasicError& e) {
    // A fault before the first file is started, such as a roster that stayed locked, lands here
    // and leaves the old web files as they were.
    failures.push_back({e.code, e.place, e.what()});
  }
  for (const WebFileFailure& failure : failures) {
    roster.reports.Report("web page not written: " + failure.what);
    roster.reports.Fault(failure.code, failure.place);
  }
}

}  // namespace trivarch
