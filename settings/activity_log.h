// The activity log "trva.log": one line per event of a call, appended as it happens so
// that nothing is lost when a call ends abruptly. Several nodes append to the same file;
// each append goes out in one write, so appends never interleave. The lines of one step
// (a call's start, one challenge from the choice to the outcome) are held while a Block
// lives and go out in one append, so another node's lines never fall between them.
#pragma once

#include <string>
#include <string_view>

#include "platform/board_directory.h"

namespace trivarch {

class ActivityLog {
 public:
  // Switches the log on for this call, in the board directory (the file is created by
  // the first line).
  void Open(const BoardDirectory& board) {
    path_ = board.PathOf(kFileName);
    open_ = true;
  }
  void Close() { open_ = false; }
  // Appends the text and CR LF; does nothing while the log is off.
  void LogLine(std::string_view text);

  // Holds the lines logged while it lives. End() appends them; a block left without
  // End() (a hang-up or a fault unwinding the call) appends them as it goes, so the
  // log keeps what the call produced; only a killed process loses them.
  class Block {
   public:
    explicit Block(ActivityLog& log);
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    void End();

   private:
    ActivityLog& log_;
    bool ended_ = false;
  };

 private:
  void Flush();

  static constexpr std::string_view kFileName = "trva.log";
  std::string path_;
  bool open_ = false;
  int blocks_ = 0;       // Blocks alive: the outermost one's end writes
  std::string pending_;  // held lines, each but the last ended by CR LF
};

}  // namespace trivarch
