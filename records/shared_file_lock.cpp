/*
 * Holds a file lock for an object's lifetime and turns failure to get it into a BasicError,
 * calling optional hooks on the way.
 */
#include "records/shared_file_lock.h"

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace trivarch {

SharedFileLock::SharedFileLock(int fd, LockKind kind, const SharedLockOptions& options, int place,
                               std::string_view path, std::string_view operation, LockRange range)
    : options_(options), operation_(operation), lock_(fd, kind, range, options.wait) {
  if (!lock_.locked()) {
    const std::string why = lock_.result() == LockResult::kBusy
                                ? "held by another node"
                                : std::string("cannot be locked: ") + std::strerror(errno);
    const std::string detail = std::string(path) + ": " + why + " (" + std::string(operation) + ")";
    // The hook runs before the throw, so it gets the detail even if a caller swallows the error.
    if (options.busy) options.busy(detail);
    throw BasicError(error_code::kPermissionDenied, place, detail);
  }
  if (options.insideLock) options.insideLock(operation);
}

// Never runs when the constructor threw, so a refused lock brings no lockReleased call.
SharedFileLock::~SharedFileLock() {
  if (options_.lockReleased) options_.lockReleased(operation_);
}

}  // namespace trivarch
