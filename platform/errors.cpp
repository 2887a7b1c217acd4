/*
 * Folds errno values into fewer BASIC-style codes, so the exact cause cannot be recovered from the
 * result.
 */
#include "platform/errors.h"

#include <cerrno>

namespace trivarch {

int ErrorCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return error_code::kFileNotFound;
    // A missing directory arrives as ENOENT and gives 53; 76 means a path component exists but is
    // no directory.
    case ENOTDIR:
      return error_code::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return error_code::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return error_code::kDiskFull;
    case EISDIR:
      return error_code::kPathFileAccessError;
    case EEXIST:
      return error_code::kFileAlreadyExists;
    case EBADF:
      return error_code::kBadFileNumber;
    case ENAMETOOLONG:
    case EINVAL:
      return error_code::kBadFileName;
    case ENXIO:
    case ENODEV:
    case EBUSY:
      return error_code::kDeviceUnavailable;
    // Everything unlisted, even 0, becomes 57, so establish that the call failed before converting
    // errno.
    default:
      return error_code::kDeviceIoError;
  }
}

}  // namespace trivarch
