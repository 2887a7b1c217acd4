// Writes the fuzz targets' seed corpus (fuzz/corpus/<target>/) from the tests' own
// fixtures: the test board's DOOR.SYS and DOOR32.SYS callers, its PCBoard files and
// configuration, the demo board's questions, and small rosters and lines like those the
// unit tests build. The line-per-value drop files without a shared fixture are the
// DOOR.SYS caller written out by each format's write-back.
// Run from the build: build/fuzz/fuzz-seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dropfile/caller_defaults.h"
#include "dropfile/formats.h"
#include "fuzz/fuzz_input.h"
#include "platform/dos_files.h"
#include "records/player_record.h"
#include "tests/support/board.h"
#include "tests/support/config.h"
#include "tests/support/pcboard_files.h"
#include "tools/question_csv.h"

namespace trivarch::fuzz {
namespace {

// Set once in main before the first call to Seed, which builds its paths under it.
std::filesystem::path corpus;

// Makes the target's directory if needed and replaces a seed of the same name, so a second run
// refreshes the corpus; files under other names stay.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
  const std::filesystem::path dir = corpus / target;
  std::filesystem::create_directories(dir);
  std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The DOOR.SYS caller as read by the door.
CallerRecord DoorSysCaller() {
  // The format's reader takes a path, so the fixture's lines go through a scratch file first.
  WriteScratchFile("DOOR.SYS", CrLf(testing::CallerDoorSys()));
  CallerRecord caller;
  DropFileContext context{
      caller, ScratchPath("DOOR.SYS"), {1995, 1, 15, 10, 42, 7}, 0, "Sue Sysop"};
  FindDropFileFormat("DOOR.SYS")->read(context);
  NormaliseCaller(caller);
  return caller;
}

// Takes one caller read from DOOR.SYS and has each other format write it to the scratch directory,
// then reads those bytes back as the seed.
void LineDropFiles() {
  Seed("door_sys", "caller", CrLf(testing::CallerDoorSys()));
  Seed("door32_sys", "socket", CrLf(testing::CallerDoor32Sys("2", "5")));
  Seed("door32_sys", "local", CrLf(testing::CallerDoor32Sys("0", "0")));
  const CallerRecord caller = DoorSysCaller();
  for (const char* kind :
       {"DORINFO1.DEF", "CALLINFO.BBS", "SFDOORS.DAT", "USERINFO.DAT", "TRIBBS.SYS"}) {
    // The context works on the record it is given, so each format gets its own copy and a change
    // made by one cannot reach the next.
    CallerRecord copy = caller;
    KeptRecords kept;  // a DOOR.SYS caller: nothing of the other formats to pass through
    DropFileContext context{
        copy, ScratchPath(kind), {1995, 1, 15, 10, 42, 7}, 0, "Sue Sysop", false, &kept};
    FindDropFileFormat(kind)->write(context);
    std::string target = kind;
    // The corpus directory is the kind in lower case with the dot replaced: DORINFO1.DEF becomes
    // dorinfo1_def. The USERINFO.DAT test below compares against this converted form.
    for (char& c : target) c = c == '.' ? '_' : static_cast<char>(std::tolower(c));
    const std::string written = ReadScratchFile(kind);
    // USERINFO.DAT comes with the DOOR.SYS it is read after.
    Seed(target, "caller",
         target == "userinfo_dat" ? JoinParts({written, CrLf(testing::CallerDoorSys())}) : written);
  }
  // GTUSER.BBS is never written back: the line of its unit tests.
  Seed("gtuser_bbs", "caller", "A JOHN SMITH SY 38400,2400 ANSI 01/10/95 60 90 09:15\r\n");
}

void PcboardFiles() {
  using namespace testing;
  const std::string dat = PcboardDat("USERS");
  // The parts must keep the order in which the drop-file target names its board files: the drop
  // file, the user file, then PCBOARD.DAT.
  Seed("pcboard_sys", "with-user-file", JoinParts({CallerPcboardSys(), UserFile(), dat}));
  // The empty last part makes the target remove PCBOARD.DAT, so the record is read without it; the
  // empty middle part still leaves an empty USERS file.
  Seed("pcboard_sys", "alone", JoinParts({CallerPcboardSys(), "", ""}));
  Seed("pcboard_sys", "board-bytes-after", JoinParts({CallerPcboardSys(200), UserFile(), dat}));
  for (const int version : {1400, 1500}) {
    // USERS.SYS takes four parts, with PCBOARD.SYS second, ahead of the user file and PCBOARD.DAT.
    Seed("users_sys", "version-" + std::to_string(version),
         JoinParts({CallerUsersSys(version), CallerPcboardSys(), UserFile(), dat}));
  }
}

// Odd record numbers get a last-played stamp and F, even ones 000000 and M, so a roster of several
// players holds both forms.
PlayerRecord Player(int n, const std::string& first, const std::string& last, int place,
                    int32 points) {
  PlayerRecord r;
  r.recordNumber = n;
  r.firstName = first;
  r.lastName = last;
  r.fullName = first + " " + last;
  r.lastPlayed = n % 2 ? "261221" : "000000";
  r.place = place;
  r.points = points;
  r.sex = n % 2 ? "F" : "M";
  return r;
}

// Record order and place order differ on purpose of the data: record 2 holds place 1 and record 1
// holds place 2. Free records 4 to 6 follow the three players.
void Rosters() {
  std::string records;
  records += EncodePlayerRecord(Player(1, "JOHN", "SMITH", 2, 4900));
  records += EncodePlayerRecord(Player(2, "ADA", "LOVELACE", 1, 7300));
  records += EncodePlayerRecord(Player(3, "GRACE", "HOPPER", 3, 2500));
  for (int n = 4; n <= 6; ++n) records += EncodePlayerRecord(FreePlayerRecord(n));
  // The roster target strips the first byte and takes its low bit as the mode: 0 here gives
  // pyramid mode, 1 below gives points mode. The zero byte is built by count because a plain
  // literal would end at it.
  Seed("roster", "pyramid", std::string(1, '\0') + records);
  Seed("roster", "points", "\x01" + records);
}

void Questions() {
  const std::string demo = ReadFileBytes((testing::DemoBoardDir() / "questions.csv").string(), 0);
  std::string list;
  int lines = 0;
  // Only the first lines of the demo list are taken, six at most, which keeps the seed small.
  for (std::size_t pos = 0; pos < demo.size() && lines < 6; ++lines) {
    const std::size_t end = demo.find('\n', pos);
    list += demo.substr(pos, end - pos + 1);
    pos = end + 1;
  }
  // Adds what plain lines may lack: a quoted field holding a comma and doubled quotes, and a
  // two-byte UTF-8 letter.
  list +=
      "\"WHO SAID \"\"HELLO, WORLD\"\"?\",KERNIGHAN,\r\nWHERE IS M\xC3\x9CNCHEN,GERMANY,Ann\r\n";
  Seed("question_list", "demo", list);
  Seed("question_list", "entered", "WHAT IS 2+2?,4,JOHN SMITH\r\nBROKEN LINE\r\n");
  // The bank is built from the same list, so the list must stay parseable: a QuestionCsvError here
  // is not caught and would end the run.
  const std::string bank = BuildQuestionFile(ParseQuestionCsv(list));
  Seed("question_bank", "pointer-2", JoinParts({bank, "2\r\n"}));
  // The list has at most eight lines, six from the demo and two added, so pointer 51 lies beyond
  // its questions.
  Seed("question_bank", "pointer-past-end", JoinParts({bank, "51\r\n"}));
  Seed("category", "three", JoinParts({"General\r\nFilms\r\nSport\r\n", "QUIZ\r\n", "3\r"}));
  Seed("category", "quoted", JoinParts({"\"Films, TV\",Sport\r\n", "C:\\QUIZ\r\n", "0\r11\rq\r"}));
}

void Settings() {
  Seed("config", "test-board", testing::ConfigText());
  Seed("config", "points", testing::ConfigText({{9, "Y"}, {16, "2.5"}}));
}

void LineBytes() {
  // The telnet target turns the first byte into the piece size: 3 % 16 + 1 = 4. The first piece is
  // then FF FD 01 FF, which cuts the second command after its FF.
  Seed("telnet", "negotiation",
       "\x03\xFF\xFD\x01\xFF\xFB\x03\xFF\xFA\x18\x00xterm\xFF\xF0hello\r\n\xFF\xFFmore\r\x00"
       "end");
  // Mixes two-byte and three-byte characters, among them a euro sign, which CP437 lacks, and ends
  // on a lead byte whose continuation never comes.
  Seed("utf8", "mixed", "h\xC3\xA9llo \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x82\xAC \xC3");
  // The target treats FF as the moment a report starts, so 24;80R follows as the rest of one. The
  // literal is split there because the digits would otherwise be read as part of the hex escape.
  Seed("cursor_report", "reports",
       "\x1B[12;40Rabc\x1B[A\xFF"
       "24;80Rq\x1B\x1B[1;1R");
  // Arguments are separated by zero bytes, so the length has to be given: 12 + 1 + 7 + 1 + 23 + 1
  // + 7 = 52. It must change with the text.
  Seed("command_line", "node",
       std::string("trivarch.cfg\0/NODE:3\0/DROPFILE:/bbs/DOOR.SYS\0/TELNET", 52));
  Seed("command_line", "local", std::string("trivarch.cfg\0local\0/FD\0*4", 25));
  Seed("command_line", "connect",
       std::string("/bbs/trivarch.cfg\0-CONNECT:127.0.0.1:2323\0%IRQ%", 46));
}

}  // namespace
}  // namespace trivarch::fuzz

int main(int argc, char** argv) {
  using namespace trivarch::fuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds CORPUS_DIR\n");
    return 2;
  }
  corpus = std::filesystem::absolute(argv[1]);  // before the scratch directory is entered
  // No group reads another's output: among them LineDropFiles alone uses the scratch helpers, and
  // it reads each file back right after the format's write.
  LineDropFiles();
  PcboardFiles();
  Rosters();
  Questions();
  Settings();
  LineBytes();
  return 0;
}
