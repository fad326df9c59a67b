// libFuzzer target: the input becomes a knowledge base that is loaded and
// run to the end headless (see lauf_invariante.h). Build and run it with
// scripts/fuzz.sh lauf.
//
// The runs may write, move and delete files: each input runs in a fresh
// folder below a temp folder of its own, and the kernel refuses this
// process any change outside that temp folder and the folder it was
// started in (where libFuzzer keeps its corpus and findings; give those as
// absolute paths, as scripts/fuzz.sh does). Without that protection the
// target does not run.
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lauf_invariante.h"
#include "sandkasten.h"

namespace {
std::string wurzel;
pid_t ziel = 0;

void Weitergeben(int signal) { ::kill(ziel, signal); }

// The sandboxed target cannot remove its temp folder (that is a change
// outside the sandbox). So the process forks before it enters the sandbox:
// the child goes on as the target, the parent waits for it outside, removes
// the folder and ends as the child ended. Signals sent to the parent reach
// the target.
void Ordner_nach_dem_Ende_entfernen() {
  ziel = ::fork();
  if (ziel <= 0) return;  // the target (or no fork: the folder then stays)
  for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, Weitergeben);
  int status = 0;
  while (::waitpid(ziel, &status, 0) < 0 && errno == EINTR) {
  }
  std::error_code f;
  std::filesystem::remove_all(wurzel, f);
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    ::raise(WTERMSIG(status));
    std::_Exit(128 + WTERMSIG(status));
  }
  std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char start[PATH_MAX];
  wurzel = orvek::sandkasten::Neuer_Ordner("orvek_fuzz_lauf");
  if (!wurzel.empty()) Ordner_nach_dem_Ende_entfernen();
  if (!::getcwd(start, sizeof start) || wurzel.empty() ||
      !orvek::sandkasten::Schreiben_nur_in({wurzel, start})) {
    std::fprintf(stderr, "The run target needs Landlock to keep its runs in %s.\n", wurzel.c_str());
    // 77: the seed replay among the tests counts this as skipped.
    std::_Exit(77);
  }
  std::fprintf(stderr, "Runs write only below %s and %s.\n", wurzel.c_str(), start);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  const std::string_view eingabe(reinterpret_cast<const char*>(daten), groesse);
  const std::string ordner = orvek::sandkasten::Frischer_Laufordner(wurzel);
  if (ordner.empty()) {
    std::fprintf(stderr, "no fresh folder in %s\n", wurzel.c_str());
    std::abort();
  }
  const std::string v = orvek::lauf_invariante::Lauf_pruefen(eingabe, ordner);
  if (!v.empty()) {
    std::fprintf(stderr, "Invariante verletzt: %s\n", v.c_str());
    std::abort();
  }
  return 0;
}
