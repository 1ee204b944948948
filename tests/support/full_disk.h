#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/base/result.h"

namespace testsupport {

// For a death test's child: from here on a file stops growing at 4 KiB, as on a disk that
// has filled up, and a write past that fails ("File too large") instead of ending the process.
inline void CapFilesAsAFullDisk() {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit cap{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &cap);
}

// Ends a death test's child with the outcome of a write that should have failed: its error
// on standard error and status 0, or status 1 when it claims to have succeeded.
[[noreturn]] inline void ExitWithFailedWrite(const engine::Result<void>& written) {
  if (!written) std::fprintf(stderr, "%s\n", written.error().message().c_str());
  std::_Exit(written ? 1 : 0);
}

}  // namespace testsupport
