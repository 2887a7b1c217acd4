// What the door says when an exception escapes everything (a fault: the error trap
// handles every failure it knows): the exception's what(), then abort, as the
// library's own handler does, without the type name. The library's handler demangles
// that name, and the demangler it links in is some 40 KiB of code in a static door that
// would otherwise serve only this moment. Linked into the door program itself, so the
// library's handler is never pulled in.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace __gnu_cxx {  // NOLINT(cert-dcl58-cpp): replaces the library's own definition

void __verbose_terminate_handler() {  // NOLINT(bugprone-reserved-identifier)
  static bool terminating = false;
  if (!terminating) {
    terminating = true;
    const char* what = "an exception of unknown type";
    try {
      if (std::exception_ptr escaped = std::current_exception()) std::rethrow_exception(escaped);
      what = "without an exception";
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    const char* lead = "trivarch: terminate called: ";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, lead, std::strlen(lead));
    n = ::write(STDERR_FILENO, what, std::strlen(what));
    n = ::write(STDERR_FILENO, "\n", 1);
  }
  std::abort();
}

}  // namespace __gnu_cxx
