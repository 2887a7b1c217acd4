// Run-time faults as the door reports them: a BASIC-style error code (53 "File not
// found", 61 "Disk Full", ...) and the place number of the operation that failed. Every
// fault ends in the door's error trap, which logs both to TESSEL.ERR.
#pragma once

#include <stdexcept>
#include <string>

namespace trivarch {

namespace error_code {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error_code

struct BasicError : std::runtime_error {
  BasicError(int code, int place, const std::string& what = {})
      : std::runtime_error(what.empty() ? "door error " + std::to_string(code) : what),
        code(code),
        place(place) {}
  int code;
  int place;
};

// The error code for an errno value from a failed file operation.
int ErrorCodeFromErrno(int err);

}  // namespace trivarch
