// The sysop's terminal: mirrors the local screen onto a real tty with ncursesw and
// reads the sysop's keys from it without ever waiting. The tty is opened by path, so
// the door's standard input and output can stay the caller's line. A change of the
// window's size (SIGWINCH) makes the descriptor the door waits on readable, and the
// next ReadKey lays the last picture out afresh for the new size.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

struct screen;  // ncurses' SCREEN, kept out of this header with its macros.

namespace trivarch {

class CursesTerminal : public Renderer, public Keyboard {
 public:
  // Null when the tty cannot be opened, is no terminal, or no terminal description
  // can draw on it; `why` then says which. The description is TRIVARCH_CONSOLE_TERM's
  // when set; otherwise TERM's, unless that one cannot address the cursor or is
  // unknown here (a board sets TERM for its callers, "pc3" or "dumb"): then the first
  // of "linux" (on a virtual console), "xterm", "ansi" and "vt100" that can.
  static std::unique_ptr<CursesTerminal> Open(const std::string& ttyPath,
                                              std::string* why = nullptr);

  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Renderer
  void Present(const Frame& frame) override;
  void Suspend() override;
  void Resume() override;

  // Keyboard. A lone ESC costs one escape delay (25 ms) inside ncurses, which has to
  // wait that long to tell it from the start of a function key's sequence.
  std::string ReadKey() override;
  // Readable for a key and for a change of the window's size.
  int WaitFd() const override;

 private:
  static std::unique_ptr<CursesTerminal> OpenDrawing(const std::string& ttyPath, std::string& why);
  CursesTerminal(std::FILE* in, std::FILE* out, ::screen* screen, int waitFd);
  void Repaint();
  void FollowWindowSize();
  void Draw();
  void SkipUnknownSequence(char32_t introducer);
  void NoticeHangUp();

  std::FILE* in_;
  std::FILE* out_;
  ::screen* screen_;
  int waitFd_;  // an epoll set of the tty and the window-size signal's pipe
  // The last picture the door presented, kept to lay it out again after a resize.
  ScreenCells cells_{};
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true;
  bool suspended_ = false;
  bool hungUp_ = false;  // the terminal has gone: nothing more to wait for on it
};

}  // namespace trivarch
