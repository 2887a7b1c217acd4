// Directory permissions as a board's door meets them. The tests run as root, whom the
// kernel lets write anywhere, so a test of a directory the door may not write runs
// its body in a child process under an unprivileged user (nobody); run as any other
// user, the child keeps that user. The files and directories the body uses must be
// reachable by that user.
#pragma once

#include <functional>
#include <string>

namespace trivarch::testing {

// True when the tests run as root: then the child runs as nobody, and files owned by
// root are another user's to it.
bool RunningAsRoot();

// Runs `body` in a child process without root's privileges. Returns "" when the body
// returned, otherwise what it threw (its what()) or how the child ended.
std::string RunWithoutPrivileges(const std::function<void()>& body);

// Opens a directory to every user: the temporary directories are made for their owner
// alone.
void OpenToEveryone(const std::string& path, unsigned mode = 0755);

}  // namespace trivarch::testing
