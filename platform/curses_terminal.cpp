#include "platform/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "platform/curses_keys.h"

namespace trivarch {
namespace {

constexpr int kEscDelayMs = 25;

// Wide characters need a UTF-8 character type. Only LC_CTYPE is touched: numbers and
// dates elsewhere in the door stay in the C locale.
void UseUtf8CharactersOnce() {
  static const bool done = [] {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    return true;
  }();
  (void)done;
}

// The PC's colours in the order of its attribute bits (blue, green, red).
constexpr short kCursesColourOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short PairOf(int fg, int bg) { return static_cast<short>(bg * 8 + fg); }

void SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  // Pair 0 cannot be redefined with init_pair; black on black is made its colours.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 8; ++fg) {
      const short pair = PairOf(fg, bg);
      if (pair == 0 || pair >= COLOR_PAIRS) continue;
      init_pair(pair, kCursesColourOfPc[fg], kCursesColourOfPc[bg]);
    }
  }
}

bool CanAddressCursor() {
  const char* cup = tigetstr("cup");
  // terminfo marks a cancelled capability with (char*)-1.
  return cup != nullptr && reinterpret_cast<std::intptr_t>(cup) != -1;
}

cchar_t CursesCell(Cell cell) {
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  attr_t attrs = A_NORMAL;
  if (cell.attr & 0x08) attrs |= A_BOLD;
  if (cell.attr & 0x80) attrs |= A_BLINK;
  const short pair = PairOf(cell.attr & 0x07, (cell.attr >> 4) & 0x07);
  cchar_t out;
  setcchar(&out, text, attrs, pair < COLOR_PAIRS ? pair : short{0}, nullptr);
  return out;
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Open(const std::string& ttyPath) {
  const int fd = ::open(ttyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!::isatty(fd)) {
    ::close(fd);
    return nullptr;
  }
  const int inFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* out = ::fdopen(fd, "w");
  std::FILE* in = inFd >= 0 ? ::fdopen(inFd, "r") : nullptr;
  if (out == nullptr || in == nullptr) {
    if (out != nullptr)
      std::fclose(out);
    else
      ::close(fd);
    if (in != nullptr)
      std::fclose(in);
    else if (inFd >= 0)
      ::close(inFd);
    return nullptr;
  }

  UseUtf8CharactersOnce();
  SCREEN* screen = newterm(nullptr, out, in);
  if (screen == nullptr) {
    std::fclose(in);
    std::fclose(out);
    return nullptr;
  }
  set_term(screen);
  if (!CanAddressCursor()) {
    endwin();
    delscreen(screen);
    std::fclose(in);
    std::fclose(out);
    return nullptr;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  SetUpColours();
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(in, out, screen));
}

CursesTerminal::CursesTerminal(std::FILE* in, std::FILE* out, ::screen* screen)
    : in_(in), out_(out), screen_(screen) {}

CursesTerminal::~CursesTerminal() {
  set_term(screen_);
  if (!suspended_) endwin();
  delscreen(screen_);
  std::fclose(in_);
  std::fclose(out_);
}

void CursesTerminal::Present(const Console& console) {
  if (suspended_) return;
  set_term(screen_);
  const int rows = std::min(Console::kRows, LINES);
  const int cols = std::min(Console::kCols, COLS);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const cchar_t cell = CursesCell(console.At(row + 1, col + 1));
      mvwadd_wch(stdscr, row, col, &cell);
    }
  }
  wmove(stdscr, std::min(console.cursorRow(), rows) - 1, std::min(console.cursorCol(), cols) - 1);
  curs_set(console.cursorVisible() ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Suspend() {
  if (suspended_) return;
  set_term(screen_);
  endwin();
  suspended_ = true;
}

void CursesTerminal::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  Repaint();
}

void CursesTerminal::Repaint() {
  set_term(screen_);
  // stdscr still holds the last picture; the shell has scribbled over the real screen.
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

std::string CursesTerminal::ReadKey() {
  if (suspended_) return {};
  set_term(screen_);
  wint_t key = 0;
  const int status = wget_wch(stdscr, &key);
  if (status == ERR) {
    NoticeHangUp();
    return {};
  }
  if (status == KEY_CODE_YES) {
    if (key == KEY_RESIZE) {
      Repaint();
      return {};
    }
    return PcKeyFromCurses(true, key);
  }
  if (key != 27) return PcKeyFromCurses(false, key);

  // ncurses has already waited the escape delay for what follows an ESC, so anything
  // that came with it is in its queue now: Alt+key, or a sequence it does not know.
  wint_t next = 0;
  const int nextStatus = wget_wch(stdscr, &next);
  if (nextStatus == ERR) return "\x1b";
  if (nextStatus == KEY_CODE_YES) return PcKeyFromCurses(true, next);
  if (next == '[' || next == 'O') {
    SkipUnknownSequence(next);
    return {};
  }
  return PcAltKey(next);
}

// Eats the rest of a function key's sequence that terminfo does not describe, so its
// bytes do not turn up as typed characters.
void CursesTerminal::SkipUnknownSequence(char32_t introducer) {
  wint_t ch = 0;
  if (introducer == 'O') {
    wget_wch(stdscr, &ch);
    return;
  }
  while (wget_wch(stdscr, &ch) == OK) {
    if (ch >= 0x40 && ch <= 0x7E) return;
    if (ch < 0x20 || ch > 0x3F) return;
  }
}

// "No key" and "the terminal is gone" look the same to ncurses; a terminal that has
// hung up would keep poll(2) waking for ever, so it is no longer waited on.
void CursesTerminal::NoticeHangUp() {
  if (hungUp_) return;
  pollfd p{::fileno(in_), POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hungUp_ = true;
}

int CursesTerminal::WaitFd() const { return hungUp_ ? -1 : ::fileno(in_); }

}  // namespace trivarch
