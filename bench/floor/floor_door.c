/* The floor the benchmarks measure the door against: the least a door does on the same
 * lines. It opens the caller's line as the door would (/FD, /CONNECT:PORT, the socket
 * DOOR32.SYS names, or the pty in TRIVARCH_COM1), shows the menu's prompt, echoes typing
 * up to 4096 characters a line in one write per read (refused keys ring once), sleeps in
 * poll() between keys, and on Q, a hang-up or SIGHUP writes DOOR.SYS back by temporary
 * file and rename, unsynced, and exits. */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static const char prompt[] = "\r\nWhat is your Choice  ->  ";
static volatile sig_atomic_t hungUp;
static void OnHangUp(int sig) { hungUp = sig; }

static int OpenLine(int argc, char** argv) {
  char text[64];
  FILE* door32 = fopen("DOOR32.SYS", "r");
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "/FD") == 0) return 0;
    struct sockaddr_in at = {AF_INET, htons(atoi(argv[i] + 9)), {htonl(INADDR_LOOPBACK)}, {0}};
    int fd = strncmp(argv[i], "/CONNECT:", 9) ? -1 : socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) return connect(fd, (struct sockaddr*)&at, sizeof at) == 0 ? fd : -1;
  }
  if (door32 && fgets(text, sizeof text, door32) && fgets(text, sizeof text, door32))
    return atoi(text);
  int fd = open(getenv("TRIVARCH_COM1"), O_RDWR | O_NOCTTY);
  struct termios mode;
  if (tcgetattr(fd, &mode) == 0) cfmakeraw(&mode), tcsetattr(fd, TCSANOW, &mode);
  return fd;
}

static int WriteBack(void) {
  char text[8192];
  int in = open("DOOR.SYS", O_RDONLY),
      out = open("DOOR.SYS.new", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ssize_t n = in < 0 ? -1 : read(in, text, sizeof text);
  if (n >= 0 && write(out, text, (size_t)n) == n && close(out) == 0)
    rename("DOOR.SYS.new", "DOOR.SYS");
  return 0;
}

int main(int argc, char** argv) {
  signal(SIGHUP, OnHangUp);
  int line = OpenLine(argc, argv), out = line == 0 ? 1 : line;
  enum { kKeys = 512 };
  char keys[kKeys], echo[kKeys * sizeof prompt], first = 0;
  size_t typed = 0;
  write(out, prompt + 2, sizeof prompt - 3);
  for (struct pollfd p = {line, POLLIN, 0}; !hungUp && poll(&p, 1, -1) != 0;) {
    ssize_t n = hungUp ? 0 : read(line, keys, sizeof keys), e = 0, refused = 0;
    if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (keys[i] == '\r' && typed == 1 && (first | 0x20) == 'q') return WriteBack();
      if (keys[i] == '\r')
        typed = 0, memcpy(echo + e, prompt, sizeof prompt - 1), e += sizeof prompt - 1;
      else if (typed < 4096) {
        if (typed++ == 0) first = keys[i];
        echo[e++] = keys[i];
      } else
        refused = 1;
    }
    if (refused) echo[e++] = '\a';
    write(out, echo, (size_t)e);
  }
  return WriteBack();
}
