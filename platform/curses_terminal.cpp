#include "platform/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/curses_keys.h"
#include "platform/mirror_layout.h"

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

// Whether terminfo knows `type` and it can address the cursor. Looked up on its own,
// so that the terminal of a screen already open is left as it was.
bool CanDraw(const std::string& type, int fd) {
  TERMINAL* const current = cur_term;
  int found = 0;
  const bool loaded = setupterm(type.c_str(), fd, &found) == OK;
  TERMINAL* const probed = loaded ? cur_term : nullptr;
  const bool draws = loaded && CanAddressCursor();
  if (probed != nullptr) {
    set_curterm(current);
    del_curterm(probed);
  }
  return draws;
}

bool IsVirtualConsole(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::major(st.st_rdev) == 4 &&
         ::minor(st.st_rdev) < 64;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The terminal description to draw the sysop's screen with (see Open); empty when
// none can, with `why` saying so.
std::string DrawingType(int fd, std::string& why) {
  std::string chosen = EnvironmentValue("TRIVARCH_CONSOLE_TERM");
  if (!chosen.empty()) {
    if (CanDraw(chosen, fd)) return chosen;
    why = "TRIVARCH_CONSOLE_TERM=" + chosen +
          " names no terminal description that can move "
          "the cursor";
    return {};
  }
  std::vector<std::string> types;
  if (const std::string term = EnvironmentValue("TERM"); !term.empty()) types.push_back(term);
  if (IsVirtualConsole(fd)) types.emplace_back("linux");
  for (const char* fallback : {"xterm", "ansi", "vt100"}) types.emplace_back(fallback);
  for (const std::string& type : types) {
    if (CanDraw(type, fd)) return type;
  }
  why = "no terminal description can move the cursor there (TERM=" + EnvironmentValue("TERM") +
        ", nor xterm, ansi or vt100); name one in TRIVARCH_CONSOLE_TERM";
  return {};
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

// The window-size signal writes a byte into this pipe, which is in every terminal's wait
// set, so a resize wakes the door at once. The flag spares the input loop a system
// call per key: the pipe is read only after a signal.
int resizePipe[2] = {-1, -1};
volatile std::sig_atomic_t resizePending = 0;
// A child forked for the sysop's shell shares the pipe until it execs; a byte written
// there by it would go unread by the door, which would then wake for it for ever.
pid_t pipeOwner = 0;

void OnWindowSize(int /*signal*/) {
  if (::getpid() != pipeOwner) return;
  const int saved = errno;
  resizePending = 1;
  [[maybe_unused]] const auto written = ::write(resizePipe[1], "", 1);
  errno = saved;
}

// Caught before ncurses starts, which then leaves the signal alone; the disposition goes
// back to the default in the sysop's shell when it execs.
void CatchWindowSizeOnce() {
  static const bool caught = [] {
    if (::pipe2(resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    pipeOwner = ::getpid();
    struct sigaction action {};
    action.sa_handler = OnWindowSize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGWINCH, &action, nullptr) == 0;
  }();
  (void)caught;
}

bool TakeWindowSizeSignal() {
  if (resizePending == 0) return false;
  resizePending = 0;
  char drained[64];
  while (::read(resizePipe[0], drained, sizeof drained) > 0) {
  }
  return true;
}

// One descriptor for the door to wait on: readable for a key or a resize.
int WaitSetOf(int ttyFd) {
  const int set = ::epoll_create1(EPOLL_CLOEXEC);
  if (set < 0) return -1;
  for (const int fd : {ttyFd, resizePipe[0]}) {
    if (fd < 0) continue;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) != 0) {
      ::close(set);
      return -1;
    }
  }
  return set;
}

}  // namespace

std::unique_ptr<CursesTerminal> CursesTerminal::Open(const std::string& ttyPath, std::string* why) {
  std::string problem;
  auto terminal = OpenDrawing(ttyPath, problem);
  if (!terminal && why != nullptr)
    *why = "cannot show the sysop's screen on " + ttyPath + ": " + problem;
  return terminal;
}

std::unique_ptr<CursesTerminal> CursesTerminal::OpenDrawing(const std::string& ttyPath,
                                                            std::string& why) {
  const int fd = ::open(ttyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    why = "it is no terminal";
    return nullptr;
  }
  const std::string type = DrawingType(fd, why);
  if (type.empty()) {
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
    why = std::strerror(errno);
    return nullptr;
  }

  UseUtf8CharactersOnce();
  CatchWindowSizeOnce();
  SCREEN* screen = newterm(type.c_str(), out, in);
  if (screen == nullptr) {
    std::fclose(in);
    std::fclose(out);
    why = "ncurses cannot start on it as " + type;
    return nullptr;
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  SetUpColours();
  return std::unique_ptr<CursesTerminal>(
      new CursesTerminal(in, out, screen, WaitSetOf(::fileno(in))));
}

CursesTerminal::CursesTerminal(std::FILE* in, std::FILE* out, ::screen* screen, int waitFd)
    : in_(in), out_(out), screen_(screen), waitFd_(waitFd) {
  cells_.fill(Cell{' ', Attr(7, 0)});
}

CursesTerminal::~CursesTerminal() {
  set_term(screen_);
  if (!suspended_) endwin();
  delscreen(screen_);
  if (waitFd_ >= 0) ::close(waitFd_);
  std::fclose(in_);
  std::fclose(out_);
}

void CursesTerminal::Present(const Frame& frame) {
  cells_ = frame.cells;
  cursorRow_ = frame.cursorRow;
  cursorCol_ = frame.cursorCol;
  cursorVisible_ = frame.cursorVisible;
  if (suspended_) return;
  set_term(screen_);
  FollowWindowSize();
  Draw();
}

// Lays the last picture out for the window as it is now (see mirror_layout.h).
void CursesTerminal::Draw() {
  const MirrorLayout layout = LayOutMirror(LINES, COLS, cursorRow_);
  werase(stdscr);
  if (layout.note) {
    const std::string note = TooSmallNote(LINES, COLS);
    for (int col = 0; col < static_cast<int>(note.size()) && layout.left + col < COLS; ++col) {
      const cchar_t cell = CursesCell(Cell{static_cast<unsigned char>(note[col]), Attr(15, 4)});
      mvwadd_wch(stdscr, layout.top, layout.left + col, &cell);
    }
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    const int at = layout.TerminalRow(row);
    if (at < 0) continue;
    for (int col = 0; col < layout.cols; ++col) {
      const cchar_t cell = CursesCell(cells_[(row - 1) * kScreenCols + col]);
      mvwadd_wch(stdscr, at, layout.left + col, &cell);
    }
  }
  const int cursorAt = layout.TerminalRow(cursorRow_);
  const bool cursorShown = cursorVisible_ && cursorAt >= 0 && cursorCol_ <= layout.cols;
  if (cursorShown) wmove(stdscr, cursorAt, layout.left + cursorCol_ - 1);
  curs_set(cursorShown ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
}

// ncurses learns of a new window size here, not from its own signal handler.
void CursesTerminal::FollowWindowSize() {
  winsize size{};
  if (::ioctl(::fileno(out_), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return;
  if (size.ws_row == LINES && size.ws_col == COLS) return;
  resize_term(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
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
  TakeWindowSizeSignal();
  Repaint();
}

// After the shell (which has scribbled over the real screen, and may have left the
// window another size) and after a resize: the whole picture again, every cell sent.
void CursesTerminal::Repaint() {
  set_term(screen_);
  FollowWindowSize();
  clearok(curscr, TRUE);
  Draw();
}

std::string CursesTerminal::ReadKey() {
  if (suspended_) return {};
  set_term(screen_);
  if (TakeWindowSizeSignal()) Repaint();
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

int CursesTerminal::WaitFd() const {
  if (hungUp_) return -1;
  return waitFd_ >= 0 ? waitFd_ : ::fileno(in_);
}

}  // namespace trivarch
