/*
 * Turns the outcome of a test body run in a forked child into a string. The child sheds root if it
 * has it, runs the body and writes any failure text to a pipe. The parent reads the pipe to its
 * end, reaps the child, and returns "" for exit status 0 alone.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <stdexcept>

namespace trivarch::testing {
namespace {

constexpr uid_t kNobody = 65534;

void Report(int fd, const std::string& text) {
  const ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;
}

[[noreturn]] void RunChild(int report, const std::function<void()>& body) {
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  if (RunningAsRoot() &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
    Report(report, std::string("cannot become nobody: ") + std::strerror(errno));
    ::_exit(1);
  }
  try {
    body();
  } catch (const std::exception& e) {
    Report(report, e.what()[0] != '\0' ? e.what() : "exception");
    ::_exit(1);
  } catch (...) {
    Report(report, "exception");
    ::_exit(1);
  }
  ::_exit(0);
}

}  // namespace

bool RunningAsRoot() { return ::geteuid() == 0; }

std::string RunWithoutPrivileges(const std::function<void()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], body);
  }
  ::close(fds[1]);
  std::string reported;
  char buffer[512];
  // Read to the end before waitpid: a child blocked on a full pipe would never exit. The loop ends
  // when the child's write end closes.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    reported.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return reported.empty() ? "the child ended abnormally" : reported;
}

void OpenToEveryone(const std::string& path, unsigned mode) {
  if (::chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod " + path);
}

}  // namespace trivarch::testing
