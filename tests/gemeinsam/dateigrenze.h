#pragma once
// Write failures for tests: a step run in a child process whose files may
// not grow past a limit, so that writes beyond it fail while the test
// process itself stays untouched. The child catches SIGXFSZ as the programs
// do at start, so writes fail with EFBIG; that the programs do so is tested
// by running them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/dateigrenze.h"

namespace orvek::test {

// Runs `schritt` in a child whose files may not grow past `grenze` bytes;
// the child's exit code is what `schritt` returns (125 when the limit could
// not be set). -1, with a failure, when the child did not exit normally.
inline int Im_Kind_mit_Dateigrenze(rlim_t grenze, const std::function<int()>& schritt) {
  const pid_t kind = ::fork();
  if (kind < 0) {
    ADD_FAILURE() << "fork";
    return -1;
  }
  if (kind == 0) {
    plattform::Dateigrenze_abfangen();
    const rlimit r{grenze, grenze};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(125);
    ::_exit(schritt());
  }
  int status = 0;
  EXPECT_EQ(::waitpid(kind, &status, 0), kind);
  EXPECT_TRUE(WIFEXITED(status));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orvek::test
