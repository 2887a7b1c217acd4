// Opening a file for writing in a directory another local user may write. Such a user
// can plant a symbolic link at the name of a file the door is about to write (trva.log
// pointing at the board user's ~/.bashrc, a bulletin at a file of root's), so a file
// is never written through a link at its own name: it is opened with O_NOFOLLOW, and a
// missing file is made with O_EXCL, which creates nothing through a link either.
//
// The files a board hands over (the drop file and what comes with it) may be a link
// the sysop made: those are written through the link when the link belongs to the
// door's user or to root, whom nobody else can impersonate.
#pragma once

#include <string>

namespace trivarch {

enum class Links {
  kRefuse,      // the door's own files: a link at the name is refused
  kOwnersOnly,  // a board's files: followed when the link is the door user's or root's
};

// The file a write to `path` must go to: `path` itself when it is no link; the file a
// link that `links` allows leads to; a link it does not allow is a BasicError (75)
// that names the file, and nothing is written.
std::string WritableTarget(const std::string& path, Links links, int place);

// Opens `path` for writing without following a link at its name. `flags` holds
// O_WRONLY or O_RDWR with any of O_APPEND and O_CREAT (a missing file is then created
// with mode 0644, by O_EXCL); the descriptor is close-on-exec. A link is a BasicError
// (75) naming the file, any other failure the BasicError of its errno.
int OpenForWriting(const std::string& path, int flags, int place);

// The BasicError a refused link gives.
[[noreturn]] void RefuseLink(const std::string& path, int place);

}  // namespace trivarch
