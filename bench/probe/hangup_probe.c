/* The yardstick for the door's hang-up window: a C program that does what a program
 * can do soonest without touching its start-up code, installing its SIGHUP and SIGTERM
 * handler in its first constructor, and then ends at once. */
#include <signal.h>

static void Ignore(int signal) { (void)signal; }

__attribute__((constructor(101))) static void InstallFirst(void) {
  struct sigaction action = {0};
  action.sa_handler = Ignore;
  sigaction(SIGHUP, &action, 0);
  sigaction(SIGTERM, &action, 0);
}

int main(void) { return 0; }
