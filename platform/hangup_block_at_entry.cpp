// The door program's entry point: the hang-up signals blocked before anything else runs.
// This file is linked into the door program itself, not into the platform library: the
// entry stub and the .preinit_array entry are referenced by nothing else, so an archive
// would leave them out.
#include "platform/hangup_signals.h"

namespace {

// A board that loses its caller while the door is still loading sends SIGHUP at once,
// and a process dies of it until it has done something about it. So blocking the
// hang-up signals is the first thing the program does. On x86-64 the program's entry
// point is a stub ahead of the C library's _start: one system call, rt_sigprocmask
// blocking SIGHUP (bit 0) and SIGTERM (bit 14), then on to _start with the registers
// as the kernel (or the dynamic loader) left them; %rdx, a function for atexit, is kept
// in %r12, which means nothing at the entry. Elsewhere the block comes from
// .preinit_array, which the C library runs before every constructor. Either way the
// signalfd that HangupSignals makes later still finds a hang-up that came meanwhile,
// pending.
#if defined(__x86_64__)
asm(R"(
  .text
  .globl TrivarchEntry
  .type TrivarchEntry, @function
TrivarchEntry:
  mov %rdx, %r12
  mov $14, %eax
  xor %edi, %edi
  lea TrivarchHangupSet(%rip), %rsi
  xor %edx, %edx
  mov $8, %r10d
  syscall
  mov %r12, %rdx
  jmp _start
  .size TrivarchEntry, .-TrivarchEntry
  .section .rodata
  .balign 8
TrivarchHangupSet:
  .quad 0x4001
  .text
)");
#else
void BlockHangupFirst(int /*argc*/, char** /*argv*/, char** /*envp*/) {
  trivarch::HangupSignals::BlockEarly();
}
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const kBlockHangupFirst)(int, char**,
                                                                   char**) = BlockHangupFirst;
#endif

}  // namespace
