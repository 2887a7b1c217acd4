// A board that loses its caller while the door is still loading sends SIGHUP at once: the
// door must not die of it, so the very first thing it does, before the C library's own
// start, is to block SIGHUP and SIGTERM. The door is started under ptrace and its first
// system call looked at: nothing of the program runs before it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/support/board.h"

namespace trivarch::testing {
namespace {

#if defined(__x86_64__)
TEST(HangupAtStart, TheDoorsFirstSystemCallBlocksSighupAndSigterm) {
  const std::string door = DoorBinary();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "no stop at the exec";  // SIGTRAP once exec'd
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_EXITKILL);
  ASSERT_EQ(::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  user_regs_struct regs{};
  ASSERT_EQ(::ptrace(PTRACE_GETREGS, pid, nullptr, &regs), 0);
  const long set = ::ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(regs.rsi), nullptr);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);

  EXPECT_EQ(regs.orig_rax, static_cast<unsigned long long>(SYS_rt_sigprocmask));
  EXPECT_EQ(regs.rdi, static_cast<unsigned long long>(SIG_BLOCK));
  const auto bit = [](int signal) { return std::uint64_t{1} << (signal - 1); };
  EXPECT_EQ(static_cast<std::uint64_t>(set) & (bit(SIGHUP) | bit(SIGTERM)),
            bit(SIGHUP) | bit(SIGTERM));
}
#endif

}  // namespace
}  // namespace trivarch::testing
