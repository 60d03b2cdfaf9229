/*
 * Reads and resets errno, the C library's per-thread last error number.
 */
#include "platform/SystemError.h"

#include <cerrno>

long LastSystemError() {
  return errno;
}

void ClearSystemError() {
  errno = 0;
}
